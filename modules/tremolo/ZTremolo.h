#pragma once
// ZTremolo: the tremolo module. Every channel is multiplied by a gain that the LFO moves between
// 1 (LFO at its top) and 1 - "Depth" (at its bottom), or the mirror of that with "Invert tremolo
// phase"; channel k's LFO runs k x "Phase difference" turns after channel 0.
//
// Threads: set-up under the processing lock; ProcessBasicPlugin on the audio thread; no lock of
// its own.

#include <cstdint>
#include <memory>

#include "modulation/ZModulatorValues.h"
#include "modules/bases/ZChannelPhaseOffsets.h"
#include "modules/bases/ZModulationPluginBaseT.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPluginMB;

// The tremolo's processing state: the LFO alone (the work buffer carries one block of it).
class ZTremoloProcessor : public ZModulationProcessorBase {
 public:
  ZLFOState Main;
};

class ZTremolo : public ZModulationPluginBaseT {
 public:
  explicit ZTremolo(const ZPluginCreationContext& context);
  ~ZTremolo() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
  // The band factory of the multiband tremolo.
  static void CreateBandModules(ZAudioPluginMB& container, int32_t count);

  void CreateParameters() override;
  // The base's state and "noinvert" = 1; a state without "noinvert" predates the switch's
  // present sense and loads with the tremolo shape inverted.
  void Store(ZStoreContext& context) override;
  // The set-up for the rate and channel count: the base's, the offsets sized, the LFO restarted.
  void ResetBeforeSetup() override;
  // The re-setup: tempo-sync length and the channels' LFO offsets.
  void ResetProcessing() override;
  int32_t GetTail() const override { return 0; }
  ZLFOState& GetMainLFOState() override { return Processor.Main; }
  ZTremoloProcessor& GetOwnProcessingState() noexcept { return Processor; }
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  ZPercentParameter Depth;
  ZPhaseParameter PhaseDifference;
  ZOnOffParameter InvertPhase;

  ZChannelPhaseOffsets ChannelOffsets;
  ZTremoloProcessor Processor;

 private:
  // [audio thread] LFO values in -1..1 to gains, in place: the constant depth start, or while
  // moving the depth start + j x step at sample j (start + (j + 1) x step when inverted, which
  // reaches the new depth on the block's last sample).
  void MakeGains(float* values, int32_t count, double start, double step, bool moving) const;
};
