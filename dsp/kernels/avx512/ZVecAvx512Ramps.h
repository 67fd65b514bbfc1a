#pragma once

#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

// Linear ramps start + i·step in the lane scheme of the ramped kernels: the first sixteen lanes
// are start + k·step, each one fused multiply-add; each following vector adds 16·step (so rounding
// accumulates along the array); the elements after the last whole vector start again from
// start + m·step (one fused multiply-add) and add step once per element.
namespace detail::vec_avx512 {

template <typename T>
class RampLanes;

// A ramp in double precision, rounded to float lanes where it is used.
template <>
class RampLanes<double> {
 public:
  RampLanes(double start, double step)
      : lo_(Fma(D8(_mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7)), step, start)),
        hi_(Fma(D8(_mm512_setr_pd(8, 9, 10, 11, 12, 13, 14, 15)), step, start)),
        advance_(16.0 * step) {}
  F16 Floats() const { return ToFloat(lo_, hi_); }
  void Advance() {
    lo_ = lo_ + advance_;
    hi_ = hi_ + advance_;
  }

 private:
  D8 lo_, hi_;
  D8 advance_;
};

// A ramp in single precision.
template <>
class RampLanes<float> {
 public:
  RampLanes(float start, float step)
      : lanes_(Fma(F16(_mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)), step,
                   start)),
        advance_(16.0f * step) {}
  F16 Floats() const { return lanes_; }
  void Advance() { lanes_ = lanes_ + advance_; }

 private:
  F16 lanes_;
  F16 advance_;
};

// Calls body(L, i, value) with the ramp's values as float lanes for whole vectors of sixteen
// elements and as a float for each element after them. Returns the value for element n,
// continued the same way (start for n <= 0).
template <typename T, typename Body>
T ForEachRampStep(int32_t n, T start, T step, Body&& body) {
  if (n <= 0) {
    return start;
  }
  const int32_t m = WholeSteps(n, 16);
  if (m > 0) {
    RampLanes<T> ramp(start, step);
    for (int32_t i = 0; i < m; i += 16) {
      body(Whole{}, i, ramp.Floats());
      ramp.Advance();
    }
  }
  T value = Fma(static_cast<T>(m), step, start);
  for (int32_t i = m; i < n; ++i) {
    body(One{}, i, static_cast<float>(value));
    value += step;
  }
  return value;
}

}  // namespace detail::vec_avx512
