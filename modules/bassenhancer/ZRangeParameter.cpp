#include "modules/bassenhancer/ZRangeParameter.h"

#include <cmath>

#include "core/ZValueTexts.h"

namespace {

// ln 1000, ln 20 and ln 200: the wide range's three decades over the plain range's one.
constexpr double kRangeLn1000 = 6.907755278982137;
constexpr double kRangeLn20 = 2.995732273553991;
constexpr double kRangeLn200 = 5.298317366548036;

}  // namespace

double ZRangeValue::EffectiveFrequency(double value, bool wideRange) {
  if (!wideRange) return value;
  return std::exp((std::log(value) * kRangeLn1000 - kRangeLn20 * kRangeLn1000) /
                      (kRangeLn200 - kRangeLn20) +
                  kRangeLn20);
}

ZString ZRangeValue::ValueToDisplayText() const {
  if (!IsWideRange()) return ZLogValue::ValueToDisplayText();
  return FormatFrequency(EffectiveFrequency(Get(), true));
}

ZString ZRangeValue::NormalizedToDisplayText(double n) const {
  if (!IsWideRange()) return ZLogValue::NormalizedToDisplayText(n);
  return FormatFrequency(20.0 * std::pow(1000.0, n));
}

bool ZRangeValue::ReadDisplayText(const ZString& text, double& normalized) const {
  if (!IsWideRange()) return ZLogValue::ReadDisplayText(text, normalized);
  const double hertz = ParseFrequencyText(text);
  if (!(hertz > 0.0)) return false;
  normalized = 0.14476482730108395 * std::log(hertz) - 0.4336766652213271;
  return true;
}
