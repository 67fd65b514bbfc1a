#include "platform/ipp/IppComplex.h"

#include <xmmintrin.h>

#include <cstdint>

#include "platform/ZCpuFeatures.h"
#include "platform/ipp/IppComplexBodies.h"
#include "platform/ipp/IppComplexLoops.h"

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

struct SseComplexLanes {
  static constexpr int kPairs = 2;
  static __m128 Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }
  static __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
  // (a.re b.re - a.im b.im, a.im b.re + a.re b.im) per pair.
  static __m128 Product(__m128 a, __m128 b) {
    const __m128 bRe = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 bIm = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128 aSwapped = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 negateRe = _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f);
    return _mm_add_ps(_mm_mul_ps(a, bRe), _mm_xor_ps(_mm_mul_ps(aSwapped, bIm), negateRe));
  }
};

}  // namespace

void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept {
  ChosenComplexBodies().mul(src1, src2, dst, len);
}

void AddProductComplex(const float* src1, const float* src2, float* srcDst, int len) noexcept {
  ChosenComplexBodies().addProduct(src1, src2, srcDst, len);
}

namespace baseline {

void MulComplex(const float* src1, const float* src2, float* dst, int len) noexcept {
  detail::MulComplexLoop<SseComplexLanes>(src1, src2, dst, len);
}

void AddProductComplex(const float* src1, const float* src2, float* srcDst, int len) noexcept {
  detail::AddProductComplexLoop<SseComplexLanes>(src1, src2, srcDst, len);
}

}  // namespace baseline

// Here, in a baseline file: the test must not itself run an instruction it is asking about.
bool avx2::Usable() noexcept {
  constexpr uint32_t kOsXsave = 1u << 27;
  constexpr uint32_t kAvx = 1u << 28;
  constexpr uint32_t kAvx2 = 1u << 5;
  constexpr uint64_t kXcr0Avx = 0x6;  // the SSE and AVX register state
  const ZCpuFeatures f = ZReadCpuFeatures();
  const uint32_t leaf1 = kOsXsave | kAvx;
  return (f.leaf1.ecx & leaf1) == leaf1 && (f.xcr0 & kXcr0Avx) == kXcr0Avx &&
         (f.leaf7.ebx & kAvx2) != 0;
}

}  // namespace ipp
