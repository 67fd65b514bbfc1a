#pragma once
// The blocks of a coverage stamp (ZCoverageStamp) and its body at the AVX2 level. Declarations
// only: the AVX2 file includes this header, and an inline function compiled there could stand in
// for the baseline one everywhere.

#include <cstddef>
#include <cstdint>

// Four neighbouring pixels of a row of the stamp's square, blended in one step: per pixel four
// 16-bit lanes (B, G, R, A) of destination weights and of the colour's terms. A row's blocks
// start at its first pixel of non-zero coverage and then at the next such pixel past the block
// before; only a block moved left to end at the square's edge shares pixels with the one before,
// and those are its own. A pixel a block does not own, or of coverage 0, has weight 256 and term
// 0: the block keeps its bytes.
struct alignas(32) ZStampBlock {
  uint16_t weights[16];
  uint16_t terms[16];
  // From the square's top left pixel in a target of the stamp's placed row width.
  int64_t offset;
  int32_t row;
  int32_t column;
  uint8_t coverage[4];
};

namespace ZStampBlocks::avx2 {
// Blends the count blocks at corner (their pixels at each block's offset), two blocks a step:
// count is even (a shape's odd last block comes twice, writing the same bytes twice). The same
// bits as the baseline body. Call it only where the processor runs AVX2.
void Stamp(const ZStampBlock* blocks, size_t count, uint32_t* corner) noexcept;
}  // namespace ZStampBlocks::avx2
