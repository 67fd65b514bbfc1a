#include "modules/dynamics/ZRatioParameter.h"

#include <cmath>

bool ZSurgePressRatioValue::ParseDisplayText(const ZString& text, double& value) const {
  const double number = ParseRatioText(text, GetMax());
  if (std::isnan(number)) return false;
  value = number;
  return true;
}
