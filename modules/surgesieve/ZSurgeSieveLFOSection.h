#pragma once
// ZSurgeSieveLFOSection: one of the programmable filter's two LFOs. Its shape comes from a
// signal generator, its speed from "Rate" or the tempo, "Width" spreads the channels' phases,
// and MIDI notes can restart it. Per block it writes one output array per channel, the shape
// mapped to 0 .. 1.
//
// Threads: parameters are created and the set-up runs on the main thread under the plug-in's
// locks; Run on the audio thread. The MIDI restart comes on the thread that dispatches MIDI (the
// audio thread for host MIDI): it only stores the new phase atomically, and the next block
// takes it, so it never waits for a lock.

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "modulation/ZModulatorValues.h"
#include "modulation/ZShapeGenerator.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSyncSettings.h"
#include "modules/bases/ZLFOVoice.h"
#include "modules/bases/ZRateParameter.h"
#include "modules/surgesieve/ZSurgeSieveSection.h"
#include "plugin/midi/ZMIDIRetrigger.h"

class ZSurgeSieveLFOSection;

// "MIDI reset - (Re)Trigger": restarts its section at the retrigger's Phase.
class ZSurgeSieveLFORetrigger : public ZMIDIRetrigger {
 public:
  void Trigger() override;

  ZSurgeSieveLFOSection* Section = nullptr;
};

class ZSurgeSieveLFOSection : public ZSurgeSieveSection {
 public:
  static const Texts kTexts;

  ZSurgeSieveLFOSection();

  // The section's panel: tab, switch, Rate, Width, sync and shape parameters; the retrigger
  // joins the owner's MIDI processors.
  void CreateParameters(ZAudioPlugin* owner, int32_t number);
  // For the owner's rate and channel count: inactive at phase 0, offsets 0, the shape rendered
  // under the owner's second lock, one de-click record per channel, outputs for maxBlock.
  void Setup(ZAudioPlugin& owner, int32_t maxBlock);
  // Re-setup: the sync length, active from the switch, the channels' phase offsets from Width.
  void Reset(int32_t channels);
  // [any thread] The next block starts at the retrigger's Phase.
  void Retrigger() noexcept { restartPhase_.store(MIDIReset.Phase, std::memory_order_relaxed); }
  // [audio thread] n values for each of channels channels into Output.
  void Run(ZAudioPlugin& owner, int32_t channels, int32_t n);

  double GetPhase() const noexcept { return phase_; }
  // [any thread] Where channel 0 ended the last block.
  double GetDisplayPhase() const noexcept { return displayPhase_.load(std::memory_order_relaxed); }
  const std::vector<double>& GetOffsets() const noexcept { return offsets_; }

  ZRateParameter Rate;
  ZPhaseParameter Width;
  ZSyncSettings Sync;
  // Renders handed off (from the set-up on), so it borrows the process's working memory.
  ZSignalGenerator Generator{ZSignalGenerator::RenderRoom::Reserved};
  ZShapeGenerator ShapeSettings;
  ZSurgeSieveLFORetrigger MIDIReset;
  ZLFOVoiceArray Voices;

 private:
  // One channel from phase p; the phase after the block.
  double RunChannel(const float* table, float* out, double p, double increment, int32_t n) const;

  double phase_ = 0.0;
  std::atomic<double> displayPhase_{0.0};
  std::vector<double> offsets_;
  // NaN while no restart is pending.
  std::atomic<double> restartPhase_{std::numeric_limits<double>::quiet_NaN()};
};
