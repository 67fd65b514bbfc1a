#pragma once
// Rows of source pixels blended with an opacity four pixels at a time, for the modes whose
// transfers are hot: each gives the result of ZSourceBlend<M> on every pixel, bit for bit. Each
// returns how many pixels it did (a multiple of 4); the caller does the rest one by one. SSE2 is
// part of every x86-64 build; elsewhere they do nothing. Long AlphaBlend rows start at the
// processor's widest level (ZBlendRowsWide.h).
//
// Two channels share a 32-bit lane (B and R, then G and A), each in a 16-bit half, so that one
// 16-bit multiply weights both.

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "draw/blend/ZBlendRowsWide.h"
#endif

namespace ZBlend {

// What the modes without a colour row keep for their fills: nothing.
struct ZNoRowBlend {
  explicit ZNoRowBlend(uint32_t) noexcept {}
};

#if defined(__SSE2__)
namespace detail {
// a = ((source alpha + 1) x opacity) >> 8 in each pixel's lane; the product fits 16 bits.
inline __m128i EffectiveAlpha4(__m128i s, __m128i opacity32) noexcept {
  const __m128i alphaPlusOne = _mm_add_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(1));
  return _mm_srli_epi32(_mm_mullo_epi16(alphaPlusOne, opacity32), 8);
}
// A lane's value in both of its 16-bit halves.
inline __m128i BothHalves(__m128i v) noexcept { return _mm_or_si128(v, _mm_slli_epi32(v, 16)); }
inline __m128i BlueRed(__m128i p) noexcept { return _mm_and_si128(p, _mm_set1_epi32(0x00FF00FF)); }
// The high byte of each 16-bit half, moved down: one shift, no mask.
inline __m128i GreenAlpha(__m128i p) noexcept { return _mm_srli_epi16(p, 8); }
// B and R from the high bytes of br's halves, G from the high byte of ga's low half.
inline __m128i JoinColor(__m128i br, __m128i ga) noexcept {
  return _mm_or_si128(_mm_srli_epi16(br, 8), _mm_and_si128(ga, _mm_set1_epi32(0x0000FF00)));
}

// A pixel pair's B, G, R, A (or one pixel's, in the low half) in 16-bit lanes, and back.
inline __m128i WidenLow(__m128i d) noexcept { return _mm_unpacklo_epi8(d, _mm_setzero_si128()); }
inline __m128i WidenHigh(__m128i d) noexcept { return _mm_unpackhi_epi8(d, _mm_setzero_si128()); }
// Each 16-bit lane p as (p x weight + term) >> 8: the mixing rule with the colour's share
// (term) worked out beforehand. The sum fits 16 bits.
inline __m128i MixWeighted(__m128i p, __m128i weights, __m128i terms) noexcept {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, weights), terms), 8);
}

// Runs mix(pair, k) on pixels i..count - 1 of dst, pair the widened pixels k and k + 1 (k alone
// in the last one of an odd count), four, then two, then one at a time. Returns count.
template <class Mix>
[[gnu::always_inline]] inline int32_t EveryPixelPair(uint32_t* dst, int32_t i, int32_t count,
                                                     Mix mix) noexcept {
  for (; i + 4 <= count; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_packus_epi16(mix(WidenLow(d), i), mix(WidenHigh(d), i + 2)));
  }
  if (i + 2 <= count) {
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(mix(WidenLow(d), i), d));
    i += 2;
  }
  if (i < count) {
    const __m128i d = _mm_cvtsi32_si128(static_cast<int32_t>(dst[i]));
    dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mix(WidenLow(d), i), d)));
  }
  return count;
}

// Rows at least this long try the wide bodies first; shorter ones would not repay the call.
inline constexpr int32_t kWideRow = 16;

// Runs kernel(destination, source, opacity) on every four pixels that fit.
template <class Kernel>
inline int32_t EveryFourPixels(uint32_t* dst, const uint32_t* src, int32_t count,
                               uint32_t opacity, Kernel kernel) noexcept {
  const __m128i opacity32 = _mm_set1_epi32(static_cast<int32_t>(opacity));
  int32_t i = 0;
#pragma GCC unroll 2
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), kernel(d, s, opacity32));
  }
  return i;
}

