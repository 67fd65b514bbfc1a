#pragma once
// The 64- and 16-bit twins of ZIntValue: the same numeric value in their own width. Typed
// digits saturate at the width's limits before the range clamp.

#include <cstdint>

#include "values/ZNumericValue.h"

class ZInt64Value : public ZNumericValueT<int64_t> {
 public:
  using ZNumericValueT::ZNumericValueT;
};

class ZInt16Value : public ZNumericValueT<int16_t> {
 public:
  using ZNumericValueT::ZNumericValueT;
};
