// The AVX2 level of the AlphaBlend, Add and Subtract rows: eight pixels a step, the same bits as
// the SSE2 forms of ZBlendRowVectors.h (the colour runs by byte products, the rest lane for
// lane). Compiled with -mavx2; called only through ZBlendRowsWide.cpp, which asks the processor
// first.

#include <immintrin.h>

#include <cstdint>

#include "draw/blend/ZBlendRowsWide.h"

namespace ZBlend::wide::avx2 {
namespace {

__m256i WideBlueRed(__m256i p) noexcept { return _mm256_and_si256(p, _mm256_set1_epi32(0x00FF00FF)); }
__m256i WideGreenAlpha(__m256i p) noexcept { return WideBlueRed(_mm256_srli_epi32(p, 8)); }
__m256i WideBothHalves(__m256i v) noexcept { return _mm256_or_si256(v, _mm256_slli_epi32(v, 16)); }

// MixColor4 of eight pixels.
__m256i WideMixColor(__m256i d, __m256i s, __m256i a) noexcept {
  const __m256i full = _mm256_set1_epi32(255);
  const __m256i keep = _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
  const __m256i ws = WideBothHalves(_mm256_sub_epi32(a, _mm256_cmpeq_epi32(a, full)));
  const __m256i wd = WideBothHalves(_mm256_sub_epi32(_mm256_sub_epi32(full, a), keep));
  const __m256i br = _mm256_add_epi16(_mm256_mullo_epi16(WideBlueRed(d), wd),
                                      _mm256_mullo_epi16(WideBlueRed(s), ws));
  const __m256i ga = _mm256_add_epi16(_mm256_mullo_epi16(WideGreenAlpha(d), wd),
                                      _mm256_mullo_epi16(WideGreenAlpha(s), ws));
  const __m256i color = _mm256_or_si256(_mm256_srli_epi16(br, 8),
                                        _mm256_and_si256(ga, _mm256_set1_epi32(0x0000FF00)));
  return _mm256_or_si256(color, _mm256_and_si256(d, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u))));
}

// The mixing rule of one colour, (p x weight + term) >> 8 in each 16-bit lane, on eight pixels
// and on one. The unpacks and the packs work within each 128-bit half, so the pixels keep their
// order.
__m256i MixEight(__m256i d, __m256i weights, __m256i terms) noexcept {
  const auto mix = [&](__m256i p) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, weights), terms), 8);
  };
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_packus_epi16(mix(_mm256_unpacklo_epi8(d, zero)),
                             mix(_mm256_unpackhi_epi8(d, zero)));
}
__m128i MixPair(__m128i p, __m128i weights, __m128i terms) noexcept {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, weights), terms), 8);
}

// ColorByteLanes in every pixel of a step: the mixing rule as two vpmaddubsw, no widening.
struct WideByteLanes {
  explicit WideByteLanes(const ColorByteLanes& b) noexcept
      : evenWeights(_mm256_set1_epi32(static_cast<int32_t>(b.evenWeights))),
        oddWeights(_mm256_set1_epi32(static_cast<int32_t>(b.oddWeights))),
        evenTerms(_mm256_set1_epi32(static_cast<int32_t>(b.evenTerms))),
        oddTerms(_mm256_set1_epi32(static_cast<int32_t>(b.oddTerms))) {}

  // Pixels as the signed bytes p - 128 that the products take.
  static __m256i Flip(__m256i p) noexcept { return _mm256_xor_si256(p, _mm256_set1_epi8(-128)); }
  static __m128i Flip(__m128i p) noexcept { return _mm_xor_si128(p, _mm_set1_epi8(-128)); }

  // The blended pixels of flipped ones: B and R from the even bytes' lanes moved down, G and A
  // in place from the odd bytes' lanes.
  __m256i Mix(__m256i flipped) const noexcept {
    const __m256i even = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(evenWeights, flipped), evenTerms), 8);
    const __m256i odd = _mm256_add_epi16(_mm256_maddubs_epi16(oddWeights, flipped), oddTerms);
    return _mm256_blendv_epi8(even, odd, _mm256_set1_epi16(static_cast<int16_t>(0xFF00)));
  }
  __m128i Mix(__m128i flipped) const noexcept {
    const __m128i even = _mm_srli_epi16(
        _mm_add_epi16(_mm_maddubs_epi16(_mm256_castsi256_si128(evenWeights), flipped),
                      _mm256_castsi256_si128(evenTerms)),
        8);
    const __m128i odd = _mm_add_epi16(
        _mm_maddubs_epi16(_mm256_castsi256_si128(oddWeights), flipped),
        _mm256_castsi256_si128(oddTerms));
    return _mm_blendv_epi8(even, odd, _mm_set1_epi16(static_cast<int16_t>(0xFF00)));
  }

  __m256i evenWeights;
  __m256i oddWeights;
  __m256i evenTerms;
  __m256i oddTerms;
};

