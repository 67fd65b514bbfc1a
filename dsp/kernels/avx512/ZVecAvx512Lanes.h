#pragma once

#include "dsp/kernels/avx512/ZVecAvx512.h"

#include <immintrin.h>

#include <bit>
#include <cstdint>

// Lane types of the AVX-512 bodies. A kernel's formula is written once as a generic lambda over
// a step L and evaluated on whole 16-lane (8 double-lane) vectors and, for the last partial
// vector, on the same lanes under a mask: masked-off lanes are neither read from memory nor
// written, so the tail computes exactly the lanes' formula. Every multiply-add of a formula is
// one fused step (Fma).
//
// Only avx512/ sources may include this header: its inline functions are compiled for AVX-512,
// and a copy of them linked into another level's caller could run on a processor without it.
namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecWideScalars.h"

// --- Sixteen float lanes and eight double lanes -------------------------------------------------

struct F16 {
  __m512 v;
  F16() = default;
  F16(__m512 x) : v(x) {}               // NOLINT: lane vectors convert freely
  F16(float x) : v(_mm512_set1_ps(x)) {}  // NOLINT: scalars broadcast to every lane
};

struct D8 {
  __m512d v;
  D8() = default;
  D8(__m512d x) : v(x) {}                 // NOLINT
  D8(double x) : v(_mm512_set1_pd(x)) {}  // NOLINT
};

inline F16 operator+(F16 a, F16 b) { return _mm512_add_ps(a.v, b.v); }
inline F16 operator-(F16 a, F16 b) { return _mm512_sub_ps(a.v, b.v); }
inline F16 operator*(F16 a, F16 b) { return _mm512_mul_ps(a.v, b.v); }
inline D8 operator+(D8 a, D8 b) { return _mm512_add_pd(a.v, b.v); }
inline D8 operator-(D8 a, D8 b) { return _mm512_sub_pd(a.v, b.v); }
inline D8 operator*(D8 a, D8 b) { return _mm512_mul_pd(a.v, b.v); }
inline D8 operator/(D8 a, D8 b) { return _mm512_div_pd(a.v, b.v); }

// a·b + c with one rounding, and c - a·b likewise.
inline F16 Fma(F16 a, F16 b, F16 c) { return _mm512_fmadd_ps(a.v, b.v, c.v); }
inline F16 Fnma(F16 a, F16 b, F16 c) { return _mm512_fnmadd_ps(a.v, b.v, c.v); }
inline D8 Fma(D8 a, D8 b, D8 c) { return _mm512_fmadd_pd(a.v, b.v, c.v); }

// a where a < b, else b (so b where either is not a number), as the processor's minimum; Max
// likewise. The baseline's clamps and blends rely on which operand wins.
inline F16 Min(F16 a, F16 b) { return _mm512_min_ps(a.v, b.v); }
inline F16 Max(F16 a, F16 b) { return _mm512_max_ps(a.v, b.v); }
inline D8 Min(D8 a, D8 b) { return _mm512_min_pd(a.v, b.v); }
inline D8 Max(D8 a, D8 b) { return _mm512_max_pd(a.v, b.v); }

inline F16 Abs(F16 a) { return _mm512_abs_ps(a.v); }
inline D8 Abs(D8 a) { return _mm512_abs_pd(a.v); }
inline F16 ToggleSign(F16 a) {
  return _mm512_castsi512_ps(
      _mm512_xor_si512(_mm512_castps_si512(a.v), _mm512_set1_epi32(static_cast<int32_t>(0x80000000u))));
}
inline F16 Floor(F16 a) { return _mm512_roundscale_ps(a.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline D8 Floor(D8 a) { return _mm512_roundscale_pd(a.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline D8 Sqrt(D8 a) { return _mm512_sqrt_pd(a.v); }
// The value rounded to single precision and widened back.
inline D8 RoundToFloat(D8 a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a.v)); }

// Two vectors of eight doubles rounded to one vector of sixteen floats, the first in the low lanes.
inline F16 ToFloat(D8 lo, D8 hi) {
  return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(lo.v)), _mm512_cvtpd_ps(hi.v), 1);
}

// --- Lane masks and integer lanes ----------------------------------------------------------------

struct M16 {  // one bit per lane, set where true
  __mmask16 k;
};
struct I16 {
  __m512i v;
};

