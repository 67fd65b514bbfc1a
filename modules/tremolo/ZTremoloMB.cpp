#include "modules/tremolo/ZTremoloMB.h"

#include "modules/tremolo/ZTremolo.h"

ZTremoloMB::ZTremoloMB(const ZPluginCreationContext& context)
    : ZMultiBandVariant(context, kTremoloMBSettings, &ZTremolo::CreateBandModules) {}

std::unique_ptr<ZAudioPlugin> ZTremoloMB::Create(const ZPluginCreationContext& context) {
  return std::make_unique<ZTremoloMB>(context);
}
