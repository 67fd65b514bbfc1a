// The AVX2 level of the complex products: four pairs per step. Compiled without FMA, so that
// every product is rounded before it is summed and the bits equal the baseline's.

#include <immintrin.h>

#include "platform/ipp/IppComplexBodies.h"
#include "platform/ipp/IppComplexLoops.h"

namespace ipp::avx2 {

namespace {

struct Avx2ComplexLanes {
  static constexpr int kPairs = 4;
  static __m256 Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
  static __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
  // (a.re b.re - a.im b.im, a.im b.re + a.re b.im) per pair.
  static __m256 Product(__m256 a, __m256 b) {
    const __m256 bRe = _mm256_moveldup_ps(b);
    const __m256 bIm = _mm256_movehdup_ps(b);
    const __m256 aSwapped = _mm256_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm256_addsub_ps(_mm256_mul_ps(a, bRe), _mm256_mul_ps(aSwapped, bIm));
  }
};

}  // namespace

void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept {
  detail::MulComplexLoop<Avx2ComplexLanes>(src1, src2, dst, len);
}

void AddProductComplex(const float* src1, const float* src2, float* srcDst, int len) noexcept {
  detail::AddProductComplexLoop<Avx2ComplexLanes>(src1, src2, srcDst, len);
}

}  // namespace ipp::avx2