// Runs mix(d, s, w) on every eight pixels that fit and stores its result: d the target's
// pixels, s the source's, w (alpha + 1) x opacity in the low 16 bits of each pixel's lane (at
// most 256 x 255, so it fits them), whose high byte is the effective alpha a. Returns the
// pixels done.
template <class Mix>
[[gnu::always_inline]] inline int32_t EverySourceStep(uint32_t* dst, const uint32_t* src,
                                                      int32_t count, uint32_t opacity,
                                                      Mix mix) noexcept {
  const __m256i opacity32 = _mm256_set1_epi32(static_cast<int32_t>(opacity));
  const __m256i one = _mm256_set1_epi32(1);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i alphaPlusOne = _mm256_add_epi32(_mm256_srli_epi32(s, 24), one);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        mix(d, s, _mm256_mullo_epi16(alphaPlusOne, opacity32)));
  }
  return i;
}

// Add (or Subtract) of eight source pixels a step: each channel moves by ((s + 1) x a) >> 8,
// taken as the high half of (s + 1) x (a << 8) (exact: s + 1 <= 256, a <= 255), so that no
// lane is widened; the alpha's lane is weighted 0 and keeps the target's byte.
template <bool subtract>
int32_t AddRowOf(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept {
  const __m256i one16 = _mm256_set1_epi16(1);
  const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
  const __m256i secondByte = _mm256_set1_epi32(0x0000FF00);
  return EverySourceStep(dst, src, count, opacity, [&](__m256i d, __m256i s, __m256i w) {
    const __m256i aLow = _mm256_and_si256(w, secondByte);  // a << 8
    const __m256i aBoth = _mm256_or_si256(aLow, _mm256_slli_epi32(aLow, 16));
    const __m256i blueRed =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_and_si256(s, lowBytes), one16), aBoth);
    const __m256i green =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_srli_epi16(s, 8), one16), aLow);
    const __m256i amount = _mm256_or_si256(blueRed, _mm256_slli_epi16(green, 8));
    return subtract ? _mm256_subs_epu8(d, amount) : _mm256_adds_epu8(d, amount);
  });
}

}  // namespace

int32_t AlphaBlendRow(uint32_t* dst, const uint32_t* src, int32_t count,
                      uint32_t opacity) noexcept {
  return EverySourceStep(dst, src, count, opacity, [](__m256i d, __m256i s, __m256i w) {
    return WideMixColor(d, s, _mm256_srli_epi32(w, 8));
  });
}

int32_t AddRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept {
  return AddRowOf<false>(dst, src, count, opacity);
}

int32_t SubtractRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept {
  return AddRowOf<true>(dst, src, count, opacity);
}

int32_t AlphaBlendColorRow(uint32_t* dst, int32_t count, __m128i pairWeights,
                           __m128i pairTerms) noexcept {
  const __m256i weights = _mm256_broadcastsi128_si256(pairWeights);
  const __m256i terms = _mm256_broadcastsi128_si256(pairTerms);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), MixEight(d, weights, terms));
  }
  return i;
}

void AlphaBlendColorRuns(uint32_t* row, const ZRowRun* runs, size_t count, __m128i pairWeights,
                         __m128i pairTerms, const ColorByteLanes& bytes) noexcept {
  const WideByteLanes lanes(bytes);
  // A run's last step overlaps the one before it, its pixels read before any of the run is
  // stored: each pixel is blended once from its own value, and the pixels both steps hold are
  // stored twice with the same bytes. No step reaches a pixel outside its run.
  for (size_t r = 0; r < count; ++r) {
    uint32_t* const p = row + runs[r].first;
    const int32_t n = runs[r].count;
    // Most runs of a dense outline's rows are one pixel: tested first. Its four 16-bit lanes
    // cost fewer steps than the byte products.
    if (n == 1) {
      const __m128i d = _mm_cvtsi32_si128(static_cast<int32_t>(*p));
      const __m128i mixed = MixPair(_mm_unpacklo_epi8(d, _mm_setzero_si128()), pairWeights,
                                    pairTerms);
      *p = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
    } else if (n >= 8) {
      const __m256i last =
          lanes.Flip(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 8)));
      for (int32_t i = 0; i + 8 < n; i += 8) {
        const __m256i d = lanes.Flip(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), lanes.Mix(d));
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), lanes.Mix(last));
    } else if (n >= 4) {
      // The first four and the last four in one register.
      const __m256i d = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 4)), 1);
      const __m256i out = lanes.Mix(lanes.Flip(d));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(out));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), _mm256_extracti128_si256(out, 1));
    } else {
      const __m128i d =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 2)));
      const __m128i out = lanes.Mix(lanes.Flip(d));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), out);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 2), _mm_unpackhi_epi64(out, out));
    }
  }
}

}  // namespace ZBlend::wide::avx2
