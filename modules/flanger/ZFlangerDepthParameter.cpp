#include "modules/flanger/ZFlangerDepthParameter.h"

#include <cmath>
#include <cstdint>

#include "core/ZStringFormatter.h"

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
