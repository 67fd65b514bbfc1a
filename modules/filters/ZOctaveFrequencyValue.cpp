#include "modules/filters/ZOctaveFrequencyValue.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueTexts.h"

ZOctaveFrequencyValue::ZOctaveFrequencyValue(const ZValueRef<double>& ref, double min, double max)
    : ZNumericValue(ref, min, max) {
  SetFormat(ZString("{+0.02} oct"));
}

ZString ZOctaveFrequencyValue::FormatValue(double octaves) const {
  if (!ShowsHertz()) return ZNumericValue::FormatValue(octaves);
  return FormatFrequency(440.0 * std::exp(octaves * 0.6931471805599453));
}

bool ZOctaveFrequencyValue::ParseDisplayText(const ZString& text, double& octaves) const {
  if (!ShowsHertz()) return ZNumericValue::ParseDisplayText(text, octaves);
  const double hertz = text.ToNumber();
  if (!(hertz > 0.0)) {
    octaves = GetMin();
    return true;
  }
  const double o = std::log(hertz * 0.0022727272727272726) * 1.4426950408889634;
  octaves = std::clamp(o, GetMin(), GetMax());
  return true;
}
