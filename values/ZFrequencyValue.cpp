#include "values/ZFrequencyValue.h"

#include <cmath>

#include "core/ZValueTexts.h"

ZString ZFrequencyValue::FormatValue(double value) const {
  return FormatFrequency(std::pow(10.0, value));
}

bool ZFrequencyValue::ParseDisplayText(const ZString& text, double& value) const {
  const double hertz = ParseFrequencyText(text);
  if (!(hertz > 0.0)) return false;
  value = std::log10(hertz);
  return true;
}

void ZFrequencyValue::PrepareTextEditor(ZValueEntryDialog& dialog) {
  detail::AddFrequencyPanel(dialog, std::pow(10.0, GetMin()), std::pow(10.0, GetMax()));
}
