#pragma once

#include "dsp/kernels/avx2/ZVecAvx2.h"

#include <immintrin.h>

#include <bit>
#include <cstdint>

// Lane types of the AVX2 bodies. A kernel's formula is written once as a generic lambda and
// evaluated on eight lanes (F8), on four lanes (F4, the one 4-lane group after the 8-lane groups)
// and on plain float for the one-at-a-time remainder. Every multiply-add of a formula is one
// fused step (Fma) in the lanes and in the remainder alike; lane divisions use the reciprocal
// estimate refined once (Quotient), the remainder divides exactly.
//
// Only avx2/ sources may include this header: its inline functions are compiled for AVX2, and a
// copy of them linked into a baseline caller could run on a processor without AVX2. For the same
// reason the avx2/ sources call the C library's functions rather than inline templates that a
// baseline source may also instantiate.
namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecWideScalars.h"

// --- Eight and four float lanes, their masks and integer lanes ---------------------------------

struct M8 {  // all ones where true
  __m256 v;
};
struct M4 {
  __m128 v;
};

struct I8 {
  __m256i v;
};
struct I4 {
  __m128i v;
};

struct F8 {
  __m256 v;
  F8() = default;
  F8(__m256 x) : v(x) {}               // NOLINT: lane vectors convert freely
  F8(float x) : v(_mm256_set1_ps(x)) {}  // NOLINT: scalars broadcast to every lane
};

struct F4 {
  __m128 v;
  F4() = default;
  F4(__m128 x) : v(x) {}            // NOLINT
  F4(float x) : v(_mm_set1_ps(x)) {}  // NOLINT
};

