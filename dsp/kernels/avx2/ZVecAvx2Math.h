#pragma once

#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

// Single-precision exponential, logarithm, sine and cosine evaluated in the lanes without calls
// (VecExpApprox, VecLogApprox and the vector sine and cosine of the table kernels): polynomials
// after a range reduction, with fused steps. Only the lane types have them; the one-at-a-time
// remainder of a kernel calls the C library.
namespace detail::vec_avx2 {

inline I8 AsInt(F8 a) { return {_mm256_castps_si256(a.v)}; }
inline I4 AsInt(F4 a) { return {_mm_castps_si128(a.v)}; }
inline F8 AsFloat(I8 a) { return _mm256_castsi256_ps(a.v); }
inline F4 AsFloat(I4 a) { return _mm_castsi128_ps(a.v); }
template <int kBits>
I8 ShiftLeft(I8 a) {
  return {_mm256_slli_epi32(a.v, kBits)};
}
template <int kBits>
I4 ShiftLeft(I4 a) {
  return {_mm_slli_epi32(a.v, kBits)};
}
template <int kBits>
I8 ShiftRight(I8 a) {
  return {_mm256_srli_epi32(a.v, kBits)};
}
template <int kBits>
I4 ShiftRight(I4 a) {
  return {_mm_srli_epi32(a.v, kBits)};
}
// Lanes where the integer has any of the given bits set.
inline M8 HasBits(I8 a, int32_t bits) {
  const __m256i m = _mm256_and_si256(a.v, _mm256_set1_epi32(bits));
  return {_mm256_castsi256_ps(
      _mm256_xor_si256(_mm256_cmpeq_epi32(m, _mm256_setzero_si256()), _mm256_set1_epi32(-1)))};
}
inline M4 HasBits(I4 a, int32_t bits) {
  const __m128i m = _mm_and_si128(a.v, _mm_set1_epi32(bits));
  return {_mm_castsi128_ps(
      _mm_xor_si128(_mm_cmpeq_epi32(m, _mm_setzero_si128()), _mm_set1_epi32(-1)))};
}
inline I8 operator^(I8 a, I8 b) { return {_mm256_xor_si256(a.v, b.v)}; }
inline I4 operator^(I4 a, I4 b) { return {_mm_xor_si128(a.v, b.v)}; }
inline M8 IsNan(F8 a) { return {_mm256_cmp_ps(a.v, a.v, _CMP_UNORD_Q)}; }
inline M4 IsNan(F4 a) { return {_mm_cmp_ps(a.v, a.v, _CMP_UNORD_Q)}; }
inline M8 operator||(M8 a, M8 b) { return {_mm256_or_ps(a.v, b.v)}; }
inline M4 operator||(M4 a, M4 b) { return {_mm_or_ps(a.v, b.v)}; }
inline M8 operator==(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }
inline M4 operator==(F4 a, F4 b) { return {_mm_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }

#include "dsp/kernels/wide/ZVecWideMath.h"

}  // namespace detail::vec_avx2
