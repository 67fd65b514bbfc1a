#pragma once
// ZFollowerAnalyzer: what a modulator set that analyses audio keeps per sample rate and channel
// count: the side-chain band-pass with one filter state per channel, the level detector with its
// settings and running state, the output delay, the transient detector and the scratch the
// per-sample levels are computed in. A set with audio input makes it at its first preparation
// and sets it up again at every later one.
//
// Set-up and settings loads run under the plug-in's lock; the audio thread uses it inside the
// set's block. Scratch is sized at set-up for the plug-in's largest block; only a longer block
// than announced grows it on the audio thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZSideChainSettings.h"
#include "dsp/dynamics/ZDynamicsDetector.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZTransientDetector.h"
#include "platform/ipp/IppMemory.h"
#include "plugin/equalizer/ZEqBandParameterList.h"

class ZAudioPlugin;
struct ZStoreContext;

class ZFollowerAnalyzer : public ZSideChainSettings {
 public:
  // The transient window of the modulators' follower, seconds.
  static constexpr double kTransientWindow = 0.05;

  // Detector settings at their defaults, no filter states, empty delay and scratch; then Setup.
  explicit ZFollowerAnalyzer(ZAudioPlugin& plugin);

  // To the plug-in's processing channel count and sample rate: the detector's channel state and
  // every filter state cleared, filtering switched on, the transient windows sized and cleared,
  // the detector built from its settings.
  void Setup(ZAudioPlugin& plugin);
  // Detector settings and side-chain settings to their defaults, both custom detector shapes
  // back to the flat line.
  void ResetSettings();
  // "Advanced": the detector settings, the custom attack and release shapes while their modes
  // use them, and the side-chain settings with the band-pass. A load of an element without it
  // resets the settings. A load rebuilds the equaliser's bands last.
  void StoreAdvanced(const ZStoreContext& section);
  // count filter states (0 for none), new ones zeroed; storage kept for the power of two at or
  // above count (count itself up to 2).
  void ResizeChannels(int32_t count);
  // Scratch for blocks of samples on channels channels.
  void Reserve(int32_t samples, int32_t channels);
  // [audio thread] The level scratch for n samples (grown only past the reservation).
  float* Levels(int32_t n);
  // [audio thread] channels x n filtered samples, channel c at c x n.
  float* FilteredChannels(int32_t n, int32_t channels);
  // [audio thread] The partial transient blend's buffer of n samples.
  float* TransientBuffer(int32_t n);
  // [audio thread] Room for one pointer per filter state.
  float** ChannelPointers() noexcept { return pointers_.data(); }

  int32_t GetChannelStateCount() const noexcept { return static_cast<int32_t>(channels_.size()); }
  int32_t GetChannelStateCapacity() const noexcept {
    return static_cast<int32_t>(channels_.capacity());
  }
  ZSideChainChannel& GetChannelState(int32_t c) { return *channels_[static_cast<size_t>(c)]; }

  ZDynamicsDetector Detector;
  ZDetectorSettings DetectorSettings;
  ZDetectorChannel DetectorChannel;
  ZDelayLine Delay;
  ZTransientDetector Transient;
  // The parameters of the side-chain equaliser's bands (offered to no host).
  ZEqBandParameterList EqBandParameters;

 private:
  // Each record owns its filter state.
  std::vector<std::unique_ptr<ZSideChainChannel>> channels_;
  std::vector<float*> pointers_;
  ipp::AlignedArray<float> levels_;
  ipp::AlignedArray<float> filtered_;
  ipp::AlignedArray<float> transient_;
};
