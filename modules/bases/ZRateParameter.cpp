#include "modules/bases/ZRateParameter.h"

#include <algorithm>
#include <cmath>

#include "modulation/ZModulator.h"

ZRateParameter::ZRateParameter(double min, double max)
    : ZLogStored(ZValueRef<double>::Own(min), min, max) {
  GetValue().Clamp();
  ApplyNow();
}

void ZRateParameter::SetKnobPosition(double x) {
  const auto& value = GetValue();
  const double lnMin = std::log(value.GetMin());
  const double lnMax = std::log(value.GetMax());
  SetProcessing(std::exp(lnMin + x * (lnMax - lnMin)));
  GetValue().SetChanged();
  ZSimpleParameter::Changed(x);
}

double ZRateParameter::GetKnobPosition() const {
  const auto& value = GetValue();
  const double lnMin = std::log(value.GetMin());
  const double lnMax = std::log(value.GetMax());
  return (std::log(std::max(GetProcessing(), value.GetMin())) - lnMin) / (lnMax - lnMin);
}

bool ZAnalyseBlockRamp(ZSimpleParameter& parameter) {
  const ZParameterModulation* settings = parameter.GetModulationObject();
  if (settings == nullptr) return true;
  const double start = parameter.GetLastAppliedNumber();
  const double end = parameter.GetProcessingNumber();
  parameter.SetLastAppliedNumber(end);
  parameter.SetRamp(start, end);
  const bool moved = std::fabs(start - end) >= 1e-10;
  parameter.SetSmoothing(moved);

  // Settings of another kind than the modulator have nothing that could move the value.
  const auto* modulator = dynamic_cast<const ZModulator*>(settings);
  bool modulated = false;
  bool idle = true;
  if (modulator != nullptr && modulator->Enabled) {
    if (modulator->Count > 0) {
      modulated = true;
      idle = modulator->AllTargetsIdle();
    } else {
      modulated = modulator->HasDepth();
      idle = !modulated || modulator->AllTargetsIdle();
    }
  }
  parameter.SetModulated(modulated);
  parameter.SetModulationHeld(!moved && idle);
  return idle;
}

void ZRateParameter::AnalyseBlock() {
  if (GetModulationObject() == nullptr) return;
  idle_.store(ZAnalyseBlockRamp(*this) ? 1 : 0, std::memory_order_relaxed);
}
