#pragma once

#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

// Lanes start + step·{first, first + 1, first + 2, first + 3}, in double and in float.
inline D4 RampLanes(double start, double step, double first) {
  return {_mm_set_pd(start + step * (first + 1.0), start + step * first),
          _mm_set_pd(start + step * (first + 3.0), start + step * (first + 2.0))};
}
inline F4 RampLanes(float start, float step, float first) {
  return _mm_set_ps(start + step * (first + 3.0f), start + step * (first + 2.0f),
                    start + step * (first + 1.0f), start + step * first);
}

// A ramp start + i·step in the lane scheme of the ramped kernels: steps of kGroups four-lane
// groups whose lanes start at start + step·j and advance by step times the elements per step;
// the remaining elements start again from start + m·step (m elements done in groups) and add
// step once per element. T (double or float) is the precision of the ramp.
template <int32_t kGroups, typename T>
class Ramp {
 public:
  using Lanes = decltype(RampLanes(T(0), T(0), T(0)));
  static constexpr int32_t kElements = 4 * kGroups;

  Ramp(T start, T step) : start_(start), step_(step), advance_(step * T(kElements)) {
    for (int32_t g = 0; g < kGroups; ++g) {
      lanes_[g] = RampLanes(start, step, T(4 * g));
    }
  }

  const Lanes& Group(int32_t g) const { return lanes_[g]; }
  void Advance() {
    for (Lanes& lanes : lanes_) {
      lanes = lanes + advance_;
    }
  }
  // The value at element m, where the one-at-a-time remainder starts.
  T At(int32_t m) const { return start_ + step_ * T(m); }
  T Step() const { return step_; }

 private:
  T start_;
  T step_;
  Lanes advance_;
  Lanes lanes_[kGroups];
};

// Calls body(Group{}, i, lanes) for the grouped elements and body(One{}, i, value) for the rest,
// with the ramp's values; returns the value for element n, continued the same way (start for
// n <= 0).
template <int32_t kGroups, typename T, typename Body>
T ForEachRampLane(int32_t n, T start, T step, Body&& body) {
  if (n <= 0) {
    return start;
  }
  Ramp<kGroups, T> ramp(start, step);
  const int32_t m = WholeSteps(n, ramp.kElements);
  for (int32_t i = 0; i < m; i += ramp.kElements) {
    for (int32_t g = 0; g < kGroups; ++g) {
      body(Group{}, i + 4 * g, ramp.Group(g));
    }
    ramp.Advance();
  }
  T value = ramp.At(m);
  for (int32_t i = m; i < n; ++i) {
    body(One{}, i, value);
    value += step;
  }
  return value;
}

}  // namespace detail::vec_baseline
