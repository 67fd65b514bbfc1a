#pragma once
// ZMultiBandModule: the multiband form of a single-band module (dynamics, saturator, limiter):
// a multiband container whose band factory (ZCreateBandModules) creates complete modules of one
// band class.

#include <cstdint>
#include <memory>

#include "modules/bases/ZMultiBandVariant.h"
#include "plugin/containers/ZAudioPluginMB.h"

class ZMultiBandModule : public ZAudioPluginMB {
 public:
  // The band marker among the plug-in flags of a band module.
  static constexpr uint8_t kBandMarker = kMBBandMarker;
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
  // Band index as the class this container's band factory made it.
  template <class Band>
  Band& ModuleBand(int32_t index) const {
    return static_cast<Band&>(*Bands[static_cast<size_t>(index)]);
  }

  // count new Band modules after the bands there are.
  template <class Band>
  void CreateModuleBands(int32_t count) {
    ZCreateBandModules<Band>(*this, count);
  }
};
