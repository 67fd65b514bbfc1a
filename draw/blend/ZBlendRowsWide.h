#pragma once
// The AlphaBlend rows at the processor's widest level: each does the pixels that fill its steps
// (a multiple of 8) and returns how many, 0 where the processor has no such level; the caller's
// SSE2 form does the rest. Same bits as the SSE2 forms.

#include <cstdint>

namespace ZBlend::wide {

// Whether the wide bodies run here (AVX2; asked once).
bool Usable() noexcept;

int32_t AlphaBlendRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept;
int32_t AlphaBlendColorRow(uint32_t* dst, int32_t count, uint32_t color) noexcept;

namespace avx2 {
int32_t AlphaBlendRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) noexcept;
int32_t AlphaBlendColorRow(uint32_t* dst, int32_t count, uint32_t color) noexcept;
}  // namespace avx2

}  // namespace ZBlend::wide
