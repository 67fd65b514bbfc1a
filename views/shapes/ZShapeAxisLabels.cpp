#include "views/shapes/ZShapeAxisLabels.h"

void FormatLabelTwoDecimals(ZString& out, ZGraphEditor&, double value) {
  out = ZString::FromDouble(value, 2);
}
