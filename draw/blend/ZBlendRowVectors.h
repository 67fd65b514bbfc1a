#pragma once
// Rows of source pixels blended with an opacity four pixels at a time, for the modes whose
// transfers are hot: each gives the result of ZSourceBlend<M> on every pixel, bit for bit. Each
// returns how many pixels it did (a multiple of 4); the caller does the rest one by one. SSE2 is
// part of every x86-64 build; elsewhere they do nothing.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZBlend {

// AlphaBlend: a = 0 keeps the pixel, a = 255 takes the source's B, G, R, the alpha stays.
inline int32_t AlphaBlendRowVector(uint32_t* dst, const uint32_t* src, int32_t count,
                                   uint32_t opacity) noexcept {
#if defined(__SSE2__)
  // Two channels per 32-bit lane (B and R, then G and A), each in a 16-bit half. The weights
  // 256 - 0 at a = 0 and 0 - 256 at a = 255 give the exact ends of the mixing rule without a
  // select; in between they are 255 - a and a.
  const __m128i one = _mm_set1_epi32(1);
  const __m128i opacity32 = _mm_set1_epi32(static_cast<int32_t>(opacity));
  const __m128i full = _mm_set1_epi32(255);
  const __m128i evenBytes = _mm_set1_epi32(0x00FF00FF);
  const __m128i green = _mm_set1_epi32(0x0000FF00);
  const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int32_t i = 0;
#pragma GCC unroll 2
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // a = ((source alpha + 1) x opacity) >> 8; the product fits the low 16 bits of each lane.
    const __m128i a = _mm_srli_epi32(
        _mm_mullo_epi16(_mm_add_epi32(_mm_srli_epi32(s, 24), one), opacity32), 8);
    const __m128i ws32 = _mm_sub_epi32(a, _mm_cmpeq_epi32(a, full));
    const __m128i wd32 = _mm_sub_epi32(_mm_sub_epi32(full, a), _mm_cmpeq_epi32(a, _mm_setzero_si128()));
    const __m128i ws = _mm_or_si128(ws32, _mm_slli_epi32(ws32, 16));
    const __m128i wd = _mm_or_si128(wd32, _mm_slli_epi32(wd32, 16));
    const __m128i br = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, evenBytes), wd),
                                     _mm_mullo_epi16(_mm_and_si128(s, evenBytes), ws));
    const __m128i ga = _mm_add_epi16(
        _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(d, 8), evenBytes), wd),
        _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(s, 8), evenBytes), ws));
    const __m128i out = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(_mm_srli_epi16(br, 8), evenBytes), _mm_and_si128(ga, green)),
        _mm_and_si128(d, alpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  return i;
#else
  (void)dst, (void)src, (void)count, (void)opacity;
  return 0;
#endif
}

// Add (or, with subtract, Subtract): each channel moves by ((s + 1) x a) >> 8, saturating at
// 255 (0); the alpha stays.
template <bool subtract>
inline int32_t AddRowVector(uint32_t* dst, const uint32_t* src, int32_t count,
                            uint32_t opacity) noexcept {
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi32(1);
  const __m128i ones16 = _mm_set1_epi16(1);
  const __m128i opacity32 = _mm_set1_epi32(static_cast<int32_t>(opacity));
  const __m128i evenBytes = _mm_set1_epi32(0x00FF00FF);
  const __m128i green = _mm_set1_epi32(0x0000FF00);
  int32_t i = 0;
#pragma GCC unroll 2
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i a32 = _mm_srli_epi32(
        _mm_mullo_epi16(_mm_add_epi32(_mm_srli_epi32(s, 24), one), opacity32), 8);
    const __m128i a = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
    // (s + 1) x a is at most 256 x 255: it fits each 16-bit half.
    const __m128i br = _mm_mullo_epi16(_mm_add_epi16(_mm_and_si128(s, evenBytes), ones16), a);
    const __m128i ga = _mm_mullo_epi16(
        _mm_add_epi16(_mm_and_si128(_mm_srli_epi32(s, 8), evenBytes), ones16), a);
    const __m128i amount =
        _mm_or_si128(_mm_srli_epi16(br, 8), _mm_and_si128(ga, green));
    const __m128i out = subtract ? _mm_subs_epu8(d, amount) : _mm_adds_epu8(d, amount);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  return i;
#else
  (void)dst, (void)src, (void)count, (void)opacity;
  return 0;
#endif
}

}  // namespace ZBlend
