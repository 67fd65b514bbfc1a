#pragma once
// ZDynamicsDetector: turns a stream of signal power (squared samples, possibly summed over linked
// channels) into a smoothed level envelope: optional RMS averaging (a true moving window or a
// one-pole mean square), optional peak hold (a windowed maximum or a decaying hold), attack and
// release steps of selectable shapes, a release time that can follow the programme, a level
// floor and a 0 dBFS limit. The detector holds the configuration; each audio channel keeps its
// running state in a ZDetectorChannel attached to it.
//
// Lifecycle: SetTimes after every settings or rate change, then per channel Reset (when
// processing restarts) and AttachChannel (after every SetTimes and Reset), then Process or
// ProcessSample. A detector processes only after its first SetTimes. One thread uses a detector
// and its channels.

#include <cstdint>

#include "dsp/blocks/ZDetectorState.h"
#include "dsp/dynamics/ZDetectorSettings.h"
#include "dsp/dynamics/ZDetectorSteps.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"

class ZLockable;
struct ZStoreContext;

// What the release-time step reads; MinRelease and MaxRelease are in samples in the automatic
// modes and in seconds otherwise.
struct ZReleaseTimeParameters {
  double StepBelow = 0.0;
  double StepAbove = 0.0;
  double MinRelease = 0.0;
  double MaxRelease = 0.0;
  double Threshold = 0.0;
  double SampleRate = 0.0;
};

// (parameters, channel, current release coefficient, new envelope) -> new release coefficient.
using ZReleaseTimeStep = double (*)(const ZReleaseTimeParameters& parameters,
                                    ZDetectorChannel& channel, double coefficient, double envelope);

class ZDynamicsDetector {
 public:
  ZDynamicsDetector();
  ZDynamicsDetector(const ZDynamicsDetector&) = delete;
  ZDynamicsDetector& operator=(const ZDynamicsDetector&) = delete;

  // Both custom shapes back to the flat line at 1.0 over a value range 0 .. 4.
  void ResetShapes();
  // The attack or release shape into or from the context's item in the envelope's stored form,
  // whole: its points with their segment types, curvatures and corner rounding. A load is built
  // aside (in the shape's ranges) and taken only when it has at least fewestPoints points; it
  // also gives the shape's curve room for them, so that SetTimes renders it without allocating.
  // [not the audio thread] Loads run with processing stopped or its lock held.
  void StoreShape(const ZStoreContext& context, bool attack, int32_t fewestPoints);
  // Derives the configuration from the settings (the custom shapes are rendered first).
  void SetTimes(const ZDetectorSettings& settings);
  // Binds a channel: its coefficients and window lengths from the configuration. Returns the
  // release-time mode. Without sizeWindows the windows keep their lengths (for a channel whose
  // windows have no room yet, on a thread that must not allocate).
  int32_t AttachChannel(ZDetectorChannel& channel, bool sizeWindows = true);
  // True when the configuration measures through a window (true RMS or windowed hold).
  bool UsesWindows() const noexcept { return (!PeakOnly && TrueRMS) || WindowedHold; }
  // Room in the channel's RMS and peak-hold windows for any settings whose RMSLength and
  // PeakHold (seconds) stay within these at sampleRate, so that SetTimes and AttachChannel on the
  // audio thread only move lengths within storage. Owners call it at set-up with their
  // parameters' upper bounds.
  static void ReserveWindows(ZDetectorChannel& channel, double rmsLength, double peakHold,
                             double sampleRate);
  // The bytes ReserveWindows with these bounds takes in a channel without storage: each
  // window's length at the capacity its store rounds it up to.
  static int64_t WindowBytesFor(double rmsLength, double peakHold, double sampleRate);
  // The bytes the channel's windows hold now: their stores' capacities.
  static int64_t WindowBytes(const ZDetectorChannel& channel) noexcept;
  // True when ReserveWindows with these bounds would find the room already there.
  static bool HasWindowRoom(const ZDetectorChannel& channel, double rmsLength, double peakHold,
                            double sampleRate);
  // True when AttachChannel would size the windows this configuration measures through within
  // the channel's storage; ReserveWindowsInUse makes that room.
  bool WindowsFit(const ZDetectorChannel& channel) const noexcept;
  void ReserveWindowsInUse(ZDetectorChannel& channel) const;
  // The bytes ReserveWindowsInUse takes in a channel without storage.
  int64_t WindowBytesInUse() const noexcept;

