#include "modules/dynamics/ZDynamicsMB.h"

#include <algorithm>

#include "modules/dynamics/ZDynamics.h"

ZDynamicsMB::ZDynamicsMB(const ZPluginCreationContext& context) : ZMultiBandModule(context) {
  SetNames(ZString("ZDynamicsMB"), ZString("Dynamics"));
  const ZString large("ZDynamicsMBLarge");
  if (large.CompareNoAccent(0, GetCreationName(), 0, 2147483647) == 0) SetDisplayName(large);
  SetNameField(1, ZString("ZMultiBandDynamics"));
  CreateModuleBands<ZDynamics>(kModuleBandCount);
  MBFlags |= kHasTempGain;
}

ZDynamicsMB::~ZDynamicsMB() = default;

std::unique_ptr<ZAudioPlugin> ZDynamicsMB::Create(const ZPluginCreationContext& context) {
  return std::make_unique<ZDynamicsMB>(context);
}

ZDynamics& ZDynamicsMB::Band(int32_t index) const { return ModuleBand<ZDynamics>(index); }

void ZDynamicsMB::UpdateModulatorBlockSize(int32_t count) {
  ZMultiBandModule::UpdateModulatorBlockSize(count);
  TempGainOutputFactor = ComputeReversalFactor();
}

double ZDynamicsMB::ComputeReversalFactor() const {
  if (TempGainParameter.GetProcessing() < 0.0) return 1.0;
  int32_t n = 0;
  double sum = 0.0;
  const int32_t inUse = std::min(BandCount, GetBandSlotCount());
  for (int32_t i = 0; i < inUse; ++i) {
    const ZDynamics::Stage& first = Band(i).Stages[0];
    if (!first.Panel.IsOn()) continue;
    ++n;
    sum += first.Ratio.GetProcessing();
  }
  return n > 0 ? 1.0 / std::max(sum / n, 1.0) : 1.0;
}
