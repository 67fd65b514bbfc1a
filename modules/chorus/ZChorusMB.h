#pragma once
// ZChorusMB: the multiband chorus. Each band's ZChorus leaves out its own output gain; the
// container's "Output gain" stands 6 dB down instead.

#include <memory>

#include "modules/bases/ZMultiBandVariant.h"

class ZChorusMB : public ZMultiBandVariant {
 public:
  explicit ZChorusMB(const ZPluginCreationContext& context);

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
};
