#include "modules/dynamics/ZRatioParameter.h"

#include <cmath>

#include "core/ZStringFormatter.h"
#include "core/ZStringScanner.h"

ZString ZSurgePressRatioValue::RatioText(double ratio, double unlimited) {
  if (std::fabs(ratio - unlimited) < 1e-10) return ZString("Infinity");
  if (ratio + 1e-10 >= 1.0)
    return ZStringFormatter(ZString("{0.2} : 1")).AppendDouble(ratio).GetOutput();
  return ZStringFormatter(ZString("1 : {0.2}")).AppendDouble(2.0 - ratio).GetOutput();
}

bool ZSurgePressRatioValue::ParseDisplayText(const ZString& text, double& value) const {
  ZStringScanner expansion(ZString("1 : {0}"), text);
  double number = 0.0;
  if (expansion.GetAvailable() == 1) {
    expansion.GetDouble(number);
    number = 2.0 - number;
  } else {
    number = text.ToNumber();
  }
  if (std::isnan(number)) return false;
  value = number;
  return true;
}
