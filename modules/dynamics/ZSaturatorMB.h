#pragma once
// ZSaturatorMB: the multiband saturator, six ZSaturator bands in a multiband container.

#include <memory>

#include "modules/dynamics/ZMultiBandModule.h"

class ZSaturator;

class ZSaturatorMB : public ZMultiBandModule {
 public:
  explicit ZSaturatorMB(const ZPluginCreationContext& context);
  ~ZSaturatorMB() override;

  // The registry's factory ("SaturatorMB"); the instance keeps its own modulation.
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  ZSaturator& Band(int32_t index) const;
};
