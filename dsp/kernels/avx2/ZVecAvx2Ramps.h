#pragma once

#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

// Linear ramps start + i·step in the lane scheme of the ramped kernels: the first eight lanes are
// start + k·step, each one fused multiply-add; each following group of eight adds 8·step (so
// rounding accumulates along the array); the remaining elements start again from start + m·step
// (m the elements done in whole blocks, one fused multiply-add) and add step once per element.
namespace detail::vec_avx2 {

template <typename T>
class RampLanes;

// A ramp in double precision, rounded to float lanes where it is used.
template <>
class RampLanes<double> {
 public:
  using Step = Wide;
  static constexpr int32_t kWidth = 8;
  RampLanes(double start, double step)
      : lo_(Fma(D4(_mm256_setr_pd(0.0, 1.0, 2.0, 3.0)), step, start)),
        hi_(Fma(D4(_mm256_setr_pd(4.0, 5.0, 6.0, 7.0)), step, start)), advance_(8.0 * step) {}
  F8 Floats() const { return ToFloat(lo_, hi_); }
  // f(lo, hi) on the two double vectors of the current lanes.
  template <typename F>
  auto Apply(F f) const {
    return f(lo_, hi_);
  }
  void Advance() {
    lo_ = lo_ + advance_;
    hi_ = hi_ + advance_;
  }

 private:
  D4 lo_, hi_;
  D4 advance_;
};

// A ramp in single precision.
template <>
class RampLanes<float> {
 public:
  using Step = Wide;
  static constexpr int32_t kWidth = 8;
  RampLanes(float start, float step)
      : lanes_(Fma(F8(_mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7)), step, start)),
        advance_(8.0f * step) {}
  F8 Floats() const { return lanes_; }
  void Advance() { lanes_ = lanes_ + advance_; }

 private:
  F8 lanes_;
  F8 advance_;
};

// A ramp in four double lanes, 16 elements per block.
class DoubleRampLanes {
 public:
  using Step = WideD;
  static constexpr int32_t kWidth = 4;
  static constexpr int32_t kBlock = 16;
  DoubleRampLanes(double start, double step)
      : lanes_(Fma(D4(_mm256_setr_pd(0.0, 1.0, 2.0, 3.0)), step, start)), advance_(4.0 * step) {}
  D4 Values() const { return lanes_; }
  void Advance() { lanes_ = lanes_ + advance_; }

 private:
  D4 lanes_;
  D4 advance_;
};

#include "dsp/kernels/wide/ZVecWideRamps.h"

}  // namespace detail::vec_avx2
