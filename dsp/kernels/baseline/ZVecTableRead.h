#pragma once

#include "dsp/kernels/baseline/ZVecSse2.h"

// Reading an 8192-point shape table at a position x (one period = 0 to 1). The table has guard
// points at -1, 8192 and 8193 that its owner keeps current. Two index rules: in groups of four,
// v = 8192·x in single precision and every point index wraps modulo 8192; in the one-at-a-time
// remainder, v is in double precision, only the base index is reduced modulo 8192 and the
// neighbours come from the guard points. Both rules keep every read inside the table and its
// guards for any position: negative, huge or not a number (conversions that overflow give the
// processor's integer indefinite value, which the index mask folds into the table).
namespace detail::vec_baseline {

inline constexpr int32_t kTablePoints = 8192;
inline constexpr int32_t kTableMask = kTablePoints - 1;

// Truncation toward zero as the processor does it, without undefined behaviour on overflow.
inline int32_t TruncToInt32(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t TruncToInt32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
inline int64_t TruncToInt64(double v) { return _mm_cvttsd_si64(_mm_set_sd(v)); }

// Point k + offset wrapped into the table; unsigned, so the indefinite value cannot overflow.
inline int32_t Wrap(int32_t k, uint32_t offset) {
  return static_cast<int32_t>((static_cast<uint32_t>(k) + offset) & kTableMask);
}

inline float Lerp(float a, float b, float f) { return a + (b - a) * f; }

// Catmull-Rom through ym1, y0, y1, y2 at t in 0..1: ((c3·t + c2)·t + c1)·t + y0, with the
// coefficients in the evaluation order the wider builds share.
inline float CatmullRom(float ym1, float y0, float y1, float y2, float t) {
  const float c1 = 0.5f * (y1 - ym1);
  const float c2 = (2.0f * y1 + ym1) - 0.5f * (5.0f * y0 + y2);
  const float c3 = 0.5f * (3.0f * (y0 - y1) - ym1 + y2);
  return ((c3 * t + c2) * t + c1) * t + y0;
}

inline float ReadLinearGrouped(const float* table, float x) {
  const float v = 8192.0f * x;
  const int32_t k = TruncToInt32(v);
  const float f = v - static_cast<float>(k);
  return Lerp(table[Wrap(k, 0)], table[Wrap(k, 1)], f);
}

inline float ReadLinearOne(const float* table, float x) {
  const double v = 8192.0 * static_cast<double>(x);
  const int32_t k = TruncToInt32(v);
  const float f = static_cast<float>(v - k);
  const int32_t idx = k & kTableMask;
  return Lerp(table[idx], table[idx + 1], f);
}

inline float ReadCubicGrouped(const float* table, float x) {
  const float v = x * 8192.0f;
  const int32_t k = TruncToInt32(v);
  const float t = v - static_cast<float>(k);
  return CatmullRom(table[Wrap(k, ~0u)], table[Wrap(k, 0)], table[Wrap(k, 1)], table[Wrap(k, 2)],
                    t);
}

inline float ReadCubicOne(const float* table, float x) {
  const double v = static_cast<double>(x) * 8192.0;
  const int32_t k = TruncToInt32(v);
  const float t = static_cast<float>(v - k);
  const int32_t idx = k & kTableMask;
  return CatmullRom(table[idx - 1], table[idx], table[idx + 1], table[idx + 2], t);
}

// Reads the table at positions x[0..n) into out (float or double): the elements of whole groups
// of four by the grouped rule, the rest by the one-at-a-time rule.
template <typename Out, typename Grouped, typename One>
void ReadPositions(Out* out, const float* x, int32_t n, Grouped grouped, One one) {
  const int32_t m = n > 0 ? WholeSteps(n, 4) : 0;
  for (int32_t i = 0; i < m; ++i) {
    out[i] = grouped(x[i]);
  }
  for (int32_t i = m; i < n; ++i) {
    out[i] = one(x[i]);
  }
}

}  // namespace detail::vec_baseline
