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
  using Step = Whole;
  static constexpr int32_t kWidth = 16;
  RampLanes(double start, double step)
      : lo_(Fma(D8(_mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7)), step, start)),
        hi_(Fma(D8(_mm512_setr_pd(8, 9, 10, 11, 12, 13, 14, 15)), step, start)),
        advance_(16.0 * step) {}
  F16 Floats() const { return ToFloat(lo_, hi_); }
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
  D8 lo_, hi_;
  D8 advance_;
};

// A ramp in single precision.
template <>
class RampLanes<float> {
 public:
  using Step = Whole;
  static constexpr int32_t kWidth = 16;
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

// A ramp in eight double lanes, 32 elements per block.
class DoubleRampLanes {
 public:
  using Step = Whole;
  static constexpr int32_t kWidth = 8;
  static constexpr int32_t kBlock = 32;
  DoubleRampLanes(double start, double step)
      : lanes_(Fma(D8(_mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7)), step, start)), advance_(8.0 * step) {}
  D8 Values() const { return lanes_; }
  void Advance() { lanes_ = lanes_ + advance_; }

 private:
  D8 lanes_;
  D8 advance_;
};

#include "dsp/kernels/wide/ZVecWideRamps.h"

}  // namespace detail::vec_avx512
