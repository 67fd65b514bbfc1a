// The AVX2 level of the complex products: four pairs per step. Compiled with that level's flags
// and without contraction into fused multiply-adds, so the bits equal the baseline's.

#include <immintrin.h>

#include "platform/ipp/IppComplexBodies.h"

namespace ipp::avx2 {

namespace {

// Four complex products at once: (a.re b.re - a.im b.im, a.im b.re + a.re b.im) per pair.
inline __m256 Product4(__m256 a, __m256 b) {
  const __m256 bRe = _mm256_moveldup_ps(b);
  const __m256 bIm = _mm256_movehdup_ps(b);
  const __m256 aSwapped = _mm256_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm256_addsub_ps(_mm256_mul_ps(a, bRe), _mm256_mul_ps(aSwapped, bIm));
}

inline void Product1(const float* a, const float* b, float& re, float& im) {
  re = a[0] * b[0] - a[1] * b[1];
  im = a[0] * b[1] + a[1] * b[0];
}

}  // namespace

void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept {
  int k = 0;
  for (; k + 4 <= len; k += 4) {
    const __m256 p = Product4(_mm256_loadu_ps(src1 + 2 * k), _mm256_loadu_ps(src2 + 2 * k));
    _mm256_storeu_ps(dst + 2 * k, p);
  }
  for (; k < len; ++k) {
    float re, im;
    Product1(src1 + 2 * k, src2 + 2 * k, re, im);
    dst[2 * k] = re;
    dst[2 * k + 1] = im;
  }
}

void AddProductComplex(const float* src1, const float* src2, float* srcDst, int len) noexcept {
  int k = 0;
  for (; k + 4 <= len; k += 4) {
    const __m256 p = Product4(_mm256_loadu_ps(src1 + 2 * k), _mm256_loadu_ps(src2 + 2 * k));
    _mm256_storeu_ps(srcDst + 2 * k, _mm256_add_ps(_mm256_loadu_ps(srcDst + 2 * k), p));
  }
  for (; k < len; ++k) {
    float re, im;
    Product1(src1 + 2 * k, src2 + 2 * k, re, im);
    srcDst[2 * k] += re;
    srcDst[2 * k + 1] += im;
  }
}

}  // namespace ipp::avx2
