#pragma once
// ZSteppedValue: a double that stays on multiples of its step (0.01 unless the description's
// "step" says otherwise). Loading the step does not move the value; the next clamp snaps it.

#include "values/ZNumericValue.h"

class ZSteppedValue : public ZNumericValue {
 public:
  static constexpr double kDefaultStep = 0.01;

  using ZNumericValue::ZNumericValue;

  double GetStepSize() const noexcept { return step_; }
  // A step that is not positive and finite is ignored.
  void SetStepSize(double step) noexcept;

  // The numeric attributes, then "step".
  void Load(ZXMLItem& item) override;
  // Snaps to the nearest multiple of the step (halves up), then clamps into the range.
  void Clamp() override;

 private:
  double step_ = kDefaultStep;
  double reciprocal_ = 1.0 / kDefaultStep;
};
