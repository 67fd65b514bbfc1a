#pragma once
// ZEnvelopeFollower: a level detector followed by a transfer stage. The detected level x is
// mapped through the transfer curve, and the ratio curve(x)/x, scaled by the input, output and
// make-up gains and mixed with the dry path, becomes a per-sample gain:
//   gain = curve(x)/x * WetScale + DryGain,  WetScale = Mix * InputGain * GainScale * OutputGain
// which is applied to the audio or handed out as a control signal.
//
// Configure after any settings or rate change, then AttachChannel for each channel. Audio
// thread only; block scratch lives on the stack in pieces of kBlockChunk samples, so no host
// block length makes the stack grow and nothing is allocated except when a channel's envelope or
// gain copy must grow beyond what ReserveCopies made room for.

#include <cstdint>

#include "dsp/dynamics/ZDynamicsDetector.h"
#include "dsp/dynamics/ZFollowerSettings.h"
#include "dsp/curves/ZEnvelopeCurve.h"

class ZEnvelopeFollower : public ZDynamicsDetector {
 public:
  static constexpr int32_t kBlockChunk = 1024;

  ZEnvelopeFollower() = default;

  // Applies a settings record. The record's curves are converted in place to the curve domain:
  // owners pass a temporary copy.
  void Configure(ZFollowerSettings& settings);

  // [not the audio thread] Room to render transfer curves of this many points, so that Configure
  // renders them without allocating.
  void ReserveCurves(int32_t points) {
    TransferCurveShape.Reserve(points);
    SecondCurveShape.Reserve(points);
  }

  // [not the audio thread] Room in the channel's envelope and gain copies for blocks of up to
  // samples, so that keeping them allocates nothing; what they hold stays.
  static void ReserveCopies(ZDetectorChannel& channel, int32_t samples);

  // [audio thread] values: detection power in, gain multiplier out.
  void ProcessBlock(ZDetectorChannel& channel, float* values, int32_t count);
  // [audio thread] Forms each channel's detection power from detect (link 0 .. 1, input gain),
  // runs ProcessBlock and multiplies out by the gain (or, with gainOnly, writes the gain). out
  // may be detect: every channel's detection of a piece is read before any gain is applied.
  void ProcessChannels(const float* const* detect, float* const* out, int32_t count,
                       int32_t channels, ZDetectorChannel* const* states, double link,
                       bool gainOnly);
  // [audio thread] Advances a channel through count samples of silence.
  void ProcessSilence(ZDetectorChannel& channel, int32_t count);
  // [audio thread] With the detector idle: ChannelCount 1, the channel's envelope copy count zeros
  // and its gain copy count ones, as kept.
  void ClearChannelOutputs(ZDetectorChannel& channel, int32_t count);

  // The gain functions: curve(x)/x in the curve domain (the caller offsets x by 1e-15).
  double CurveGain(double level);
  double SecondCurveGain(double level);

  double Mix = 1.0;
  double DryGain = 0.0;
  double InputGain = 1.0;
  // Includes the make-up factor.
  double OutputGain = 1.0;
  double WetScale = 1.0;
  // 1 / (InputGain * GainScale * OutputGain), for the owning modules.
  double InverseScale = 1.0;
  bool KeepEnvelope = false;
  bool KeepGain = false;
  int32_t ChannelCount = 0;
  int32_t CurveDomain = kCurveSquared;
  ZEnvelopeCurve TransferCurveShape;
  ZEnvelopeCurve SecondCurveShape;
  bool DetectorEnabled = true;

 private:
  static double GainInDomain(ZEnvelopeCurve& curve, int32_t domain, double level);
  // The detection of ProcessBlock for the pieces of channelCount channels at offset of a longer
  // block (the envelope copies then hold the whole block), two channels side by side.
  void DetectPieces(ZDetectorChannel* const* channels, float* const* values,
                    int32_t channelCount, int32_t count, int32_t offset, int32_t total);
  // What follows the detection: the envelope of a piece into its gain.
  void TransferPiece(ZDetectorChannel& channel, float* values, int32_t count, int32_t offset,
                     int32_t total);
  static void ApplyGain(const float* gain, float* out, int32_t count, bool gainOnly);
  static void SumLevels(const float* const* detect, int32_t offset, int32_t n, int32_t channels,
                        bool squared, float* sum);
};
