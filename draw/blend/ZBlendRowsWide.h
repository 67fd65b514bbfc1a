#pragma once
// The AlphaBlend, Add and Subtract rows at the processor's widest level: each does the pixels
// that fill its steps (a multiple of 8) and returns how many, 0 where the processor has no such
// level; the caller's SSE2 form does the rest. Same bits as the SSE2 forms.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "draw/blend/ZRowRun.h"

namespace ZBlend::wide {

// Whether the wide bodies run here (AVX2; asked once).
bool Usable() noexcept;

int32_t AlphaBlendRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept;
int32_t AddRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept;
int32_t SubtractRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept;

// The mixing rule of one colour, (p x weight + term) >> 8, as byte products p' = p - 128 (a
// pixel's bytes with their top bit flipped) weighted by unsigned weight bytes, one product a
// 16-bit lane: weight x p' + term, whose high byte is the result. Each field holds one pixel's
// lanes: B and R (even bytes), G and A (odd bytes). A weight of 256 (term 0) becomes 255 with
// 255 more in its term: 255 x (p + 1) has p as its high byte, as 256 x p has.
struct ColorByteLanes {
  uint32_t evenWeights;
  uint32_t oddWeights;
  uint32_t evenTerms;
  uint32_t oddTerms;
};

// AlphaBlend of one colour at full coverage with the 16-bit weights and terms of a pixel pair
// (B, G, R, A twice; ZColorRowBlend's), worked out by the caller once for all its rows: over
// one row's pixels, and over count runs of one row (the whole of a shape's row in one call),
// which takes the same rule in byte lanes too.
using ColorRow = int32_t (*)(uint32_t* dst, int32_t count, __m128i weights, __m128i terms) noexcept;
using ColorRuns = void (*)(uint32_t* row, const ZRowRun* runs, size_t count, __m128i weights,
                           __m128i terms, const ColorByteLanes& bytes) noexcept;
struct ColorBodies {
  ColorRow row;
  ColorRuns runs;
};
// This processor's widest colour bodies, nullptr where it has none.
const ColorBodies& ColorRowBodies() noexcept;

namespace avx2 {
int32_t AlphaBlendRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept;
int32_t AddRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept;
int32_t SubtractRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept;
int32_t AlphaBlendColorRow(uint32_t* dst, int32_t count, __m128i weights, __m128i terms) noexcept;
void AlphaBlendColorRuns(uint32_t* row, const ZRowRun* runs, size_t count, __m128i weights,
                         __m128i terms, const ColorByteLanes& bytes) noexcept;
}  // namespace avx2

}  // namespace ZBlend::wide
