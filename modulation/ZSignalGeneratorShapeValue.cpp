#include "modulation/ZSignalGeneratorShapeValue.h"

#include <cmath>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZSignalGenerator.h"

ZSignalGeneratorShapeValue::ZSignalGeneratorShapeValue(const ZValueRef<double>& ref)
    : ZNumericValue(ref, 0.0, kMaxShape) {
  // The base clamped into the range; a value between steps moves onto one here.
  Clamp();
  UpdateIncrements();
}

void ZSignalGeneratorShapeValue::SetStepSize(double step) noexcept {
  if (!(step > 0.0) || !std::isfinite(1.0 / step)) return;
  step_ = step;
  reciprocal_ = 1.0 / step;
}

void ZSignalGeneratorShapeValue::Load(ZXMLItem& item) {
  ZNumericValue::Load(item);
  if (item.HasAttribute(ZXMLKey("step"))) SetStepSize(item.GetAttribute().GetDouble());
}

void ZSignalGeneratorShapeValue::Clamp() {
  const double v = Get();
  const double stepped = std::floor(v * reciprocal_ + 0.5) * step_;
  if (stepped != v && std::isfinite(stepped)) Set(stepped);
  ZNumericValue::Clamp();
}

void ZSignalGeneratorShapeValue::UpdateIncrements() {
  Clamp();
  SetIncrements(0.01, 0.1);
}

ZString ZSignalGeneratorShapeValue::FormatValue(double value) const {
  return ZSignalGenerator::GetShapeText(value);
}
