#include "modules/bases/ZLFOOverride.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueTexts.h"
#include "values/ZValueTextReaders.h"

ZLFOOverrideValue::ZLFOOverrideValue(const ZValueRef<double>& ref, double min, double max)
    : ZWithEndText(ref, min, max) {
  SetIncrements(0.00025, 0.0025);
  SetFormat(ZString());
  SetEndText(ZString("Off"));
}

ZString ZLFOOverrideValue::ValueToDisplayText() const { return FormatValue(Get()); }

ZString ZLFOOverrideValue::NormalizedToDisplayText(double n) const {
  const double span = GetMax() - GetMin();
  const double off = span > 0.0 ? std::clamp((-1.0 - GetMin()) / span, 0.0, 1.0) : 0.0;
  if (n < ValueToNormalized(GetMin() + off * span) - 1e-10) return GetEndText();
  return FormatPercent(NormalizedToValue(n));
}

ZString ZLFOOverrideValue::FormatValue(double value) const {
  return value < kActiveFrom ? GetEndText() : FormatPercent(value);
}

bool ZLFOOverrideValue::ParseDisplayText(const ZString& text, double& value) const {
  if (IsTextNoCase(text, GetEndText())) {
    value = GetMin();
    return true;
  }
  const double percent = ReadTypedNumber(text);
  if (std::isnan(percent)) return false;
  value = percent * 0.01;
  return true;
}

ZLFOOverrideParameter::ZLFOOverrideParameter()
    : ZNumberParameterT(ZValueRef<double>::Own(0.0), 0.0, 1.0) {}

void ZLFOOverrideParameter::PrepareRamp(int32_t count) {
  const double current = GetProcessing();
  // Leaving "Off" starts at the new value: a ramp up from below -1 is no override value.
  const bool wasActive = Active.load(std::memory_order_relaxed);
  Active.store(current >= ZLFOOverrideValue::kActiveFrom, std::memory_order_relaxed);
  RampStart = wasActive ? LastValue : current;
  RampStep = count > 0 ? (current - RampStart) / count : 0.0;
  LastValue = current;
}