// AlphaBlend of the source s, given as its BlueRed and GreenAlpha halves, into d with the
// effective alphas a, each in both 16-bit halves of its pixel's lane: a = 0 keeps the pixel,
// a = 255 takes the source's B, G, R, the alpha stays. The weights 256 and 0 at a = 0, 0 and 256
// at a = 255 give those exact ends without a select; in between they are 255 - a and a.
// kBelowFull: no a is 255.
template <bool kBelowFull = false>
inline __m128i MixColorHalves(__m128i d, __m128i sourceBlueRed, __m128i sourceGreenAlpha,
                              __m128i a) noexcept {
  const __m128i full = _mm_set1_epi16(255);
  const __m128i ws = kBelowFull ? a : _mm_sub_epi16(a, _mm_cmpeq_epi16(a, full));
  const __m128i wd =
      _mm_sub_epi16(_mm_sub_epi16(full, a), _mm_cmpeq_epi16(a, _mm_setzero_si128()));
  const __m128i br =
      _mm_add_epi16(_mm_mullo_epi16(BlueRed(d), wd), _mm_mullo_epi16(sourceBlueRed, ws));
  const __m128i ga =
      _mm_add_epi16(_mm_mullo_epi16(GreenAlpha(d), wd), _mm_mullo_epi16(sourceGreenAlpha, ws));
  const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  return _mm_or_si128(JoinColor(br, ga), _mm_and_si128(d, alpha));
}
// The same with the source's pixels whole.
inline __m128i MixColorHalves(__m128i d, __m128i s, __m128i a) noexcept {
  return MixColorHalves(d, BlueRed(s), GreenAlpha(s), a);
}
// The same with one alpha (0..255) per 32-bit lane.
inline __m128i MixColor4(__m128i d, __m128i s, __m128i a) noexcept {
  return MixColorHalves(d, s, BothHalves(a));
}
}  // namespace detail

// The splat's weights of the four pixels (top left, top right, bottom left, bottom right) for a
// fraction f: across (256 - f, f + 1), down (255 - f, f) times 256, each in both 16-bit halves
// of its pixel's lane, so that one high 16-bit product gives (across x down) >> 8 in both
// halves at once.
struct ZSplatWeights {
  alignas(16) uint32_t across[256][4];
  alignas(16) uint32_t down[256][4];

  constexpr ZSplatWeights() noexcept : across{}, down{} {
    constexpr uint32_t kBoth = 0x10001;
    for (uint32_t f = 0; f < 256; ++f) {
      across[f][0] = across[f][2] = (256 - f) * kBoth;
      across[f][1] = across[f][3] = (f + 1) * kBoth;
      down[f][0] = down[f][1] = ((255 - f) << 8) * kBoth;
      down[f][2] = down[f][3] = (f << 8) * kBoth;
    }
  }
};
inline constexpr ZSplatWeights kSplatWeights{};

// AlphaBlend of source pixels weighted by an opacity.
inline int32_t AlphaBlendRowVector(uint32_t* dst, const uint32_t* src, int32_t count,
                                   uint32_t opacity) noexcept {
  using namespace detail;
  const int32_t done = count >= kWideRow ? wide::AlphaBlendRow(dst, src, count, opacity) : 0;
  return done + EveryFourPixels(dst + done, src + done, count - done, opacity,
                                [](__m128i d, __m128i s, __m128i opacity32) {
                                  return MixColor4(d, s, EffectiveAlpha4(s, opacity32));
                                });
}

// AlphaBlend of one colour weighted by coverage bytes: a = ((colour alpha + 1) x m) >> 8.
inline int32_t AlphaBlendCoverageRowVector(uint32_t* dst, const uint8_t* coverage, int32_t count,
                                           uint32_t color) noexcept {
  using namespace detail;
  const __m128i s = _mm_set1_epi32(static_cast<int32_t>(color));
  const __m128i alphaPlusOne = _mm_set1_epi32(static_cast<int32_t>((color >> 24) + 1));
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    int32_t bytes;
    std::memcpy(&bytes, coverage + i, sizeof bytes);
    const __m128i m = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
    // (alpha + 1) x m is at most 256 x 255: it fits the low 16 bits of each lane.
    const __m128i a = _mm_srli_epi32(_mm_mullo_epi16(alphaPlusOne, m), 8);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), MixColor4(d, s, a));
  }
  return i;
}

// A colour's lanes for AlphaBlend line splats, worked out once for a run of them: (alpha + 1)
// x 256 in every 16-bit lane (its low 16 bits: 0 for an opaque colour), and its B, R and G, A
// bytes each in a 16-bit half.
struct ZSplatColor {
  explicit ZSplatColor(uint32_t color) noexcept
      : alphaPlusOne(_mm_set1_epi16(static_cast<int16_t>(((color >> 24) + 1) << 8))),
        blueRed(detail::BlueRed(_mm_set1_epi32(static_cast<int32_t>(color)))),
        greenAlpha(detail::GreenAlpha(_mm_set1_epi32(static_cast<int32_t>(color)))) {}

  __m128i alphaPlusOne;
  __m128i blueRed;
  __m128i greenAlpha;
};

