#include "platform/ipp/IppComplex.h"

#include <xmmintrin.h>

#include <cstdint>

#include "platform/ZCpuFeatures.h"
#include "platform/ipp/IppComplexBodies.h"

namespace ipp {

namespace {

struct ComplexBodies {
  void (*mul)(const float*, const float*, float*, int) noexcept;
  void (*addProduct)(const float*, const float*, float*, int) noexcept;
};

const ComplexBodies& ChosenComplexBodies() {
  static const ComplexBodies bodies =
      avx2::Usable() ? ComplexBodies{avx2::MulComplex, avx2::AddProductComplex}
                     : ComplexBodies{baseline::MulComplex, baseline::AddProductComplex};
  return bodies;
}

// Two complex products at once: (a.re b.re - a.im b.im, a.re b.im + a.im b.re) per pair.
inline __m128 Product2(__m128 a, __m128 b) {
  const __m128 bRe = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 0, 0));
  const __m128 bIm = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 1, 1));
  const __m128 aSwapped = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1));
  const __m128 negateRe = _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f);
  return _mm_add_ps(_mm_mul_ps(a, bRe), _mm_xor_ps(_mm_mul_ps(aSwapped, bIm), negateRe));
}

inline void Product1(const float* a, const float* b, float& re, float& im) {
  re = a[0] * b[0] - a[1] * b[1];
  im = a[0] * b[1] + a[1] * b[0];
}

}  // namespace

void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept {
  ChosenComplexBodies().mul(src1, src2, dst, len);
}

void AddProductComplex(const float* src1, const float* src2, float* srcDst, int len) noexcept {
  ChosenComplexBodies().addProduct(src1, src2, srcDst, len);
}

namespace baseline {

void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept {
  int k = 0;
  for (; k + 2 <= len; k += 2) {
    const __m128 p = Product2(_mm_loadu_ps(src1 + 2 * k), _mm_loadu_ps(src2 + 2 * k));
    _mm_storeu_ps(dst + 2 * k, p);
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
  for (; k + 2 <= len; k += 2) {
    const __m128 p = Product2(_mm_loadu_ps(src1 + 2 * k), _mm_loadu_ps(src2 + 2 * k));
    _mm_storeu_ps(srcDst + 2 * k, _mm_add_ps(_mm_loadu_ps(srcDst + 2 * k), p));
  }
  for (; k < len; ++k) {
    float re, im;
    Product1(src1 + 2 * k, src2 + 2 * k, re, im);
    srcDst[2 * k] += re;
    srcDst[2 * k + 1] += im;
  }
}

}  // namespace baseline

// Here, in a baseline file: the test must not itself run an instruction it is asking about.
bool avx2::Usable() noexcept {
  constexpr uint32_t kFma = 1u << 12;
  constexpr uint32_t kOsXsave = 1u << 27;
  constexpr uint32_t kAvx = 1u << 28;
  constexpr uint32_t kAvx2 = 1u << 5;
  constexpr uint64_t kXcr0Avx = 0x6;  // the SSE and AVX register state
  const ZCpuFeatures f = ZReadCpuFeatures();
  const uint32_t leaf1 = kFma | kOsXsave | kAvx;
  return (f.leaf1.ecx & leaf1) == leaf1 && (f.xcr0 & kXcr0Avx) == kXcr0Avx &&
         (f.leaf7.ebx & kAvx2) != 0;
}

}  // namespace ipp
