// The AVX2 level of the coverage stamp: a block's four pixels widened into one 256-bit register,
// two blocks a step, with the baseline body's arithmetic lane for lane. Compiled with -mavx2;
// called only through ZCoverageStamp, which asks the processor first.

#include <immintrin.h>

#include "draw/raster/ZStampBlock.h"

namespace ZStampBlocks::avx2 {
namespace {

__m256i LoadStampBlock(const ZStampBlock& block, const uint32_t* corner) noexcept {
  return _mm256_cvtepu8_epi16(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(corner + block.offset)));
}

// Each lane p as (p x weight + term) >> 8; the sum fits 16 bits.
__m256i MixStampBlock(const ZStampBlock& block, __m256i lanes) noexcept {
  const __m256i weights = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.weights));
  const __m256i terms = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.terms));
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lanes, weights), terms), 8);
}

// The pack works within each 128-bit half: [first 0-1, second 0-1 | first 2-3, second 2-3],
// which the permutation puts in pixel order, the first block in the low half. The first block
// is stored first: the second may share pixels with it, and those are the second's.
void PutStampBlocks(const ZStampBlock& first, __m256i a, const ZStampBlock& second, __m256i b,
                    uint32_t* corner) noexcept {
  const __m256i packed = _mm256_packus_epi16(MixStampBlock(first, a), MixStampBlock(second, b));
  const __m256i ordered = _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(corner + first.offset),
                   _mm256_castsi256_si128(ordered));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(corner + second.offset),
                   _mm256_extracti128_si256(ordered, 1));
}

}  // namespace

void Stamp(const ZStampBlock* blocks, size_t count, uint32_t* corner) noexcept {
  if (count == 0) return;
  // Each pair is read before the one before it is written: a read of pixels still being stored
  // would wait for them. With the ownership rule the bytes do not depend on that order.
  const ZStampBlock* pair = blocks;
  const ZStampBlock* const last = blocks + count - 2;
  __m256i a = LoadStampBlock(pair[0], corner);
  __m256i b = LoadStampBlock(pair[1], corner);
  for (; pair != last; pair += 2) {
    const __m256i nextA = LoadStampBlock(pair[2], corner);
    const __m256i nextB = LoadStampBlock(pair[3], corner);
    PutStampBlocks(pair[0], a, pair[1], b, corner);
    a = nextA;
    b = nextB;
  }
  PutStampBlocks(pair[0], a, pair[1], b, corner);
}

}  // namespace ZStampBlocks::avx2
