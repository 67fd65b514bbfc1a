#pragma once
// ZMultiParameterValue: the macro value of a multiparameter, 0..1, that the user, the host or a
// preset sets. Its step count copy follows the multiparameter's Step count (0 while stepped
// values are shown continuously); with three or more steps its normalised value snaps to the
// grid. Origin is where the value texts count from.

#include <atomic>
#include <cmath>
#include <cstdint>

#include "plugin/parameters/ZNumberParameters.h"

class ZMultiParameter;

class ZMultiParameterValue : public ZNumberParameter {
 public:
  ZMultiParameterValue() : ZNumberParameter(ZValueRef<double>::Own(0.5), 0.0, 1.0) {}

  ZMultiParameter* GetMultiParameter() const noexcept { return owner_; }
  void SetMultiParameter(ZMultiParameter* owner) noexcept { owner_ = owner; }
  int32_t GetStepCount() const override { return steps_.load(std::memory_order_relaxed); }
  void SetStepCount(int32_t steps) noexcept { steps_.store(steps, std::memory_order_relaxed); }
  double GetNormalized() const override { return Snap(ZNumberParameter::GetNormalized()); }
  double GetOrigin() const noexcept { return origin_; }
  void SetOrigin(double origin) noexcept { origin_ = origin; }

  // Sets the stored and the processing value (clamped into the range) with the changed marks;
  // no notification.
  void Assign(double value) noexcept {
    const double v = std::fmin(std::fmax(value, GetValue().GetMin()), GetValue().GetMax());
    GetValue().Set(v);
    SetProcessing(v);
  }
  // The current (processing) value.
  double Current() const noexcept { return GetProcessing(); }

  // n rounded to the grid of the step count when it has three or more steps.
  double Snap(double n) const noexcept {
    const int32_t s = GetStepCount();
    return s >= 3 ? std::nearbyint(n * (s - 1)) / (s - 1) : n;
  }

 private:
  ZMultiParameter* owner_ = nullptr;
  std::atomic<int32_t> steps_{1};
  double origin_ = 0.0;
};
