#include "values/ZSteppedValue.h"

#include <cmath>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

void ZSteppedValue::SetStepSize(double step) noexcept {
  // Why: a zero step would keep an infinite reciprocal and snap every value to NaN.
  if (!(step > 0.0) || !std::isfinite(1.0 / step)) return;
  step_ = step;
  reciprocal_ = 1.0 / step;
}

void ZSteppedValue::Load(ZXMLItem& item) {
  ZNumericValue::Load(item);
  if (item.HasAttribute(ZXMLKey("step"))) SetStepSize(item.GetAttribute().GetDouble());
}

void ZSteppedValue::Clamp() {
  // Written only when it moves, so a value already on a step does not report a change.
  const double v = Get();
  const double stepped = std::floor(v * reciprocal_ + 0.5) * step_;
  if (stepped != v && std::isfinite(stepped)) Set(stepped);
  ZNumericValue::Clamp();
}
