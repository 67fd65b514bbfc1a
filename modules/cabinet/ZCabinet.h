#pragma once
// ZCabinet: the speaker-cabinet module. It convolves its input with an impulse built from stored
// spectral profiles, four resonators and two wideners (ZCabinetProcessor), then applies input
// gain, stereo widening, the embedded equaliser, output gain and an equal-power dry/wet mix.
//
// Every parameter that shapes the impulse carries OnParameterChanged, which only asks the
// processor for a rebuild: the next block queues it on the worker pool and crossfades to the
// result. Input, Output and Widening act in the block chain and rebuild nothing.
//
// The editor's side (the profile view's painting, the impulse graph, the profile preset manager
// and the panel headers and captions, which carry no value) is not part of this class; an
// impulse display registers as the target of RefreshImpulseDisplay.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "modules/bases/ZModuleParameters.h"
#include "modules/cabinet/ZCabinetProcessor.h"
#include "modules/cabinet/ZCabinetResonatorBlock.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

// One profile's weight in the mix: 0 .. 1, 0 after construction.
class ZCabinetMixParameter : public ZPercentParameter {
 public:
  ZCabinetMixParameter();
};

// Where the cabinet shows its impulse response: an editor's display.
class ZCabinetImpulseTarget {
 public:
  // The display's own buffer, which the cabinet fills with a copy of the impulse.
  virtual ZSampleBuffer& ImpulseBuffer() = 0;
  // After the copy: the impulse lasts seconds at the cabinet's rate.
  virtual void ImpulseChanged(double seconds) = 0;

 protected:
  ~ZCabinetImpulseTarget() = default;
};

class ZCabinet : public ZAudioPlugin, public ZCabinetSettingsSource {
 public:
  static constexpr int32_t kProfileSlots = ZCabinetProfileSet::kSlots;
  static constexpr int32_t kBlocks = ZCabinetSettings::kResonators + ZCabinetSettings::kWideners;

  explicit ZCabinet(const ZPluginCreationContext& context);
  ~ZCabinet() override;
  // The detector windows of the equaliser grow with the rate.
  int64_t RoomGrowthAt(double processingRate) override {
    return Equalizer.DetectorGrowthAt(processingRate);
  }

  // Registry factories: "Cabinet" (a rack module) and "CabinetEx" (a full plug-in with its own
  // macro controls and modulators).
  static std::unique_ptr<ZAudioPlugin> CreateCabinet(const ZPluginCreationContext& context);
  static std::unique_ptr<ZAudioPlugin> CreateCabinetEx(const ZPluginCreationContext& context);

  void CreateParameters() override;
  // [GUI thread] The base set-up of the controls, then the visibility below.
  void SetupGUI() override;
  // [GUI thread] Profile is shown with the mixer off, Mix 1 to Mix 16 with it on; a change of
  // any of the seventeen posts the plug-in's change event once.
  void UpdateParameterVisibility();
  // The processing set-up: waits for a running rebuild, builds the impulse for the channel count
  // and rate on this thread, and sets up the equaliser.
  void ResetBeforeSetup() override;
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // [GUI thread] The base update; a build that published an impulse refreshes the display.
  void ProcessUpdate() override;
  // [GUI thread] The display the impulse goes to (null: none); it detaches before it goes.
  void SetImpulseDisplay(ZCabinetImpulseTarget* display) noexcept { impulseDisplay_ = display; }
  // [GUI thread] A copy of the published impulse into the display's buffer, then its duration
  // at the cabinet's rate; nothing without a display.
  void RefreshImpulseDisplay();
  // [GUI thread] RefreshImpulseDisplay when a build published an impulse since the last look.
  void RefreshImpulseDisplayAfterBuild();
  // The base settings, then "Eq", "Profile", "CollapsedProfile" and "CollapsedSample". A load
  // reads a missing "Eq" or "Profile" as an empty one (the defaults) and leaves the document as
  // it was.
  void Store(ZStoreContext& context) override;
  // "Eq", "Profile", "CollapsedProfile" and "CollapsedSample", as Store keeps them.
  void StoreModuleData(const ZStoreContext& context) override;

  ZCabinetSettings ReadCabinetSettings() const override;

  // [any thread] The listener of the impulse-shaping parameters: asks for a rebuild and wakes
  // the module.
  void OnParameterChanged(ZParameterEvent* event);

  ZDecibelParameter Input;
  ZDecibelParameter Output;
  ZPercentParameter DryWet;
  ZPresetSelectorParameter CabinetSelector;
  ZOnOffParameter ProfileMixer;
  ZIntParameter Profile;
  ZMonoRangeParameter ProfileSmoothing;
  ZDecibelParameter Tilt;
  ZMonoRangeParameter Smoothing;
  ZPercentParameter Flattening;
  ZNumberParameter Pitch;
  ZMonoRangeParameter Widening;
  ZTimeParameter MaxLatency;
  std::array<ZCabinetMixParameter, kProfileSlots> Mix;
  std::array<ZCabinetResonatorBlock, kBlocks> Blocks;
  ZCabinetProcessor Processor;
  uint8_t CollapsedProfile = 0;
  uint8_t CollapsedSample = 1;
  ZPresetSelectorParameter EqSelector;
  ZEmbeddedEqualizer Equalizer;

 private:
  ZCabinetImpulseTarget* impulseDisplay_ = nullptr;
};
