#include "widgets/values/ZSkinNumericValues.h"

#include <cmath>

#include "core/ZValueTexts.h"
#include "values/ZValueTextReaders.h"

bool ZLinearFrequencyValue::SetFromSeconds(double seconds) {
  if (!(seconds > 1e-10)) return false;
  Assign(1.0 / seconds);
  return true;
}

ZString ZLinearFrequencyValue::FormatValue(double value) const { return FormatFrequency(value); }

bool ZLinearFrequencyValue::ParseDisplayText(const ZString& text, double& value) const {
  return ReadFrequencyText(text, value);
}

ZString ZLinearGainValue::FormatValue(double value) const { return FormatGainDb(value); }

bool ZLinearGainValue::ParseDisplayText(const ZString& text, double& value) const {
  double decibels = 0.0;
  if (!ReadDecibelText(text, decibels)) return false;
  value = std::exp(decibels * std::log(10.0) / 20.0);
  return true;
}