inline F16 operator/(F16 a, F16 b) { return _mm512_div_ps(a.v, b.v); }
inline M16 operator<(F16 a, F16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline M16 operator<=(F16 a, F16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OQ)}; }
inline M16 operator>(F16 a, F16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GT_OQ)}; }
inline M16 operator>=(F16 a, F16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GE_OQ)}; }
inline M16 operator==(F16 a, F16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_EQ_OQ)}; }
inline M16 IsNan(F16 a) { return {_mm512_cmp_ps_mask(a.v, a.v, _CMP_UNORD_Q)}; }
inline M16 operator!(M16 a) { return {static_cast<__mmask16>(~a.k)}; }
inline M16 operator||(M16 a, M16 b) { return {static_cast<__mmask16>(a.k | b.k)}; }
inline F16 Select(M16 m, F16 a, F16 b) { return _mm512_mask_blend_ps(m.k, b.v, a.v); }
struct MD8 {  // one bit per double lane, set where true
  __mmask8 k;
};
inline MD8 operator<(D8 a, D8 b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline D8 Select(MD8 m, D8 a, D8 b) { return _mm512_mask_blend_pd(m.k, b.v, a.v); }

// Nearest integer, ties to even.
inline F16 Rint(F16 a) { return _mm512_roundscale_ps(a.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

// n/d: the 14-bit reciprocal estimate r refined by one Newton step, q = n·r, then q + r·(n - d·q)
// with fused steps.
inline F16 Quotient(F16 n, F16 d) {
  const __m512 r = _mm512_rcp14_ps(d.v);
  const __m512 q = _mm512_mul_ps(n.v, r);
  return _mm512_fmadd_ps(r, _mm512_fnmadd_ps(d.v, q, n.v), q);
}

// The processor's 14-bit reciprocal-square-root estimate.
inline F16 RsqrtEstimate(F16 a) { return _mm512_rsqrt14_ps(a.v); }
// The correctly rounded root.
inline F16 Sqrt(F16 a) { return _mm512_sqrt_ps(a.v); }

inline I16 operator+(I16 a, I16 b) { return {_mm512_add_epi32(a.v, b.v)}; }
inline I16 operator+(I16 a, int32_t b) { return {_mm512_add_epi32(a.v, _mm512_set1_epi32(b))}; }
inline I16 operator&(I16 a, int32_t b) { return {_mm512_and_si512(a.v, _mm512_set1_epi32(b))}; }
inline I16 operator^(I16 a, I16 b) { return {_mm512_xor_si512(a.v, b.v)}; }
template <int kBits>
I16 ShiftLeft(I16 a) {
  return {_mm512_slli_epi32(a.v, kBits)};
}
template <int kBits>
I16 ShiftRight(I16 a) {
  return {_mm512_srli_epi32(a.v, kBits)};
}
// Lanes where the integer has any of the given bits set.
inline M16 HasBits(I16 a, int32_t bits) { return {_mm512_test_epi32_mask(a.v, _mm512_set1_epi32(bits))}; }
inline I16 AsInt(F16 a) { return {_mm512_castps_si512(a.v)}; }
inline F16 AsFloat(I16 a) { return _mm512_castsi512_ps(a.v); }

// Truncation toward zero, as the processor converts (out of range: the integer indefinite value).
inline I16 TruncToInt(F16 a) { return {_mm512_cvttps_epi32(a.v)}; }
inline F16 ToFloat(I16 a) { return _mm512_cvtepi32_ps(a.v); }

// Each index clamped to [lo, hi].
inline I16 ClampIndex(I16 k, int32_t lo, int32_t hi) {
  return {_mm512_min_epi32(_mm512_max_epi32(k.v, _mm512_set1_epi32(lo)), _mm512_set1_epi32(hi))};
}

// Sixteen table points at the given indices (every index inside the table).
inline F16 Gather(const float* base, I16 index) { return _mm512_i32gather_ps(index.v, base, 4); }

// --- Steps and the loop schemes -----------------------------------------------------------------

// Lane masks of the first k of 16 (8) lanes.
inline __mmask16 FirstLanes(int32_t k) { return static_cast<__mmask16>((1u << k) - 1u); }
// The first k lanes for any k: none for k <= 0, all sixteen from 16 on.
inline __mmask16 LanesUpTo(int32_t k) { return k >= 16 ? __mmask16{0xFFFF} : k > 0 ? FirstLanes(k) : __mmask16{0}; }

// A whole vector of sixteen floats (eight doubles).
struct Whole {
  using F = F16;
  static constexpr int32_t kWidth = 16;
  static constexpr int32_t Count() { return kWidth; }
  static __mmask16 Mask() { return 0xFFFF; }
  static __m128i LoadBytes(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void StoreBytes(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static F16 Load(const float* p) { return _mm512_loadu_ps(p); }
  static D8 Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(float* p, F16 v) { _mm512_storeu_ps(p, v.v); }
  static void Store(double* p, D8 v) { _mm512_storeu_pd(p, v.v); }
  static void Store(double* p, F16 v) {
    _mm512_storeu_pd(p, _mm512_cvtps_pd(_mm512_castps512_ps256(v.v)));
    _mm512_storeu_pd(p + 8, _mm512_cvtps_pd(_mm512_extractf32x8_ps(v.v, 1)));
  }
};

// The first lanes of a vector: masked-off lanes load as zero and are never stored.
struct Masked {
  using F = F16;
  static constexpr int32_t kWidth = 16;
  __mmask16 mask;
  int32_t Count() const { return std::popcount(static_cast<uint32_t>(mask)); }
  __mmask16 Mask() const { return mask; }
  __m128i LoadBytes(const uint8_t* p) const { return _mm_maskz_loadu_epi8(mask, p); }
  void StoreBytes(uint8_t* p, __m128i v) const { _mm_mask_storeu_epi8(p, mask, v); }
  F16 Load(const float* p) const { return _mm512_maskz_loadu_ps(mask, p); }
  D8 Load(const double* p) const { return _mm512_maskz_loadu_pd(static_cast<__mmask8>(mask), p); }
  void Store(float* p, F16 v) const { _mm512_mask_storeu_ps(p, mask, v.v); }
  void Store(double* p, D8 v) const { _mm512_mask_storeu_pd(p, static_cast<__mmask8>(mask), v.v); }
  void Store(double* p, F16 v) const {
    _mm512_mask_storeu_pd(p, static_cast<__mmask8>(mask), _mm512_cvtps_pd(_mm512_castps512_ps256(v.v)));
    _mm512_mask_storeu_pd(p + 8, static_cast<__mmask8>(mask >> 8),
                          _mm512_cvtps_pd(_mm512_extractf32x8_ps(v.v, 1)));
  }
};

// The integers of one step's lanes; masked-off lanes are not read and hold 0.
inline I16 LoadIndices(Whole, const int32_t* p) { return {_mm512_loadu_si512(p)}; }
inline I16 LoadIndices(Masked m, const int32_t* p) { return {_mm512_maskz_loadu_epi32(m.mask, p)}; }

// A step of the same kind over the first `lanes` lanes of a vector: a whole step stays whole (its
// vectors are all in use), a masked step masks to those lanes.
inline Whole Span(Whole, int32_t) { return {}; }
inline Masked Span(Masked, int32_t lanes) { return {LanesUpTo(lanes)}; }

// body(L, i) handles the kWidth elements from i (16 floats or 8 doubles): passes of kPerPass whole
// vectors while they fit, then single whole vectors, then the last 1 to kWidth - 1 elements as one
// masked vector. Each step reads before it writes, so a body that writes element i from element
// i of its sources may run in place.
template <int32_t kWidth, int32_t kPerPass, typename Body>
inline void ForEachVectorOf(int32_t n, Body&& body) {
  int32_t i = 0;
  for (; i + kWidth * kPerPass <= n; i += kWidth * kPerPass) {
    for (int32_t g = 0; g < kPerPass; ++g) {
      body(Whole{}, i + kWidth * g);
    }
  }
  for (; i + kWidth <= n; i += kWidth) {
    body(Whole{}, i);
  }
  if (i < n) {
    body(Masked{FirstLanes(n - i)}, i);
  }
}

template <int32_t kPerPass = 2, typename Body>
inline void ForEachVector(int32_t n, Body&& body) {
  ForEachVectorOf<16, kPerPass>(n, body);
}

template <int32_t kPerPass = 2, typename Body>
inline void ForEachVectorD(int32_t n, Body&& body) {
  ForEachVectorOf<8, kPerPass>(n, body);
}

// The lane scheme of the formulas shared with the AVX2 build: the bulk of 4·floor(n/4) elements in
// lanes (passes of kPerPass whole vectors, single whole vectors, then the rest of the bulk as one
// masked vector), the last n mod 4 elements one at a time.
template <int32_t kPerPass = 1, typename Body>
inline void ForEachLane(int32_t n, Body&& body) {
  const int32_t bulk = WholeSteps(n, 4);
  ForEachVectorOf<16, kPerPass>(bulk, body);
  for (int32_t i = bulk; i < n; ++i) {
    body(One{}, i);
  }
}

// The same over doubles: the bulk of 4·floor(n/4) elements in whole vectors and one masked
// vector, the last n mod 4 elements one at a time.
template <typename Body>
inline void ForEachLaneD(int32_t n, Body&& body) {
  const int32_t bulk = WholeSteps(n, 4);
  ForEachVectorOf<8, 1>(bulk, body);
  for (int32_t i = bulk; i < n; ++i) {
    body(One{}, i);
  }
}

// The blocked scheme: the first kBlock·floor(n/kBlock) elements in lanes, the rest one at a time.
template <int32_t kBlock, typename Body>
inline void ForEachBlock(int32_t n, Body&& body) {
  const int32_t blocks = WholeSteps(n, kBlock);
  ForEachVectorOf<16, 2>(blocks, body);
  for (int32_t i = blocks; i < n; ++i) {
    body(One{}, i);
  }
}

// One block of an inner loop at element j: sixteen lanes whole, eight or four as the first lanes
// of a masked vector.
template <int32_t kWidth, typename Body>
inline void RunBlock(int32_t j, Body&& body) {
  if constexpr (kWidth == 16) {
    body(Whole{}, j);
  } else {
    body(Masked{FirstLanes(kWidth)}, j);
  }
}

}  // namespace detail::vec_avx512
