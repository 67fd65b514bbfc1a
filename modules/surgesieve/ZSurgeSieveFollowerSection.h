#pragma once
// ZSurgeSieveFollowerSection: one of the programmable filter's two envelope followers. It
// measures the level of the module's input (or of its side-chain input), band-limited by a
// high-pass and a low-pass section, optionally delayed, and maps the level into a window in dB;
// per block it writes one output array per channel in 0 .. 1.
//
// Threads: parameters are created and the set-up runs on the main thread under the plug-in's
// locks; Reset and Run run on the audio thread (Reset from the block's pending re-setup).

#include <atomic>
#include <cstdint>
#include <vector>

#include "dsp/dynamics/ZDetectorSettings.h"
#include "dsp/dynamics/ZDynamicsDetector.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"
#include "modulation/ZLFOMeterFeed.h"
#include "modulation/ZModulatorValues.h"
#include "modules/bases/ZModuleParameters.h"
#include "modules/dynamics/ZFollowerChannelList.h"
#include "modules/dynamics/ZFollowerRoom.h"
#include "modules/surgesieve/ZSurgeSieveSection.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZSurgeSieveFollowerSection : public ZSurgeSieveSection {
 public:
  static const Texts kTexts;

  ZSurgeSieveFollowerSection();

  // The section's panel: tab, switch, then Release mode to Side-chain.
  void CreateParameters(ZAudioPlugin* owner, int32_t number);
  // For the owner's channel count: inactive; one reset detector record, a silent delay line and
  // cleared band-limit states per channel, with room for the times (ZFollowerRoom); outputs for
  // maxBlock.
  void Setup(ZAudioPlugin& owner, int32_t maxBlock);
  // Re-setup: active and side-chain from the switches; when active the detector times, the
  // channels attached to them and the delay length. False when a time was held back for want
  // of room (inside an audio block): the owner's re-setup must run again off the audio thread.
  bool Reset(ZAudioPlugin& owner);
  // [audio thread] The levels of channels channels of source into Output, n samples; then
  // Output to the meter while a panel shows it.
  void Run(float* const* source, int32_t channels, double rate, int32_t n);

  bool UsesSideChain() const noexcept { return sideChain_.load(std::memory_order_relaxed); }
  int32_t GetChannelCount() const noexcept { return channels_.Count(); }
  const ZDelayLine& GetDelayLine(int32_t c) const { return delays_[static_cast<size_t>(c)]; }
  ZDetectorChannel& GetDetectorChannel(int32_t c) { return channels_[c]; }
  const ZFilterState& GetHighPassState(int32_t c) const {
    return highPass_[static_cast<size_t>(c)];
  }

  ZSwitchParameter ReleaseMode;
  ZTimeParameter Attack;
  ZTimeParameter Release;
  ZTimeParameter PeakHold;
  ZPercentParameter Link;
  ZPeakTimeParameter RMSLength;
  ZTimeParameter ReleaseMin;
  ZTimeParameter AutoSpeed;
  ZTimeParameter Delay;
  ZDecibelParameter LevelMin;
  ZDecibelParameter LevelMax;
  ZFrequencyParameter BandMin;
  ZFrequencyMaxParameter BandMax;
  ZFourDecimalParameter BandQ;
  ZOnOffParameter SideChain;
  // The section's output (0 .. 1) for the editor's meter.
  ZLFOMeterFeed Meter;

 private:
  // Every channel of source through the section into Output; source then points at Output.
  void RunSection(ZFilter& section, std::vector<ZFilterState>& states, float* const*& source,
                  int32_t channels, int32_t n);
  // The times at rate: the parameters' values, or with top their ranges' tops.
  ZFollowerTimes Times(double rate, bool top) const;

  ZDynamicsDetector detector_;
  ZDetectorSettings settings_;
  ZFollowerChannelList channels_;
  std::vector<ZDelayLine> delays_;
  ZFollowerRoom room_;
  std::vector<ZFilterState> highPass_;
  std::vector<ZFilterState> lowPass_;
  ZFilter highPassSection_;
  ZFilter lowPassSection_;
  std::atomic<bool> sideChain_{false};
};
