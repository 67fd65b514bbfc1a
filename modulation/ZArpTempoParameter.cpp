#include "modulation/ZArpTempoParameter.h"

#include <algorithm>

ZBpmValue::ZBpmValue(const ZValueRef<double>& ref, double min, double max)
    : ZWithEndText(ref, min, max) {
  SetFormat(ZString("{0} bpm"));
}

bool ZBpmValue::SetFromSeconds(double seconds) {
  Set(60.0 / std::max(seconds, 1.0));
  Clamp();
  return true;
}
