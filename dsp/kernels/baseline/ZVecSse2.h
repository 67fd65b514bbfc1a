#pragma once

// Lane types of the baseline bodies. A kernel's formula is written once as a generic lambda
// and evaluated on four lanes (F4, D4) for the groups and on plain float or double for the
// one-at-a-time remainder; both use the same IEEE operations in the same order, so the groups
// and the remainder give identical results unless a kernel says otherwise.
//
// Only baseline sources may include this header: its inline functions are compiled for SSE2,
// and a copy compiled for a wider level could be picked by the linker for baseline callers.
#if defined(__AVX__)
#error "baseline/ sources must be compiled with the baseline flags only"
#endif

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace detail::vec_baseline {

struct M4 {  // a lane mask of four floats: all ones where true
  __m128 v;
};

struct F4 {
  __m128 v;
  F4() = default;
  F4(__m128 x) : v(x) {}                  // NOLINT: lane vectors convert freely
  F4(float x) : v(_mm_set1_ps(x)) {}      // NOLINT: scalars broadcast to every lane
};

inline F4 operator+(F4 a, F4 b) { return _mm_add_ps(a.v, b.v); }
inline F4 operator-(F4 a, F4 b) { return _mm_sub_ps(a.v, b.v); }
inline F4 operator*(F4 a, F4 b) { return _mm_mul_ps(a.v, b.v); }
inline F4 operator/(F4 a, F4 b) { return _mm_div_ps(a.v, b.v); }
inline F4 operator-(F4 a) { return _mm_xor_ps(a.v, _mm_set1_ps(-0.0f)); }
inline M4 operator<(F4 a, F4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline M4 operator>(F4 a, F4 b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline M4 operator<=(F4 a, F4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline M4 operator>=(F4 a, F4 b) { return {_mm_cmpge_ps(a.v, b.v)}; }
inline M4 operator&&(M4 a, M4 b) { return {_mm_and_ps(a.v, b.v)}; }

inline F4 Select(M4 m, F4 a, F4 b) {
  return _mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v));
}
inline float Select(bool m, float a, float b) { return m ? a : b; }

// a where a < b, else b (so b where either is not a number), as MINPS.
inline F4 Min(F4 a, F4 b) { return _mm_min_ps(a.v, b.v); }
inline float Min(float a, float b) { return a < b ? a : b; }
// a where a > b, else b, as MAXPS.
inline F4 Max(F4 a, F4 b) { return _mm_max_ps(a.v, b.v); }
inline float Max(float a, float b) { return a > b ? a : b; }

// a·b + c. SSE2 has no fused step: the product is rounded before the sum, so a formula shared
// with the wide builds keeps the baseline's two roundings here.
inline F4 Fma(F4 a, F4 b, F4 c) { return a * b + c; }
inline float Fma(float a, float b, float c) { return a * b + c; }

inline F4 ToggleSign(F4 a) { return -a; }
inline float ToggleSign(float a) {
  return std::bit_cast<float>(std::bit_cast<uint32_t>(a) ^ 0x80000000u);
}
inline F4 Abs(F4 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a.v); }
inline float Abs(float a) { return std::fabs(a); }
// The correctly rounded root, as std::sqrt on float gives it, without the library's errno path.
inline F4 Sqrt(F4 a) { return _mm_sqrt_ps(a.v); }
inline float Sqrt(float a) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(a))); }
inline F4 RsqrtEstimate(F4 a) { return _mm_rsqrt_ps(a.v); }
inline float RsqrtEstimate(float a) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(a))); }

// n/d as the processor's reciprocal estimate r refined by one Newton step: q = n·r, then
// q + (n - d·q)·r. Lanes and the scalar form use the same estimate instruction.
inline F4 DivideRefined(F4 n, F4 d) {
  const F4 r = _mm_rcp_ps(d.v);
  const F4 q = n * r;
  return q + (n - d * q) * r;
}
inline float DivideRefined(float n, float d) {
  const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
  const float q = n * r;
  return q + (n - d * q) * r;
}

// floor without SSE4.1: truncate the values that have a fraction (|x| < 2^23), keeping the
// sign so that -0 stays -0, then step down where truncation went up.
inline F4 Floor(F4 x) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 small = _mm_cmplt_ps(Abs(x).v, _mm_set1_ps(8388608.0f));
  __m128 t = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(x.v)), _mm_and_ps(x.v, sign));
  t = _mm_or_ps(_mm_and_ps(small, t), _mm_andnot_ps(small, x.v));
  const __m128 down = _mm_and_ps(_mm_cmpgt_ps(t, x.v), _mm_set1_ps(1.0f));
  return _mm_sub_ps(t, down);
}
inline float Floor(float x) { return std::floor(x); }

