#pragma once
// ZMultiParameterValue: the macro value of a multiparameter, 0..1, that the user, the host or a
// preset sets. Its step count copy follows the multiparameter's Step count (0 while stepped
// values are shown continuously); with three or more steps its normalised value snaps to the
// grid. Origin is where the value texts count from.
//
// Its texts, both the parameter's and its value object's, are the multiparameter's value texts
// (percent, bank names, the first target's units or a display format).

#include <atomic>
#include <cmath>
#include <cstdint>

#include "plugin/parameters/ZNumberParameters.h"

class ZMultiParameter;

// The value object: a number 0..1 whose texts the owning multiparameter makes and reads.
class ZMultiParameterNumber : public ZNumericValue {
 public:
  ZMultiParameterNumber() : ZNumericValue(ZValueRef<double>::Own(0.5), 0.0, 1.0) {}

  void SetMultiParameter(ZMultiParameter* owner) noexcept { owner_ = owner; }

 protected:
  ZString FormatValue(double value) const override;
  // Every text is taken: what it spells through the multiparameter's reading, clamped.
  bool ParseDisplayText(const ZString& text, double& value) const override;

 private:
  ZMultiParameter* owner_ = nullptr;
};

class ZMultiParameterValue : public ZNumberParameterT<ZMultiParameterNumber> {
 public:
  ZMultiParameterValue() = default;

  ZMultiParameter* GetMultiParameter() const noexcept { return owner_; }
  void SetMultiParameter(ZMultiParameter* owner) noexcept {
    owner_ = owner;
    GetValue().SetMultiParameter(owner);
  }
  int32_t GetStepCount() const override { return steps_.load(std::memory_order_relaxed); }
  void SetStepCount(int32_t steps) noexcept { steps_.store(steps, std::memory_order_relaxed); }
  double GetNormalized() const override { return Snap(ZNumberParameterT::GetNormalized()); }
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
