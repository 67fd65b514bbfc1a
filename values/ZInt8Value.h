#pragma once
// ZInt8Value: a signed byte edited as a value, for switch-like buttons over a flag of their
// owner (a multiparameter's lock, the plug-in's bypass). Steps are 1 (big step 10) for any
// byte range; a range narrower than 33 counts as having few steps.

#include <cstdint>

#include "values/ZNumericValue.h"

class ZInt8Value : public ZNumericValueT<int8_t> {
 public:
  // holder: the byte to work on, or the value's own byte. The byte is clamped into
  // [min, max]; moving it marks the value changed.
  ZInt8Value(const ZValueRef<int8_t>& holder, int8_t min, int8_t max);

  bool HasFewSteps() const noexcept { return fewSteps_; }

 private:
  bool fewSteps_ = false;
};
