#pragma once
// ZEqBand: one band instance as the equaliser engine processes it: the cascades it applies (one
// per channel when the channels are not fully linked), its static and dynamic gains, and what its
// level detector needs (the isolation filter, an optional detector band-pass, threshold, level
// gain, transient emphasis, detector delay and the dynamic gain shape). A band record becomes one
// instance for its fundamental and one for every active harmonic.
//
// An instance holds no audio state apart from its two transient smoothers: filter states,
// detector states and kept gains live in the engine's channel states and value rows. Set-up runs
// inside the engine's band update under its exclusive lock, reusing the instance's storage.

#include <cstdint>
#include <vector>

#include "dsp/blocks/ZMovingAverage.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/eq/ZFloatRowArray.h"
#include "dsp/filters/ZFilter.h"

class EqBandDynamics;
class EqShape;

// What Setup takes besides the band's dynamics record and type.
struct ZEqBandSetup {
  double Gain = 0.0;         // static gain G, dB
  double DynamicGain = 0.0;  // dynamic gain G2, dB
  double StartGain = 0.0;    // G0, dB: the gain the chains start at when the band has dynamics
  // Per-channel start gains (one per channel), or null.
  const double* ChannelStartGains = nullptr;
  double Frequency = 0.0;
  int32_t Channels = 2;
  double SampleRate = 0.0;
  double Q = 0.0;
  double QPosition = 0.0;
  double Order = 0.0;
  bool Left = true;
  bool Right = true;
  // The detector's own frequency, Q and Q position (the fundamental's when harmonics are
  // detected by it).
  double DetectorFrequency = 0.0;
  double DetectorQ = 0.0;
  double DetectorQPosition = 0.0;
};

class ZEqBand {
 public:
  ZEqBand();
  ZEqBand(const ZEqBand&) = delete;
  ZEqBand& operator=(const ZEqBand&) = delete;

  // [set-up] Constructs a chain per channel with room for any design, and the detector chain
  // with room for any isolation design, so that a set-up allocates nothing.
  void ReserveChains(int32_t channels);
  // [set-up] Records for a gain shape of up to points points, so that its copy at an update on
  // the audio thread allocates nothing.
  void ReserveGainShape(int32_t points) { shiftedShape_.ReservePoints(points); }
  int32_t GainShapeRoom() const { return shiftedShape_.GetReservedPoints(); }
  // Sets the instance up for sound from the band's dynamics record and type (0..14). Designs go
  // into spare (room for any design, shared by the engine's instances) and are swapped in, so
  // that a failed one keeps the chain's previous design.
  void Setup(EqBandDynamics& dynamics, int32_t bandType, const ZEqBandSetup& setup,
             ZEqFilterChain& spare);
  // Sets the instance up to play what a band of bandType contributes, for listening.
  void SetupListen(const EqBandDynamics& dynamics, int32_t bandType, double gain, double frequency,
                   double sampleRate, double q, double qPosition, double order);
  // One chain of the design case, no dynamics; the detector chain takes a copy, so the case's
  // design stays within kMaxIsolationSections (the engine's listening band-pass is one section).
  void SetupFixed(int32_t designCase, double gain, double frequency, double sampleRate, double q,
                  double qPosition, double order, ZEqFilterChain& spare);

  bool PerChannel = false;
  // One chain per channel when PerChannel, else one for all; chains beyond the count in use are
  // kept for reuse.
  std::vector<ZEqFilterChain> Chains;
  int32_t ChainCount = 0;
  bool ChannelEnabled[2] = {true, true};
  int32_t Mode = 0;
  int32_t Shape = 0;
  // Isolation designs only, or a copy of a chain of their size.
  ZEqFilterChain DetectorChain;
  const EqShape* Source = nullptr;
  double Gain = 0.0;
  double DynamicRange = 0.0;
  double DynamicGain = 0.0;
  float Threshold = 0.0f;
  float LevelGain = 1.0f;
  bool LevelGainEnabled = false;
  double TransientWindow = 0.01;
  double TransientRate = 0.0;
  double TransientRateRatio = 0.0;
  double TransientCalibration = 0.0;
  ZMovingAverage TransientSmoothers[2];
  bool TransientEnabled = false;
  float Transient = 0.0f;
  double LinkChannels = 1.0;
  int32_t DetectorDelay = 0;
  ZFloatRowArray LinkGrid;
  bool LinkGridEnabled = false;
  bool IsListen = false;
  bool InputMeasurement = false;
  bool SideChain = false;
  bool HasDynamics = false;
  bool DetectorHighPassEnabled = false;
  bool DetectorLowPassEnabled = false;
  ZFilter DetectorHighPass;
  ZFilter DetectorLowPass;
  bool GainShapeEnabled = false;
  ZEnvelopeCurve GainShapeCurve;

 private:
  // Designs chain, or keeps its previous design when the design cannot be evaluated (the update
  // runs on the audio thread, which must not see the exception).
  void DesignKept(ZEqFilterChain& chain, ZEqFilterChain& spare, int32_t designCase, double gain,
                  const ZEqBandSetup& s);
  void UseChains(int32_t count);
  // The fields a band without dynamics shares, with one chain in use.
  void SetupPlain(double gain, bool listen, bool sideChain);
  void SetupDetectorBandPass(const EqBandDynamics& d, double sampleRate);
  void SetupTransient(const EqBandDynamics& d, double sampleRate);
  void RenderGainShape(EqBandDynamics& d);

  ZEnvelope shiftedShape_;
};