  // [audio thread] The per-sample path: power in, envelope out.
  double ProcessSample(ZDetectorChannel& channel, double power);
  // [audio thread] The block path, in place: power in, envelope out. Stores Envelope,
  // ReleaseCoefficient and BlockPeak.
  void Process(ZDetectorChannel& channel, float* values, int32_t count);
  // [audio thread] Squares and links the channels' samples (link 0 .. 1) into out, then runs
  // Process per channel; fully linked, channel 0's envelope is copied to the others. out may be
  // in.
  void ProcessLinked(const float* const* in, float* const* out, int32_t count, int32_t channels,
                     ZDetectorChannel* const* states, double link);
  // [audio thread] True when no channel's envelope at or above 1e-5 has fallen since the last
  // query (the tail has settled); true for no channels.
  static bool DetectorChannelsSettled(int32_t count, ZDetectorChannel* const* channels);

  double SampleRate = 0.0;
  bool TrueRMS = true;
  bool PeakOnly = false;
  double RMSSamples = 0.0;
  double RMSInputWeight = 0.0;
  double RMSFeedback = 0.0;
  bool WindowedHold = true;
  bool LimitLevel = false;
  double HoldDecay = 0.0;
  int32_t HoldSamples = 0;
  double AttackCoefficient = 0.0;
  double LevelFloor = 0.0;
  int32_t ReleaseTimeMode = kReleaseManual;
  double ManualReleaseCoefficient = 0.0;
  // User-drawn step shapes of the custom modes (any segment types), rendered by SetTimes when
  // their mode is custom; an edit takes effect at the next SetTimes.
  ZEnvelope AttackShape;
  ZEnvelope ReleaseShape;
  ZEnvelopeCurve AttackShapeCurve;
  ZEnvelopeCurve ReleaseShapeCurve;
  ZReleaseTimeParameters ReleaseTimeParameters;
  ZReleaseTimeStep ReleaseTimeStep = nullptr;
  ZDetectorStep AttackStep = nullptr;
  ZDetectorStep ReleaseStep = nullptr;
  bool AttackInLogDomain = false;
  bool ReleaseInLogDomain = false;
  // The owning module's lock, handed on to whoever needs it; the detector never takes it.
  ZLockable* OwnerLock = nullptr;

 protected:
  // Process for the piece of a longer block that starts at offset: BlockPeak then covers the
  // pieces from offset 0 on.
  void ProcessPiece(ZDetectorChannel& channel, float* values, int32_t count, int32_t offset);
  // ProcessPiece for several channels (values[c] with channels[c]): each gets the bits it would
  // get alone, while the envelope recursions of two channels run side by side.
  void ProcessPieces(ZDetectorChannel* const* channels, float* const* values,
                     int32_t channelCount, int32_t count, int32_t offset);

 private:
  bool DecayingHold() const noexcept { return HoldSamples >= 1 && !WindowedHold; }
  void PowerStage(ZDetectorChannel& channel, float* values, int32_t count);
  // The envelope stages take one or two channels.
  void EnvelopeStage(ZDetectorChannel* const* channels, float* const* values,
                     int32_t channelCount, int32_t count);
  void LinearAttackLogReleaseStage(ZDetectorChannel* const* channels, float* const* values,
                                   int32_t channelCount, int32_t count);
  void LinearStage(ZDetectorChannel* const* channels, float* const* values, int32_t channelCount,
                   int32_t count);
  // True for linear steps both ways with a manual release: LinearStage's steps.
  bool StepsLinearly() const noexcept;
  // True when a lone channel's stages run as RMSLinearStage: a true RMS window without a
  // windowed hold (a decaying one runs in the loop too), and StepsLinearly.
  bool RunsRMSLinear(const ZDetectorChannel& channel) const noexcept;
  void RMSLinearStage(ZDetectorChannel& channel, float* values, int32_t count);
};
