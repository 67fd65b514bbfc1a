#pragma once
// ZFlangerProcessor: everything of the flanger that changes while audio runs: the LFO, the range
// glide, and per channel the modulated delay line, the pre-delay and dry delay lines, the two
// filter histories and the saturation history.
//
// Threads: reset under the processing lock; then used only by the audio thread.

#include <cstdint>
#include <memory>

#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"
#include "modules/bases/ZLFOVoice.h"
#include "modules/bases/ZModulatedDelayLine.h"
#include "modules/bases/ZModulationPluginBaseT.h"

// The running state of one channel.
struct ZFlangerChannel {
  ZModulatedDelayLine sweep;
  ZDelayLine preDelay;
  // The dry signal's own delay: the tape modes' offset, plus the windowed sinc's latency.
  ZDelayLine dry;
  ZFilterState lowPass;
  ZFilterState highPass;
  ZShaperAntialiasState saturation;
};

// What the reset takes from the module.
struct ZFlangerSetup {
  int32_t channels = 0;
  double sampleRate = 0.0;
  bool sinc = false;
  // The longest range, in samples.
  int32_t maxRange = 0;
  // The longest pre-delay and dry delay the block path may ask for; kept in storage so that
  // the audio thread never allocates.
  int32_t maxPreDelay = 0;
  int32_t maxDryDelay = 0;
  // LFO blocks up to this length allocate nothing.
  int32_t maxBlock = 0;
};

class ZFlangerProcessor : public ZModulationProcessorBase {
 public:
  ZFlangerProcessor();
  ZFlangerProcessor(const ZFlangerProcessor&) = delete;
  ZFlangerProcessor& operator=(const ZFlangerProcessor&) = delete;
  ~ZFlangerProcessor() override;

  // LFO at 0, one zeroed channel record per channel (storage: the channel count up to 2, else
  // the next power of two), rings of the smallest power of two at or above 2 maxRange + 2 plus
  // the interpolation width, the saturator on its clipping curve, the glide at rest.
  void Reset(const ZFlangerSetup& setup);

  int32_t GetChannelCount() const noexcept { return channelCount_; }
  int32_t GetChannelCapacity() const noexcept { return channelCapacity_; }
  ZFlangerChannel& Channel(int32_t c) noexcept { return channels_[static_cast<size_t>(c)]; }
  const ZFlangerChannel& Channel(int32_t c) const noexcept {
    return channels_[static_cast<size_t>(c)];
  }

  // The LFO: phase at the start of the next block (cycles), increment per sample, and each
  // channel's de-click record.
  ZLFOState Main;
  // The range glide, in samples: the current range moves towards the target by the step per
  // sample; the last target is the one the step was computed for.
  double Range = 0.0;
  double RangeTarget = 0.0;
  double RangeStep = 0.0;
  double LastRangeTarget = 0.0;
  ZWaveshaper Saturator;
  // Set by the block path while the dry signal runs through the dry delay lines.
  bool DryDelayInUse = false;

 private:
  std::unique_ptr<ZFlangerChannel[]> channels_;
  int32_t channelCount_ = 0;
  int32_t channelCapacity_ = 0;
};
