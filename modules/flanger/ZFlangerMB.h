#pragma once
// ZFlangerMB: the multiband flanger, six ZFlanger bands in the multiband container.

#include <memory>

#include "modules/bases/ZMultiBandVariant.h"

class ZFlangerMB : public ZMultiBandVariant {
 public:
  explicit ZFlangerMB(const ZPluginCreationContext& context);

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
};
