#include "modules/flanger/ZFlangerMB.h"

#include "modules/flanger/ZFlanger.h"

ZFlangerMB::ZFlangerMB(const ZPluginCreationContext& context)
    : ZMultiBandVariant(context, kFlangerMBSettings, &ZFlanger::CreateBandModules) {}

std::unique_ptr<ZAudioPlugin> ZFlangerMB::Create(const ZPluginCreationContext& context) {
  return std::make_unique<ZFlangerMB>(context);
}
