// The AVX2 level of ipp::Phase, ipp::Magnitude, ipp::Max and ipp::Mul: eight lanes per step,
// then the baseline's steps of four for what is left of a phase. Compiled without FMA, so that
// the bits equal the baseline's.

#include <immintrin.h>

#include "platform/ipp/IppMagnitudeLoop.h"
#include "platform/ipp/IppMaxLoop.h"
#include "platform/ipp/IppMulLoop.h"
#include "platform/ipp/IppPhaseLanes.h"

namespace ipp::avx2 {

namespace {

struct Avx2PhaseLanes {
  using F = __m256;
  static constexpr int kWidth = 8;
  static F Set(float v) { return _mm256_set1_ps(v); }
  static F And(F a, F b) { return _mm256_and_ps(a, b); }
  static F AndNot(F a, F b) { return _mm256_andnot_ps(a, b); }
  static F Or(F a, F b) { return _mm256_or_ps(a, b); }
  static F Select(F mask, F yes, F no) { return Or(And(mask, yes), AndNot(mask, no)); }
  static F Greater(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static F Equal(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  static F Add(F a, F b) { return _mm256_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm256_div_ps(a, b); }
  static F Sqrt(F v) { return _mm256_sqrt_ps(v); }
  static F Max(F a, F b) { return _mm256_max_ps(a, b); }
  static F Load(const float* p) { return _mm256_loadu_ps(p); }
  static bool AnyEqual(F a, F b) { return _mm256_movemask_ps(Equal(a, b)) != 0; }
  static __m128 Four(F v) {
    return _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
  }
  static F SignMask(F x) {
    return _mm256_castsi256_ps(_mm256_srai_epi32(_mm256_castps_si256(x), 31));
  }
  static bool All(F mask) { return _mm256_movemask_ps(mask) == 0xFF; }
  static void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
  // Pairs 0-3 and 4-7 come in as the two halves; the shuffle works per half, so the lanes run
  // 0 1 4 5 2 3 6 7 and a permute puts them in order.
  static void LoadPairs(const float* pairs, F& re, F& im) {
    const F a = _mm256_loadu_ps(pairs);
    const F b = _mm256_loadu_ps(pairs + 8);
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    re = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), order);
    im = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)), order);
  }
};

struct PhaseLevel {};

}  // namespace

void Phase(const float* src, float* dst, int len) noexcept {
  detail::PhaseLoop<Avx2PhaseLanes, detail::SsePhaseLanes<PhaseLevel>>(src, dst, len);
}

void Magnitude(const float* src, float* dst, int len) noexcept {
  detail::MagnitudeLoop<Avx2PhaseLanes>(src, dst, len);
}

float Max(const float* src, int len, int* index) noexcept {
  return detail::MaxLoop<Avx2PhaseLanes>(src, len, index);
}

void Mul(const float* src, float* srcDst, int len) noexcept { detail::MulLoop(src, srcDst, len); }

void Mul(const float* src1, const float* src2, float* dst, int len) noexcept {
  detail::MulLoop(src1, src2, dst, len);
}

}  // namespace ipp::avx2
