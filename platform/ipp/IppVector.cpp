#include "platform/ipp/IppVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ipp {

namespace {

template <typename T>
void CopyT(const T* __restrict src, T* __restrict dst, int len) noexcept {
  if (len > 0) std::memcpy(dst, src, sizeof(T) * static_cast<unsigned>(len));
}

template <typename T>
void MulCT(T value, T* __restrict srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] *= value;
}

#if defined(__SSE2__)
// Four interleaved (re, im) pairs as a lane of real and a lane of imaginary parts.
void LoadPairs(const float* pairs, __m128& re, __m128& im) {
  const __m128 a = _mm_loadu_ps(pairs);
  const __m128 b = _mm_loadu_ps(pairs + 4);
  re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
  im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

__m128 Select(__m128 mask, __m128 yes, __m128 no) {
  return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// atan2(y, x) of four finite lanes within two units in the last place of the library's:
// the single-precision minimax atan on the smaller part over the larger (reduced once more
// above tan(pi/8)), then the octant and the signs restored as the library does, zeros included.
__m128 Atan2(__m128 y, __m128 x) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 ax = _mm_andnot_ps(sign, x);
  const __m128 ay = _mm_andnot_ps(sign, y);
  const __m128 swap = _mm_cmpgt_ps(ay, ax);
  const __m128 num = Select(swap, ax, ay);
  const __m128 den = Select(swap, ay, ax);
  const __m128 zero = _mm_cmpeq_ps(den, _mm_setzero_ps());
  const __m128 t = _mm_andnot_ps(zero, _mm_div_ps(num, Select(zero, _mm_set1_ps(1.0f), den)));
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 big = _mm_cmpgt_ps(t, _mm_set1_ps(0.41421356237309503f));
  const __m128 r = Select(big, _mm_div_ps(_mm_sub_ps(t, one), _mm_add_ps(t, one)), t);
  const __m128 z = _mm_mul_ps(r, r);
  __m128 p = _mm_set1_ps(8.05374449538e-2f);
  p = _mm_sub_ps(_mm_mul_ps(p, z), _mm_set1_ps(1.38776856032e-1f));
  p = _mm_add_ps(_mm_mul_ps(p, z), _mm_set1_ps(1.99777106478e-1f));
  p = _mm_sub_ps(_mm_mul_ps(p, z), _mm_set1_ps(3.33329491539e-1f));
  p = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, z), r), r);
  __m128 angle = _mm_add_ps(_mm_and_ps(big, _mm_set1_ps(0.78539816339744831f)), p);
  angle = Select(swap, _mm_sub_ps(_mm_set1_ps(1.5707963267948966f), angle), angle);
  const __m128 negativeX = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(x), 31));
  angle = Select(negativeX, _mm_sub_ps(_mm_set1_ps(3.14159265358979323f), angle), angle);
  return _mm_or_ps(angle, _mm_and_ps(sign, y));
}
#endif

}  // namespace

void Copy(const float* src, float* dst, int len) noexcept { CopyT(src, dst, len); }
void Copy(const double* src, double* dst, int len) noexcept { CopyT(src, dst, len); }

void Move(const float* src, float* dst, int len) noexcept {
  if (len > 0) std::memmove(dst, src, sizeof(float) * static_cast<unsigned>(len));
}

void Set(float value, float* __restrict dst, int len) noexcept {
  for (int i = 0; i < len; ++i) dst[i] = value;
}

void Zero(float* dst, int len) noexcept {
  if (len > 0) std::memset(dst, 0, sizeof(float) * static_cast<unsigned>(len));
}

void Zero(double* dst, int len) noexcept {
  if (len > 0) std::memset(dst, 0, sizeof(double) * static_cast<unsigned>(len));
}

void MulC(float value, float* srcDst, int len) noexcept { MulCT(value, srcDst, len); }
void MulC(double value, double* srcDst, int len) noexcept { MulCT(value, srcDst, len); }

void MulC(const float* __restrict src, float value, float* __restrict dst, int len) noexcept {
  for (int i = 0; i < len; ++i) dst[i] = src[i] * value;
}

void Mul(const float* __restrict src, float* __restrict srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] *= src[i];
}

void Mul(const float* src1, const float* src2, float* dst, int len) noexcept {
  for (int i = 0; i < len; ++i) dst[i] = src1[i] * src2[i];
}

void Add(const float* __restrict src, float* __restrict srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] += src[i];
}

void Sqr(float* srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] *= srcDst[i];
}

void Exp(float* srcDst, int len) noexcept {
  for (int i = 0; i < len; ++i) srcDst[i] = std::exp(srcDst[i]);
}

float Sum(const float* __restrict src, int len) noexcept {
  double sum = 0.0;
  for (int i = 0; i < len; ++i) sum += src[i];
  return static_cast<float>(sum);
}

float DotProduct(const float* __restrict src1, const float* __restrict src2, int len) noexcept {
  double sum = 0.0;
  for (int i = 0; i < len; ++i) sum += static_cast<double>(src1[i]) * src2[i];
  return static_cast<float>(sum);
}

float Max(const float* src, int len, int* index) noexcept {
  if (len <= 0 || !(src[0] == src[0])) {
    // Empty, or a leading NaN, which no later value replaces.
    if (index) *index = len > 0 ? 0 : -1;
    return len > 0 ? src[0] : std::numeric_limits<float>::lowest();
  }
  int i = 0;
  float best = src[0];
#if defined(__SSE2__)
  // maxps keeps its second operand when either is NaN: NaNs are passed over, as by the scan.
  __m128 lanes = _mm_set1_ps(best);
  for (; i + 4 <= len; i += 4) lanes = _mm_max_ps(_mm_loadu_ps(src + i), lanes);
  alignas(16) float four[4];
  _mm_store_ps(four, lanes);
  for (const float v : four) best = v > best ? v : best;
#endif
  for (; i < len; ++i) best = src[i] > best ? src[i] : best;
  // The first occurrence, whose value is also the one to return (+0 and -0 compare equal).
  int at = 0;
  while (!(src[at] == best)) ++at;
  if (index) *index = at;
  return src[at];
}

float MaxAbs(const float* __restrict src, int len) noexcept {
  float best = 0.0f;
  for (int i = 0; i < len; ++i) best = std::max(best, std::fabs(src[i]));
  return best;
}

void Magnitude(const float* __restrict src, float* __restrict dst, int len) noexcept {
  int i = 0;
#if defined(__SSE2__)
  // sqrtps rounds as sqrtf does: the same values, four at a time.
  for (; i + 4 <= len; i += 4) {
    __m128 re, im;
    LoadPairs(src + 2 * i, re, im);
    _mm_storeu_ps(dst + i, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
  }
#endif
  for (; i < len; ++i) {
    const float re = src[2 * i];
    const float im = src[2 * i + 1];
    dst[i] = std::sqrt(re * re + im * im);
  }
}

void Phase(const float* __restrict src, float* __restrict dst, int len) noexcept {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= len; i += 4) {
    __m128 re, im;
    LoadPairs(src + 2 * i, re, im);
    // Infinite or NaN parts: the library's rules for those lanes.
    const __m128 finite = _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(re, re), _mm_setzero_ps()),
                                     _mm_cmpeq_ps(_mm_sub_ps(im, im), _mm_setzero_ps()));
    if (_mm_movemask_ps(finite) != 15) break;
    _mm_storeu_ps(dst + i, Atan2(im, re));
  }
#endif
  for (; i < len; ++i) dst[i] = std::atan2(src[2 * i + 1], src[2 * i]);
}

}  // namespace ipp
