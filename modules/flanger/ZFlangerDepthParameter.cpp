#include "modules/flanger/ZFlangerDepthParameter.h"

#include <cmath>
#include <cstdint>

#include "core/ZStringFormatter.h"
#include "values/ZValueTextReaders.h"

ZFlangerDepthValue::ZFlangerDepthValue(const ZValueRef<double>& ref, double min, double max)
    : ZPercentValue(ref, min, max) {
  SetDisplayStepCount(0);
  SetFormat(ZString("{0}% wet, {1}% dry"));
}

ZString ZFlangerDepthValue::FormatValue(double value) const {
  // Both amounts lie within -1 .. 1, so the whole percentages always fit.
  return ZStringFormatter(GetFormat())
      .AppendInt(static_cast<int32_t>(std::nearbyint(WetAmount(value) * 100.0)))
      .AppendInt(static_cast<int32_t>(std::nearbyint(DryAmount(value) * 100.0)))
      .GetOutput();
}

bool ZFlangerDepthValue::ParseDisplayText(const ZString& text, double& value) const {
  double wet = 0.0;
  double dry = 0.0;
  if (!ReadWetDryText(text, wet, dry)) return ZPercentValue::ParseDisplayText(text, value);
  // Below full wet the wet amount tells v; from there on the dry amount, on the wet side.
  value = std::fabs(wet) < 1.0 ? wet : std::copysign(2.0 - dry, wet);
  return true;
}
