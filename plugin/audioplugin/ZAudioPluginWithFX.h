#pragma once
// ZAudioPluginWithFX: the plug-in that hosts other plug-ins as effect modules, the common base
// of the containers. It keeps an ordered list of module slots, each owning one module, and
// makes the plug-in operations below reach every module as well as the container itself; it
// also feeds the slots' level and gain-reduction meters after a module has processed a block.

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"

class ZAudioPluginWithFX : public ZAudioPlugin {
 public:
  // One module slot; the containers derive their module records from it.
  class Slot {
   public:
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    virtual ~Slot() = default;

    virtual ZAudioPlugin& GetModule() = 0;
    virtual ZString GetName() const = 0;
    // The slot's enabled switch.
    virtual bool IsEnabled() const = 0;
    virtual void SetupChild() = 0;
    // Adds the module's own parameters to the container's host list under the prefix.
    virtual void RegisterHostParameters(ZAudioPluginWithFX& container, const ZString& prefix) = 0;
    virtual bool IsActive() const = 0;
    // The slot's meters, driven by the container's meter ballistics. [audio thread]
    virtual void UpdatePeakMeter(double peak, int32_t samples) = 0;
    virtual void UpdateGainReductionMeter(double gain, int32_t samples) = 0;
  };

  explicit ZAudioPluginWithFX(const ZPluginCreationContext& context);
  ~ZAudioPluginWithFX() override;

  // The container's own part first, then every slot is deleted.
  void Uninitialize() override;
  // Deletes every slot, first to last, and empties the list.
  void DeleteModules() noexcept;
  // The container's set-up, then each slot's (the module learns its slot index), then the
  // after-set-up hook.
  void Setup_Locked() override;
  virtual void AfterSetup() {}
  // Every module's announcement, then the container's.
  void AnnounceLoadedSettings() override;
  void RefreshEditorIfPending() override;
  void ProcessUpdate() override;
  void ResetModulatorState() override;
  void BuildHostParameterList() override;
  bool IsParameterModulated(const ZParameter* parameter) const override;
  void CollectPlugins(std::vector<ZAudioPlugin*>& list) override;
  void CancelLatencyCheck() override;
  // Every module's figure, under a try of the top-level plug-in's parameter-list lock, which
  // keeps the module list whole.
  bool RecomputeLatency() override;
  void RunDeferredWork() override;
  void ResetSleepTimer() override;
  void UpdateMaxBlockSize() override;
  // The largest tail of the active modules, 0 when none has one.
  int32_t GetTail() const override;
  // Ready unless an active, enabled slot's module is not.
  bool IsReady() const override;
  bool ClearAndTest() override;
  void ForwardValue(int32_t value) override;
  int32_t ForwardValues(int32_t a, int32_t b) override;
  void NotifyModules() override;
  using ZAudioPlugin::RebuildHostParameters;
  int32_t RebuildHostParameters() override;

  // [audio thread] A module's level traces to its slot's level-detector meter, its gain traces
  // to the slot's gain-reduction meter.
  void ReceiveLevelSignals(ZAudioPlugin& source, const float* const* traces, int32_t count,
                           int32_t channels) override {
    UpdatePeakMeter(source, traces, count, channels);
  }
  void ReceiveGainSignals(ZAudioPlugin& source, const float* const* traces, int32_t count,
                          int32_t channels) override {
    UpdateGainReductionMeter(source, traces, count, channels);
  }
  // [audio thread] The largest magnitude over the present channels, to the module's slot.
  void UpdatePeakMeter(const ZAudioPlugin& module, const float* const* channels, int32_t count,
                       int32_t channelCount);
  // [audio thread] The smallest sample value over the present channels (at most 1), to the
  // module's slot.
  void UpdateGainReductionMeter(const ZAudioPlugin& module, const float* const* channels,
                                int32_t count, int32_t channelCount);

  // In list order; each slot owns its module. Every slot of a module-host container is a
  // module record (ZModuleRecord).
  std::vector<std::unique_ptr<Slot>> Modules;
  // The block size every module can take: the smallest of the container's and the modules'.
  int32_t ModuleBlockSize = 1;
  // The container takes its modules' entries over without their listed-first flags.
  bool DemoteModuleParameters = false;

 private:
  Slot* SlotOf(const ZAudioPlugin& module) const noexcept;
};
