#include "modules/bases/ZModuleParameters.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/ZStringFormatter.h"
#include "values/ZValueTextReaders.h"

namespace {

// Half to even; a result outside the 32-bit range (or NaN) is the lowest 32-bit integer.
int32_t ModuleParameterRoundPercent(double amount) {
  const double rounded = std::nearbyint(amount * 100.0);
  if (!(rounded >= std::numeric_limits<int32_t>::min() &&
        rounded <= std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

}  // namespace

ZMonoRangeValue::ZMonoRangeValue(const ZValueRef<double>& ref, double a, double b)
    : ZWithEndText(ref, a, b) {
  SetDisplayStepCount(0);
  SetOrigin(a / (a - b));
  SetEndText(ZString("Mono"));
}

ZPeakTimeParameter::ZPeakTimeParameter(const ZValueRef<double>& ref)
    : ZNumberParameterT(ref, 0.0, 1.0) {
  auto& value = GetValue();
  value.SetIncrements(0.00025, 0.0025);
  value.SetDefault(0.0);
  value.Set(0.0);
  value.SetEndText(ZString("Peak"));
}

ZDryWetValue::ZDryWetValue(const ZValueRef<double>& ref, double a, double b)
    : ZNumericValue(ref, a, b) {
  SetDisplayStepCount(0);
  SetOrigin(0.0);
  SetFormat(ZString("{0}% wet, {1}% dry"));
}

ZString ZDryWetValue::FormatValue(double value) const {
  return ZStringFormatter(GetFormat())
      .AppendInt(ModuleParameterRoundPercent(WetAmount(value)))
      .AppendInt(ModuleParameterRoundPercent(DryAmount(value)))
      .GetOutput();
}

bool ZDryWetValue::ParseDisplayText(const ZString& text, double& value) const {
  double wet = 0.0;
  double dry = 0.0;
  if (ReadWetDryText(text, wet, dry)) {
    // The wet amount tells v up to full wet; from there on the dry amount does.
    value = wet < 1.0 ? wet : 2.0 - dry;
    return true;
  }
  const double percent = ReadTypedNumber(text);
  if (std::isnan(percent)) return false;
  value = percent * 0.01;
  return true;
}
