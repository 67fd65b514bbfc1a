#pragma once
// ZLFOPluginBase: what every LFO-driven module has before it has a waveform: the tempo-sync
// settings, the "Rate" parameter with its per-block motion analysis, 1 / sample rate, and the MIDI
// reset that restarts the LFO on notes. The module's main LFO state is left to derived classes.
//
// Threads: ResetLFOPhase runs on the thread that delivers MIDI (the audio thread for host MIDI).
// It never waits: when the second lock is busy the reset is kept and done by the next block's
// PrepareBlock, which runs under the processing lock.

#include <atomic>
#include <cstdint>

#include "modulation/ZSyncSettings.h"
#include "modules/bases/ZLFOVoice.h"
#include "modules/bases/ZRateParameter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/midi/ZMIDIRetrigger.h"

class ZLFOPluginBase;

// The MIDI reset processor: a retrigger whose trigger resets its owner's LFO phase.
class ZLFORetrigger : public ZMIDIRetrigger {
 public:
  void Trigger() override;
  ZLFOPluginBase* Owner = nullptr;
};

class ZLFOPluginBase : public ZAudioPlugin {
 public:
  // LFO flags.
  static constexpr uint8_t kMIDIResetAvailable = 0x01;
  static constexpr uint8_t kMIDIResetNotUsed = 0x02;

  explicit ZLFOPluginBase(const ZPluginCreationContext& context);
  ~ZLFOPluginBase() override;

  // Re-setup: recomputes the tempo-sync length.
  void ResetProcessing() override;
  // The base state, then with MIDI reset in force the retrigger's settings in "MIDIReset".
  void Store(ZStoreContext& context) override;
  // With MIDI reset in force, "MIDIReset".
  void StoreModuleData(const ZStoreContext& context) override;
  // Channel set-up: the base's, then 1 / sample rate.
  void ResetBeforeSetup() override;
  // [audio thread] A pending reset and a deferred phase reset, then the Rate's block analysis.
  void PrepareBlock() override;

  // The module's main LFO state.
  virtual ZLFOState& GetLFOState() = 0;
  // Sets the main LFO phase to the retrigger's "Phase"; nothing without MIDI reset available.
  virtual void ResetLFOPhase();

  bool IsMIDIResetInForce() const noexcept {
    return (LFOFlags & (kMIDIResetAvailable | kMIDIResetNotUsed)) == kMIDIResetAvailable;
  }
  double GetInverseSampleRate() const noexcept { return inverseSampleRate_; }

  ZSyncSettings SyncSettings;
  ZRateParameter Rate;
  ZLFORetrigger MIDIReset;
  uint8_t LFOFlags = kMIDIResetAvailable;

 private:
  void ApplyLFOPhaseReset();

  double inverseSampleRate_ = 0.0;
  // A reset that found the second lock busy; the next PrepareBlock does it.
  std::atomic<bool> phaseResetPending_{false};
};
