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

ZSaturator& ZSaturatorMB::Band(int32_t index) const { return ModuleBand<ZSaturator>(index); }
