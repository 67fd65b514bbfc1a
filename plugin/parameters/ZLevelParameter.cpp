#include "plugin/parameters/ZLevelParameter.h"

#include <cmath>

#include "core/ZValueTexts.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "values/ZValueTextReaders.h"

namespace {

double LevelIdentity(double x) { return x; }

}  // namespace

ZString ZLevelValue::FormatValue(double value) const { return FormatGainDb(value); }

bool ZLevelValue::ParseDisplayText(const ZString& text, double& value) const {
  double decibels = 0.0;
  if (!ReadDecibelText(text, decibels)) return false;
  value = detail::DecibelsToGain(decibels);
  return true;
}

bool ZLevelParameter::ApplyGainFactor(double factor) {
  return detail::ApplyMagnitudeScale(*this, factor);
}

bool ZLevelParameter::ComputeGainRamp(int32_t count, double& start, double& step, double scale) {
  return detail::ComputeGainRampOf(*this, count, start, step, scale, &LevelIdentity);
}
