#include "modules/dynamics/ZSaturatorMB.h"

#include "modules/dynamics/ZSaturator.h"

ZSaturatorMB::ZSaturatorMB(const ZPluginCreationContext& context) : ZMultiBandModule(context) {
  SetNames(ZString("ZSaturatorMB"), ZString("Distortion"));
  CreateModuleBands<ZSaturator>(kModuleBandCount);
  SetNameField(2, ZString("ZMultiBandSaturator"));
  SetNameField(1, GetNameField(2));
}

ZSaturatorMB::~ZSaturatorMB() = default;

std::unique_ptr<ZAudioPlugin> ZSaturatorMB::Create(const ZPluginCreationContext& context) {
  return std::make_unique<ZSaturatorMB>(context);
}

ZSaturator& ZSaturatorMB::Band(int32_t index) const {
  // Every band this container holds was made by its own band factory.
  return static_cast<ZSaturator&>(*Bands[static_cast<size_t>(index)]);
}