inline F8 operator+(F8 a, F8 b) { return _mm256_add_ps(a.v, b.v); }
inline F8 operator-(F8 a, F8 b) { return _mm256_sub_ps(a.v, b.v); }
inline F8 operator*(F8 a, F8 b) { return _mm256_mul_ps(a.v, b.v); }
inline F8 operator/(F8 a, F8 b) { return _mm256_div_ps(a.v, b.v); }
inline M8 operator<(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline M8 operator<=(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
inline M8 operator>(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline M8 operator>=(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline M8 operator!(M8 a) { return {_mm256_xor_ps(a.v, _mm256_castsi256_ps(_mm256_set1_epi32(-1)))}; }

inline F4 operator+(F4 a, F4 b) { return _mm_add_ps(a.v, b.v); }
inline F4 operator-(F4 a, F4 b) { return _mm_sub_ps(a.v, b.v); }
inline F4 operator*(F4 a, F4 b) { return _mm_mul_ps(a.v, b.v); }
inline F4 operator/(F4 a, F4 b) { return _mm_div_ps(a.v, b.v); }
inline M4 operator<(F4 a, F4 b) { return {_mm_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline M4 operator<=(F4 a, F4 b) { return {_mm_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
inline M4 operator>(F4 a, F4 b) { return {_mm_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline M4 operator>=(F4 a, F4 b) { return {_mm_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline M4 operator!(M4 a) { return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))}; }

inline F8 Select(M8 m, F8 a, F8 b) { return _mm256_blendv_ps(b.v, a.v, m.v); }
inline F4 Select(M4 m, F4 a, F4 b) { return _mm_blendv_ps(b.v, a.v, m.v); }

// The largest of eight signed integer lanes.
inline int32_t LargestLane(__m256i v) {
  __m128i half = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  half = _mm_max_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
  half = _mm_max_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(half);
}

// a·b + c with one rounding, and c - a·b likewise.
inline F8 Fma(F8 a, F8 b, F8 c) { return _mm256_fmadd_ps(a.v, b.v, c.v); }
inline F4 Fma(F4 a, F4 b, F4 c) { return _mm_fmadd_ps(a.v, b.v, c.v); }
inline F8 Fnma(F8 a, F8 b, F8 c) { return _mm256_fnmadd_ps(a.v, b.v, c.v); }
inline F4 Fnma(F4 a, F4 b, F4 c) { return _mm_fnmadd_ps(a.v, b.v, c.v); }

// a where a < b, else b (so b where either is not a number), as MINPS; Max likewise.
inline F8 Min(F8 a, F8 b) { return _mm256_min_ps(a.v, b.v); }
inline F4 Min(F4 a, F4 b) { return _mm_min_ps(a.v, b.v); }
inline F8 Max(F8 a, F8 b) { return _mm256_max_ps(a.v, b.v); }
inline F4 Max(F4 a, F4 b) { return _mm_max_ps(a.v, b.v); }

inline F8 Abs(F8 a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.v); }
inline F4 Abs(F4 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a.v); }
inline F8 ToggleSign(F8 a) { return _mm256_xor_ps(a.v, _mm256_set1_ps(-0.0f)); }
inline F4 ToggleSign(F4 a) { return _mm_xor_ps(a.v, _mm_set1_ps(-0.0f)); }
inline F8 Floor(F8 a) { return _mm256_floor_ps(a.v); }
inline F4 Floor(F4 a) { return _mm_floor_ps(a.v); }
// Nearest integer, ties to even.
inline F8 Rint(F8 a) { return _mm256_round_ps(a.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline F4 Rint(F4 a) { return _mm_round_ps(a.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

// n/d: in lanes the reciprocal estimate r refined by one Newton step, q = n·r, then
// q + r·(n - d·q) with fused steps; in the remainder the exact quotient.
inline F8 Quotient(F8 n, F8 d) {
  const __m256 r = _mm256_rcp_ps(d.v);
  const __m256 q = _mm256_mul_ps(n.v, r);
  return _mm256_fmadd_ps(r, _mm256_fnmadd_ps(d.v, q, n.v), q);
}
// The processor's reciprocal-square-root estimate.
inline F8 RsqrtEstimate(F8 a) { return _mm256_rsqrt_ps(a.v); }
// The correctly rounded root.
inline F8 Sqrt(F8 a) { return _mm256_sqrt_ps(a.v); }

inline F4 Quotient(F4 n, F4 d) {
  const __m128 r = _mm_rcp_ps(d.v);
  const __m128 q = _mm_mul_ps(n.v, r);
  return _mm_fmadd_ps(r, _mm_fnmadd_ps(d.v, q, n.v), q);
}


inline I8 operator+(I8 a, I8 b) { return {_mm256_add_epi32(a.v, b.v)}; }
inline I4 operator+(I4 a, I4 b) { return {_mm_add_epi32(a.v, b.v)}; }
inline I8 operator&(I8 a, int32_t b) { return {_mm256_and_si256(a.v, _mm256_set1_epi32(b))}; }
inline I4 operator&(I4 a, int32_t b) { return {_mm_and_si128(a.v, _mm_set1_epi32(b))}; }
inline I8 operator+(I8 a, int32_t b) { return {_mm256_add_epi32(a.v, _mm256_set1_epi32(b))}; }
inline I4 operator+(I4 a, int32_t b) { return {_mm_add_epi32(a.v, _mm_set1_epi32(b))}; }

// Truncation toward zero, as the processor converts (out of range: the integer indefinite value).
inline I8 TruncToInt(F8 a) { return {_mm256_cvttps_epi32(a.v)}; }
inline I4 TruncToInt(F4 a) { return {_mm_cvttps_epi32(a.v)}; }
inline F8 ToFloat(I8 a) { return _mm256_cvtepi32_ps(a.v); }
inline F4 ToFloat(I4 a) { return _mm_cvtepi32_ps(a.v); }

// Each index clamped to [lo, hi].
inline I8 ClampIndex(I8 k, int32_t lo, int32_t hi) {
  return {_mm256_min_epi32(_mm256_max_epi32(k.v, _mm256_set1_epi32(lo)), _mm256_set1_epi32(hi))};
}
inline I4 ClampIndex(I4 k, int32_t lo, int32_t hi) {
  return {_mm_min_epi32(_mm_max_epi32(k.v, _mm_set1_epi32(lo)), _mm_set1_epi32(hi))};
}

// Eight or four table points at the given indices (every index inside the table).
inline F8 Gather(const float* base, I8 index) { return _mm256_i32gather_ps(base, index.v, 4); }
inline F4 Gather(const float* base, I4 index) { return _mm_i32gather_ps(base, index.v, 4); }

// --- Four double lanes --------------------------------------------------------------------------

struct D4 {
  __m256d v;
  D4() = default;
  D4(__m256d x) : v(x) {}                 // NOLINT
  D4(double x) : v(_mm256_set1_pd(x)) {}  // NOLINT
};
inline D4 operator+(D4 a, D4 b) { return _mm256_add_pd(a.v, b.v); }
inline D4 operator-(D4 a, D4 b) { return _mm256_sub_pd(a.v, b.v); }
inline D4 operator*(D4 a, D4 b) { return _mm256_mul_pd(a.v, b.v); }
inline D4 operator/(D4 a, D4 b) { return _mm256_div_pd(a.v, b.v); }
inline D4 Sqrt(D4 a) { return _mm256_sqrt_pd(a.v); }
struct MD4 {  // all ones where true
  __m256d v;
};
inline MD4 operator<(D4 a, D4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline D4 Select(MD4 m, D4 a, D4 b) { return _mm256_blendv_pd(b.v, a.v, m.v); }
inline D4 Min(D4 a, D4 b) { return _mm256_min_pd(a.v, b.v); }
inline D4 Max(D4 a, D4 b) { return _mm256_max_pd(a.v, b.v); }
inline D4 Floor(D4 a) { return _mm256_floor_pd(a.v); }
inline D4 Abs(D4 a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v); }
// The value rounded to single precision and widened back.
inline D4 RoundToFloat(D4 a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a.v)); }
inline D4 Fma(D4 a, D4 b, D4 c) { return _mm256_fmadd_pd(a.v, b.v, c.v); }

// Two double vectors rounded to one vector of eight floats, the first in the low lanes.
inline F8 ToFloat(D4 lo, D4 hi) {
  return _mm256_set_m128(_mm256_cvtpd_ps(hi.v), _mm256_cvtpd_ps(lo.v));
}

// --- Loads, stores and the loop schemes ---------------------------------------------------------

// One 8-lane group, one 4-lane group or one element: the width and the lane type of a step.
struct Wide {
  using F = F8;
  static constexpr int32_t kWidth = 8;
  static constexpr int32_t Count() { return kWidth; }
  static F8 Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, F8 v) { _mm256_storeu_ps(p, v.v); }
  static void Store(double* p, F8 v) {
    _mm256_storeu_pd(p, _mm256_cvtps_pd(_mm256_castps256_ps128(v.v)));
    _mm256_storeu_pd(p + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(v.v, 1)));
  }
};

struct Half {
  using F = F4;
  static constexpr int32_t kWidth = 4;
  static constexpr int32_t Count() { return kWidth; }
  static F4 Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, F4 v) { _mm_storeu_ps(p, v.v); }
  static void Store(double* p, F4 v) { _mm256_storeu_pd(p, _mm256_cvtps_pd(v.v)); }
};

// The integers of one step's lanes.
inline I8 LoadIndices(Wide, const int32_t* p) {
  return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
}
inline I4 LoadIndices(Half, const int32_t* p) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
}

// Four double lanes; the double remainder runs through One.
struct WideD {
  using F = D4;
  static constexpr int32_t kWidth = 4;
  static constexpr int32_t Count() { return kWidth; }
  static D4 Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, D4 v) { _mm256_storeu_pd(p, v.v); }
};

// The lane scheme of the AVX2 bodies: passes of kPerPass 8-lane groups while they fit, then single
// 8-lane groups, one 4-lane group if at least 4 elements remain, then the rest one at a time.
// body(L, i) handles the L::kWidth elements from i; each step reads before it writes, so a body
// that writes element i from element i of its sources may run in place.
template <int32_t kPerPass = 1, typename Body>
inline void ForEachLane(int32_t n, Body&& body) {
  int32_t i = 0;
  for (; i + 8 * kPerPass <= n; i += 8 * kPerPass) {
    for (int32_t g = 0; g < kPerPass; ++g) {
      body(Wide{}, i + 8 * g);
    }
  }
  for (; i + 8 <= n; i += 8) {
    body(Wide{}, i);
  }
  if (i + 4 <= n) {
    body(Half{}, i);
    i += 4;
  }
  for (; i < n; ++i) {
    body(One{}, i);
  }
}

// The unrolled scheme of the element-wise kernels: blocks of kBlock elements in 8-lane groups,
// then every remaining element one at a time.
template <int32_t kBlock, typename Body>
inline void ForEachBlock(int32_t n, Body&& body) {
  static_assert(kBlock % 8 == 0);
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t g = 0; g < kBlock; g += 8) {
      body(Wide{}, i + g);
    }
  }
  for (; i < n; ++i) {
    body(One{}, i);
  }
}

// The same over doubles: blocks of kBlock elements in 4-lane groups, then one at a time.
template <int32_t kBlock, typename Body>
inline void ForEachBlockD(int32_t n, Body&& body) {
  static_assert(kBlock % 4 == 0);
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t g = 0; g < kBlock; g += 4) {
      body(WideD{}, i + g);
    }
  }
  for (; i < n; ++i) {
    body(One{}, i);
  }
}

// The whole-array double scheme shared with the AVX-512 build: blocks of sixteen, then one at a
// time.
template <typename Body>
inline void ForEachVectorD(int32_t n, Body&& body) {
  ForEachBlockD<16>(n, body);
}

// The double lanes of the formulas shared with the AVX-512 build: 4-lane groups over the first
// 4·floor(n/4) elements, the rest one at a time.
template <typename Body>
inline void ForEachLaneD(int32_t n, Body&& body) {
  ForEachBlockD<4>(n, body);
}

// One block of an inner loop at element j: sixteen lanes as two 8-lane groups, eight as one,
// four as a 4-lane group.
template <int32_t kWidth, typename Body>
inline void RunBlock(int32_t j, Body&& body) {
  if constexpr (kWidth == 16) {
    body(Wide{}, j);
    body(Wide{}, j + 8);
  } else if constexpr (kWidth == 8) {
    body(Wide{}, j);
  } else {
    body(Half{}, j);
  }
}

}  // namespace detail::vec_avx2
