#include "modulation/ZSignalGeneratorShapeValue.h"

#include "modulation/ZSignalGenerator.h"

ZSignalGeneratorShapeValue::ZSignalGeneratorShapeValue(const ZValueRef<double>& ref)
    : ZSteppedValue(ref, 0.0, kMaxShape) {
  // The base clamped into the range; a value between steps moves onto one here.
  Clamp();
  UpdateIncrements();
}

void ZSignalGeneratorShapeValue::UpdateIncrements() {
  Clamp();
  SetIncrements(0.01, 0.1);
}

ZString ZSignalGeneratorShapeValue::FormatValue(double value) const {
  return ZSignalGenerator::GetShapeText(value);
}
