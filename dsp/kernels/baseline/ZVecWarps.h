#pragma once

#include <cmath>

#include "dsp/kernels/baseline/ZVecSse2.h"
#include "dsp/kernels/baseline/ZVecTableRead.h"

// The steps of the shape operators: position warps steered by a control value, and the table
// reading chosen by the operators' cubic flag. Every step runs whole groups of four and then the
// remaining elements one at a time; the groups divide by the refined reciprocal estimate, the
// remainder exactly, and both evaluate the single-precision exp2, exp, pow, sin and floor per
// element.
namespace detail::vec_baseline {

// The control value of element i of a run that starts index elements into the control array;
// only the low five bits of the shift count.
inline float ControlAt(const float* ctl, int32_t index, int32_t shift) {
  return ctl[static_cast<uint32_t>(index) >> (static_cast<uint32_t>(shift) & 31u)];
}

// Runs body(i, grouped) for i in 0..n, grouped while i lies in a whole group of four.
template <typename Body>
void ForEachElement(int32_t n, Body&& body) {
  const int32_t m = n > 0 ? WholeSteps(n, 4) : 0;
  for (int32_t i = 0; i < n; ++i) {
    body(i, i < m);
  }
}

inline float Divide(float n, float d, bool grouped) {
  return grouped ? DivideRefined(n, d) : n / d;
}

// s = 0.98·p + 0.01; 0.5·x/s up to s, else 0.5·(x - s)/(1 - s) + 0.5 with 1 - s as 0.99 - 0.98·p.
inline float SkewOf(float x, float p, bool grouped) {
  const float s = 0.98f * p + 0.01f;
  return x <= s ? Divide(0.5f * x, s, grouped)
                : Divide(0.5f * (x - s), 0.99f - 0.98f * p, grouped) + 0.5f;
}

// At p ≥ 0.5 x^(2^(6p - 3)); below, max(1 - (1 - x)^(2^(3 - 6p)), 0).
inline float ExpBendOf(float x, float p) {
  if (p >= 0.5f) {
    return std::pow(x, std::exp2(6.0f * p - 3.0f));
  }
  return Max(1.0f - std::pow(1.0f - x, std::exp2(3.0f - 6.0f * p)), 0.0f);
}

// A power bend around 0.5 with e = exp(8p - 4): 0.5·(2x)^e up to 0.5, else
// min(1 - 0.5·(2 - 2x)^e, 1).
inline float PowerBendOf(float x, float p) {
  const float e = std::exp(8.0f * p - 4.0f);
  return x <= 0.5f ? 0.5f * std::pow(2.0f * x, e)
                   : Min(1.0f - 0.5f * std::pow(2.0f - 2.0f * x, e), 1.0f);
}

inline float MirrorOf(float x) { return std::fabs(2.0f * x - 1.0f); }

// The exponential bend of the mirrored position, limited to 1 above and 0 below.
inline float MirrorExpBendOf(float x, float p) {
  const float a = MirrorOf(x);
  if (p >= 0.5f) {
    return Min(std::pow(a, std::exp2(6.0f * p - 3.0f)), 1.0f);
  }
  return Max(1.0f - std::pow(1.0f - a, std::exp2(3.0f - 6.0f * p)), 0.0f);
}

// floor(x·a)/a on a grid of a = 100·p² + 2 steps per period.
inline float QuantizeOf(float x, float p, bool grouped) {
  const float a = 100.0f * (p * p) + 2.0f;
  return Divide(std::floor(x * a), a, grouped);
}

// y raised to k = 2^((2p - 1)·4.321928) (20^(2p - 1)), keeping its sign.
inline float SignedPowerOf(float y, float p) {
  const float k = std::exp2((2.0f * p - 1.0f) * 4.321928f);
  return y >= 0.0f ? std::pow(y, k) : -std::pow(-y, k);
}

// out[i] = warp(in[i], p, grouped) with p the control value of element index + i.
template <typename Formula>
void WarpStep(float* out, const float* in, const float* ctl, int32_t index, int32_t shift,
              int32_t n, Formula warp) {
  ForEachElement(n, [&](int32_t i, bool grouped) {
    out[i] = warp(in[i], ControlAt(ctl, index + i, shift), grouped);
  });
}

// out[i] = x + p (no wrapping), element index + i reading the control.
inline void WarpSum(float* out, const float* in, const float* ctl, int32_t index, int32_t shift,
                    int32_t n) {
  WarpStep(out, in, ctl, index, shift, n, [](float x, float p, bool) { return x + p; });
}

// Reads the table at the positions x into out (x may be out): linear or cubic by the flag, with
// the grouped and one-at-a-time index rules.
inline void ReadTable(const float* table, float* out, const float* x, int32_t n, bool cubic) {
  if (cubic) {
    ReadPositions(out, x, n, [=](float v) { return ReadCubicGrouped(table, v); },
                  [=](float v) { return ReadCubicOne(table, v); });
  } else {
    ReadPositions(out, x, n, [=](float v) { return ReadLinearGrouped(table, v); },
                  [=](float v) { return ReadLinearOne(table, v); });
  }
}

}  // namespace detail::vec_baseline
