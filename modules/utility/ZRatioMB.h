#pragma once
// ZRatioMB: the multiband ratio. Each band's ZRatio blends a band of the main input with the
// same band of the side-chain.

#include <memory>

#include "modules/bases/ZMultiBandVariant.h"

class ZRatioMB : public ZMultiBandVariant {
 public:
  explicit ZRatioMB(const ZPluginCreationContext& context);

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
};
