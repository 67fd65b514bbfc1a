#include "modules/phaser/ZPhaserMB.h"

#include "modules/phaser/ZPhaser.h"

ZPhaserMB::ZPhaserMB(const ZPluginCreationContext& context)
    : ZMultiBandVariant(context, kPhaserMBSettings, &ZPhaser::CreateBandModules) {}

std::unique_ptr<ZAudioPlugin> ZPhaserMB::Create(const ZPluginCreationContext& context) {
  return std::make_unique<ZPhaserMB>(context);
}