// AlphaBlend of one colour into the 2 x 2 pixels top[0], top[1], bottom[0], bottom[1] of a
// line splat with the fractions fx, fy (0..255) of its point: the weights (256 - fx, fx + 1)
// across and (255 - fy, fy) down, coverage = weight >> 8 (0 keeps the pixel). Returns true.
// kOpaque says the colour's alpha is 255; without it the alpha must be below 255.
template <bool kOpaque>
inline bool AlphaBlendSplatVector(uint32_t* top, uint32_t* bottom, const ZSplatColor& color,
                                  uint32_t fx, uint32_t fy) noexcept {
  using namespace detail;
  int64_t upper;
  int64_t lower;
  std::memcpy(&upper, top, sizeof upper);
  std::memcpy(&lower, bottom, sizeof lower);
  const __m128i d = _mm_set_epi64x(lower, upper);
  const __m128i across =
      _mm_load_si128(reinterpret_cast<const __m128i*>(kSplatWeights.across[fx & 255u]));
  const __m128i down =
      _mm_load_si128(reinterpret_cast<const __m128i*>(kSplatWeights.down[fy & 255u]));
  // across x down x 256 fits 32 bits: its high 16 are (across x down) >> 8. So does
  // (alpha + 1) x 256 x m below an opaque alpha, which gives the effective alphas a <= 254; at
  // 255, a is m.
  const __m128i m = _mm_mulhi_epu16(across, down);
  const __m128i a = kOpaque ? m : _mm_mulhi_epu16(color.alphaPlusOne, m);
  const __m128i out = MixColorHalves<!kOpaque>(d, color.blueRed, color.greenAlpha, a);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(top), out);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bottom), _mm_unpackhi_epi64(out, out));
  return true;
}

// Add (or, with subtract, Subtract): each channel moves by ((s + 1) x a) >> 8, saturating at
// 255 (0); the alpha stays.
template <bool subtract>
inline int32_t AddRowVector(uint32_t* dst, const uint32_t* src, int32_t count,
                            uint32_t opacity) noexcept {
  using namespace detail;
  int32_t done = 0;
  if (count >= kWideRow)
    done = subtract ? wide::SubtractRow(dst, src, count, opacity)
                    : wide::AddRow(dst, src, count, opacity);
  const auto add = [](__m128i d, __m128i s, __m128i opacity32) {
    const __m128i ones16 = _mm_set1_epi16(1);
    const __m128i a = BothHalves(EffectiveAlpha4(s, opacity32));
    // (s + 1) x a is at most 256 x 255: it fits each 16-bit half.
    const __m128i br = _mm_mullo_epi16(_mm_add_epi16(BlueRed(s), ones16), a);
    const __m128i ga = _mm_mullo_epi16(_mm_add_epi16(GreenAlpha(s), ones16), a);
    const __m128i amount = JoinColor(br, ga);
    return subtract ? _mm_subs_epu8(d, amount) : _mm_adds_epu8(d, amount);
  };
  return done + EveryFourPixels(dst + done, src + done, count - done, opacity, add);
}
// AlphaBlend of one colour at full coverage (a = the colour's alpha) over rows: each channel
// d x wd + s x ws in a 16-bit lane of its own with the weights of the mixing rule (they sum to
// at most 256, so the sum fits); the alpha lane is weighted 256 and keeps its byte. The weights
// and the processor's wide body are worked out once for all the rows of a shape, and a row's
// last 1 to 3 pixels take the same lanes, so that the many short runs of a fill cost no set-up
// and no pixel loop.
class ZColorRowBlend {
 public:
  // widest false leaves the runs to Row one by one, as without the wide runs body (for comparing
  // the levels).
  explicit ZColorRowBlend(uint32_t color, bool widest = true) noexcept {
    const wide::ColorBodies& bodies = wide::ColorRowBodies();
    wide_ = bodies.row;
    wideRuns_ = widest ? bodies.runs : nullptr;
    const uint32_t a = color >> 24;
    const auto wd = static_cast<int16_t>(255 - a + (a == 0 ? 1 : 0));
    const uint32_t ws = a + (a == 255 ? 1 : 0);
    const auto term = [&](int shift) {
      return static_cast<int16_t>(((color >> shift) & 255u) * ws);
    };
    weights_ = _mm_setr_epi16(wd, wd, wd, 256, wd, wd, wd, 256);
    terms_ = _mm_setr_epi16(term(0), term(8), term(16), 0, term(0), term(8), term(16), 0);
    const uint32_t w = std::min<uint32_t>(static_cast<uint32_t>(wd), 255);
    const auto byteTerm = [](uint32_t weight, uint32_t term) {
      return (term + 128 * std::min<uint32_t>(weight, 255) + (weight > 255 ? 255 : 0)) & 0xFFFFu;
    };
    const auto colorTerm = [&](int shift) {
      return byteTerm(static_cast<uint32_t>(wd), static_cast<uint16_t>(term(shift)));
    };
    bytes_ = {w | (w << 16), (w << 8) | (255u << 24), colorTerm(0) | (colorTerm(16) << 16),
              colorTerm(8) | (byteTerm(256, 0) << 16)};
  }

