#pragma once
// ZPhaserMB: the multiband phaser, one ZPhaser per band.

#include <memory>

#include "modules/bases/ZMultiBandVariant.h"

class ZPhaserMB : public ZMultiBandVariant {
 public:
  explicit ZPhaserMB(const ZPluginCreationContext& context);

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
};
