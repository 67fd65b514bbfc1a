#include "values/ZInt8Value.h"

#include <algorithm>

ZInt8Value::ZInt8Value(const ZValueRef<int8_t>& holder, int8_t min, int8_t max)
    : ZNumericValueT<int8_t>(holder, min, max) {
  const int32_t span = int32_t{max} - min;
  const auto step = static_cast<int8_t>(std::max<int32_t>(1, static_cast<int32_t>(span * 0.00025)));
  SetIncrements(step, static_cast<int8_t>(10 * step));
  fewSteps_ = span < 33;
}
