#pragma once
// ZSideChainSettings: how a dynamics processor filters its detection signal (the side-chain)
// before level detection, with the filter sections that carry it out. The chain, in processing
// order: a psychoacoustic weighting prefilter, the ITU-R BS.1770 K-weighting prefilter, a
// band-pass (low-pass at MaxFrequency, high-pass at MinFrequency), a user-drawn equaliser, a
// quadrature three-phase rectifier and a final gain. Each detection channel keeps its running
// state in a ZSideChainChannel.
//
// Threads: settings are written on the GUI thread (edits, loading) and read on the audio thread;
// Prepare runs in the owner's set-up under its processing lock; ProcessBlock on the audio thread.

#include <atomic>
#include <cstdint>

#include "dsp/blocks/ZPhaseSplitter.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "dsp/filters/ZFilter.h"

class ZAudioPlugin;
struct ZStoreContext;

// The running state of one detection channel; all zero is silence.
struct ZSideChainChannel {
  ZFilterState LowPassState;
  ZFilterState HighPassState;
  // Held by value, so that switching the equaliser on never allocates on the audio thread.
  ZEqualizerGraphChannel EqState;
  ZFilterState PrefilterState[4];
  ZFilterState LoudnessState[2];
  ZFilterState PhaseSplitterState[ZPhaseSplitter::kSections];
};

class ZSideChainSettings {
 public:
  static constexpr int32_t kEqBands = 6;

  explicit ZSideChainSettings(ZAudioPlugin* owner);
  ZSideChainSettings(const ZSideChainSettings&) = delete;
  ZSideChainSettings& operator=(const ZSideChainSettings&) = delete;
  virtual ~ZSideChainSettings() = default;

  // Defaults, the equaliser bound to owner with its default bands, SampleRate 0.
  void Initialize(ZAudioPlugin* owner);
  // The band-pass values and the prefilter flags to their defaults; the equaliser and SampleRate
  // stay.
  void SetDefaults();
  // Stores or loads the settings; the band-pass values only when full (the dynamics modules keep
  // them as parameters of their own). The equaliser (its six band records as "point" items of
  // "Graph", and its filter keys) goes into the "SideChainEq" element when it is enabled. An owner
  // that offers the equaliser's bands to the host makes their parameters (a ZEqBandParameterList
  // attached to Eq) and lists them itself.
  void Store(const ZStoreContext& context, bool full);
  // As above with enabled in place of the switch: stored from it, or loaded into it.
  void Store(const ZStoreContext& context, bool full, bool& enabled);
  // Designs every section for the rate and asks for the equaliser's bands to be rebuilt. A rate
  // below 1 Hz is only stored.
  void Prepare(double sampleRate);
  // Stores the rate and redesigns the band-pass only. A corner left at its default (within 1 Hz)
  // or above 0.499 of the rate switches its section off.
  void UpdateBandPass(double sampleRate);
  // Rebuilds the equaliser's band filters (after its settings were loaded).
  void UpdateEqBands();
  // True when running the chain would change the signal.
  bool IsActive() const noexcept;
  // [set-up] Sizes the channel's equaliser states for every band section, then resets it.
  void PrepareChannel(ZSideChainChannel& channel);
  // Zeroes every filter state of the channel.
  void ResetChannel(ZSideChainChannel& channel) noexcept;
  // [audio thread] Writes count filtered samples to out (in and out may be the same buffer).
  // allowThreePhase false (while the side-chain is listened to) leaves the waveform unrectified.
  void ProcessBlock(ZSideChainChannel& channel, const float* in, float* out, int32_t count,
                    bool allowThreePhase);

  // Set on the audio thread by its owner's settings update, read by a state store on another.
  std::atomic<bool> Enabled{false};
  double MinFrequency = 20.0;
  double MaxFrequency = 20000.0;
  double Resonance = 0.7071067811865476;
  double MaxQ = 0.5;
  double Gain = 1.0;
  bool PsychoacousticPrefilter = false;
  bool LoudnessPrefilter = false;
  bool ThreePhaseFiltering = false;
  bool EqEnabled = false;
  ZEqualizerGraph Eq{kEqBands};
  double SampleRate = 0.0;
  ZFilter LowPassSection;
  ZFilter HighPassSection;
  bool LowPassActive = false;
  bool HighPassActive = false;
  ZFilter Prefilter[4];
  int32_t PrefilterCount = 4;
  ZFilter LoudnessFilter[2];
  int32_t LoudnessFilterCount = 2;
  ZPhaseSplitter PhaseSplitter;

 private:
  void RectifyThreePhase(ZSideChainChannel& channel, const float* in, float* out, int32_t count);
};