  // Blends all count pixels and returns count.
  int32_t Row(uint32_t* dst, int32_t count) const noexcept {
    const int32_t i = count >= detail::kWideRow ? Wide(dst, count) : 0;
    return detail::EveryPixelPair(dst, i, count, [this](__m128i p, int32_t) { return Mix(p); });
  }

  // Blends every pixel of count runs of one row.
  void Runs(uint32_t* row, const ZRowRun* runs, size_t count) const noexcept {
    if (wideRuns_ != nullptr) return wideRuns_(row, runs, count, weights_, terms_, bytes_);
    for (size_t r = 0; r < count; ++r) Row(row + runs[r].first, runs[r].count);
  }

  // The processor's widest level alone: the pixels of its whole steps (a multiple of 8), 0
  // where it has none.
  int32_t Wide(uint32_t* dst, int32_t count) const noexcept {
    return wide_ != nullptr ? wide_(dst, count, weights_, terms_) : 0;
  }

  // The same over rows of count (2 or 3) pixels stride apart from top, two rows a step: a
  // narrow fill (a rod's tick) then costs one blend of four pixels and, for a third column, one
  // of two, a pair of rows. Returns the rows done: all but an odd last one.
  int32_t RowPairs(uint32_t* top, int64_t stride, int32_t count, int32_t rows) const noexcept {
    using namespace detail;
    int32_t y = 0;
    for (; y + 2 <= rows; y += 2) {
      uint32_t* upper = top + y * stride;
      uint32_t* lower = upper + stride;
      const __m128i pairs =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper)),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower)));
      const __m128i mixed = _mm_packus_epi16(Mix(WidenLow(pairs)), Mix(WidenHigh(pairs)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(upper), mixed);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(lower), _mm_unpackhi_epi64(mixed, mixed));
      if (count == 3) {
        const __m128i ends = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(upper[2])),
                                                _mm_cvtsi32_si128(static_cast<int32_t>(lower[2])));
        const __m128i out = _mm_packus_epi16(Mix(WidenLow(ends)), ends);
        upper[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
        lower[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
      }
    }
    return y;
  }

  // The same down a column of count pixels stride apart from top, four rows a step: a thin fill
  // (a grid line) then waits for four rows' cache misses at once, not one after the other.
  // Returns the pixels done, a multiple of four; the caller does the rest.
  int32_t Column(uint32_t* top, int64_t stride, int32_t count) const noexcept {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
      uint32_t* p = top + i * stride;
      const __m128i d = _mm_setr_epi32(static_cast<int32_t>(p[0]), static_cast<int32_t>(p[stride]),
                                       static_cast<int32_t>(p[2 * stride]),
                                       static_cast<int32_t>(p[3 * stride]));
      const __m128i out = _mm_packus_epi16(Mix(detail::WidenLow(d)), Mix(detail::WidenHigh(d)));
      p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
      p[stride] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 1)));
      p[2 * stride] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 2)));
      p[3 * stride] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 3)));
    }
    return i;
  }

 private:
  __m128i Mix(__m128i p) const noexcept { return detail::MixWeighted(p, weights_, terms_); }

  wide::ColorRow wide_;
  wide::ColorRuns wideRuns_;
  __m128i weights_;
  __m128i terms_;
  wide::ColorByteLanes bytes_;
};

#else
// Does nothing: the caller's pixel loop does every pixel.
class ZColorRowBlend {
 public:
  explicit ZColorRowBlend(uint32_t, bool = true) noexcept {}
  int32_t Row(uint32_t*, int32_t) const noexcept { return 0; }
  int32_t Wide(uint32_t*, int32_t) const noexcept { return 0; }
  int32_t RowPairs(uint32_t*, int64_t, int32_t, int32_t) const noexcept { return 0; }
  int32_t Column(uint32_t*, int64_t, int32_t) const noexcept { return 0; }
};
struct ZSplatColor {
  explicit ZSplatColor(uint32_t) noexcept {}
};
template <bool kOpaque>
inline bool AlphaBlendSplatVector(uint32_t*, uint32_t*, const ZSplatColor&, uint32_t,
                                  uint32_t) noexcept {
  return false;
}
inline int32_t AlphaBlendRowVector(uint32_t*, const uint32_t*, int32_t, uint32_t) noexcept {
  return 0;
}
inline int32_t AlphaBlendCoverageRowVector(uint32_t*, const uint8_t*, int32_t, uint32_t) noexcept {
  return 0;
}
template <bool subtract>
inline int32_t AddRowVector(uint32_t*, const uint32_t*, int32_t, uint32_t) noexcept {
  return 0;
}
#endif

}  // namespace ZBlend
