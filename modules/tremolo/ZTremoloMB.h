#pragma once
// ZTremoloMB: the multiband tremolo, one ZTremolo per band.

#include <memory>

#include "modules/bases/ZMultiBandVariant.h"

class ZTremoloMB : public ZMultiBandVariant {
 public:
  explicit ZTremoloMB(const ZPluginCreationContext& context);

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
};
