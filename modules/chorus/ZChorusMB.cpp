#include "modules/chorus/ZChorusMB.h"

#include "modules/chorus/ZChorus.h"

ZChorusMB::ZChorusMB(const ZPluginCreationContext& context)
    : ZMultiBandVariant(context, kChorusMBSettings, &ZChorus::CreateBandModules) {}

std::unique_ptr<ZAudioPlugin> ZChorusMB::Create(const ZPluginCreationContext& context) {
  return std::make_unique<ZChorusMB>(context);
}