// Four doubles as two SSE2 registers.
struct D4 {
  __m128d lo, hi;
  D4() = default;
  D4(__m128d l, __m128d h) : lo(l), hi(h) {}
  D4(double x) : lo(_mm_set1_pd(x)), hi(_mm_set1_pd(x)) {}  // NOLINT: broadcast
};

inline D4 operator+(D4 a, D4 b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
inline D4 operator-(D4 a, D4 b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
inline D4 operator*(D4 a, D4 b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
inline D4 operator/(D4 a, D4 b) { return {_mm_div_pd(a.lo, b.lo), _mm_div_pd(a.hi, b.hi)}; }

inline D4 Min(D4 a, D4 b) { return {_mm_min_pd(a.lo, b.lo), _mm_min_pd(a.hi, b.hi)}; }
inline double Min(double a, double b) { return a < b ? a : b; }
inline D4 Max(D4 a, D4 b) { return {_mm_max_pd(a.lo, b.lo), _mm_max_pd(a.hi, b.hi)}; }
inline double Max(double a, double b) { return a > b ? a : b; }
inline D4 Sqrt(D4 a) { return {_mm_sqrt_pd(a.lo), _mm_sqrt_pd(a.hi)}; }
inline double Sqrt(double a) { return std::sqrt(a); }

// SSE2 has no double rounding instruction; the library's floor is exact and cheap enough here.
inline D4 Floor(D4 x) {
  alignas(16) double v[4];
  _mm_store_pd(v, x.lo);
  _mm_store_pd(v + 2, x.hi);
  return {_mm_set_pd(std::floor(v[1]), std::floor(v[0])),
          _mm_set_pd(std::floor(v[3]), std::floor(v[2]))};
}
inline double Floor(double x) { return std::floor(x); }

inline F4 ToFloat(D4 a) { return _mm_movelh_ps(_mm_cvtpd_ps(a.lo), _mm_cvtpd_ps(a.hi)); }
inline float ToFloat(double a) { return static_cast<float>(a); }
inline D4 ToDouble(F4 a) { return {_mm_cvtps_pd(a.v), _mm_cvtps_pd(_mm_movehl_ps(a.v, a.v))}; }
inline double ToDouble(float a) { return a; }

// Loads and stores of one four-lane group (unaligned) ...
struct Group {
  using F = F4;
  static constexpr int32_t kWidth = 4;
  static F4 Load(const float* p) { return _mm_loadu_ps(p); }
  static D4 Load(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
  static void Store(float* p, F4 v) { _mm_storeu_ps(p, v.v); }
  static void Store(double* p, D4 v) {
    _mm_storeu_pd(p, v.lo);
    _mm_storeu_pd(p + 2, v.hi);
  }
};

// ... and of one element of the remainder.
struct One {
  using F = float;
  static constexpr int32_t kWidth = 1;
  static float Load(const float* p) { return *p; }
  static double Load(const double* p) { return *p; }
  static void Store(float* p, float v) { *p = v; }
  static void Store(double* p, double v) { *p = v; }
};

// Runs body(Group{}, i) for each four-lane group from element 0 upwards, then body(One{}, i)
// for the remaining elements. Each group is read before it is written, so in place is safe.
template <typename Body>
inline void ForEachLane(int32_t n, Body&& body) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    body(Group{}, i);
  }
  for (; i < n; ++i) {
    body(One{}, i);
  }
}

// The blocked scheme of the bodies shared with the wide builds: here the same groups of four.
template <int32_t kBlock, typename Body>
inline void ForEachBlock(int32_t n, Body&& body) {
  ForEachLane(n, body);
}

// How many elements ForEachBlock<kBlock> may read ahead of those it has written: none, each group
// reads just the elements it then writes.
template <int32_t kBlock>
inline constexpr int32_t kBlockReadAhead = 0;

// True for the four-lane groups, false for the one-at-a-time remainder.
template <typename L>
inline constexpr bool kLanes = L::kWidth > 1;

// The number of elements handled in whole steps of `step` elements.
inline int32_t WholeSteps(int32_t n, int32_t step) { return n - n % step; }

}  // namespace detail::vec_baseline
