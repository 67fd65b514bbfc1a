#include "modules/utility/ZRatioMB.h"

#include "modules/utility/ZRatio.h"

ZRatioMB::ZRatioMB(const ZPluginCreationContext& context)
    : ZMultiBandVariant(context, kRatioMBSettings, &ZRatio::CreateBandModules) {}

std::unique_ptr<ZAudioPlugin> ZRatioMB::Create(const ZPluginCreationContext& context) {
  return std::make_unique<ZRatioMB>(context);
}
