#pragma once
// ZMultiBandModule: the multiband form of a single-band module (dynamics, saturator, limiter):
// a multiband container whose band factory creates complete modules of one band class. Each
// band is built with the container's own creation context (so it sees the container's creation
// name), flagged as a module of its container and as a band, and linked to the container at
// once, so that the band can ask IsParentClass from its parameter creation on.

#include <cstdint>
#include <memory>

#include "modules/bases/ZModulePattern.h"
#include "plugin/containers/ZAudioPluginMB.h"

class ZMultiBandModule : public ZAudioPluginMB {
 public:
  // The band marker among the plug-in flags of a band module.
  static constexpr uint8_t kBandMarker = 0x80;
  static constexpr int32_t kModuleBandCount = 6;

  explicit ZMultiBandModule(const ZPluginCreationContext& context) : ZAudioPluginMB(context) {
    // Four modulators, all numbered from the high range; a container made outside a rack
    // creates its 64 macro controls.
    LFOCount = 4;
    HighIdLFOIndex = 0;
    FullMultiParameterCount = 64;
  }

  // Whether plugin is a band module (created by a band factory).
  static bool IsBand(const ZAudioPlugin& plugin) noexcept {
    return (plugin.GetPluginFlags() & kBandMarker) != 0;
  }

 protected:
  // Replaces the band list by count new Band modules.
  template <class Band>
  void CreateModuleBands(int32_t count) {
    CreateBands(count, [this](int32_t) {
      std::unique_ptr<ZAudioPlugin> band = ZCreateModule<Band>(MakeBandContext());
      band->SetPluginFlags(static_cast<uint8_t>(band->GetPluginFlags() | kBandMarker));
      band->Parent = this;
      return band;
    });
  }

 private:
  // This container's creation context, as its bands are created with it.
  ZPluginCreationContext MakeBandContext() const {
    return {GetModule(), GetCreationName(), GetSecondCreationName()};
  }
};
