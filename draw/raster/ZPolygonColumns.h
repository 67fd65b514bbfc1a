#pragma once
// The vector loops over a polygon fill's active edges, which it keeps as columns of 32-bit fields
// (capacity slots a column): stepping the edges to the next row and copying runs of slots. Each
// loop is built for the baseline and in an AVX2 file from the same source (integer moves and
// arithmetic, so the same bits), and the widest the processor runs is picked once.

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr size_t kPolygonColumns = 7;

struct ZPolygonColumnLoops {
  // Steps count edges of row y to the next row, every one, also an edge that ends on row y.
  // Returns how many end there.
  using Step = uint32_t (*)(size_t count, int32_t y, uint32_t* __restrict x,
                            uint32_t* __restrict remainder, const uint32_t* __restrict carryAt,
                            const uint32_t* __restrict stepRemainder,
                            const uint32_t* __restrict stepX, const int32_t* __restrict bottomY,
                            int32_t* __restrict weight) noexcept;
  // Copies count slots of every column from one block to another.
  using Copy = void (*)(const uint32_t* __restrict from, uint32_t* __restrict to,
                        size_t capacity, size_t count) noexcept;

  Step step;
  Copy copy;
};

// The widest loops this processor runs.
const ZPolygonColumnLoops& ZWidestPolygonLoops() noexcept;

namespace detail {

inline constexpr int kBaselineLoops = 0;
inline constexpr int kAvx2Loops = 8;

// The bodies of both builds; Level keeps their instantiations apart.
template <int Level>
uint32_t StepPolygonColumns(size_t count, int32_t y, uint32_t* __restrict x,
                            uint32_t* __restrict remainder, const uint32_t* __restrict carryAt,
                            const uint32_t* __restrict stepRemainder,
                            const uint32_t* __restrict stepX, const int32_t* __restrict bottomY,
                            int32_t* __restrict weight) noexcept {
  // 32 bits, as the edge sort's counts.
  uint32_t ended = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t r = remainder[i];
    const uint32_t carry = r >= carryAt[i] ? 1u : 0u;
    x[i] += stepX[i] + carry;
    remainder[i] = r + stepRemainder[i] - ((0u - carry) & (carryAt[i] + stepRemainder[i]));
    const int32_t direction = (weight[i] >> 31) | 1;
    weight[i] = direction + (y < bottomY[i] - 1 ? direction : 0);
    ended += bottomY[i] <= y ? 1u : 0u;
  }
  return ended;
}

template <int Level>
void CopyPolygonSlots(const uint32_t* __restrict from, uint32_t* __restrict to, size_t capacity,
                      size_t count) noexcept {
  // A run between two edges that join or end is short, too short for a copy call a column: one
  // vector of slots of every column a step, the last one once more.
  constexpr size_t kStep = Level >= kAvx2Loops ? 8 : 4;
  const auto copy = [&](size_t i, size_t slots) {
    for (size_t c = 0; c < kPolygonColumns; ++c)
      std::memcpy(to + c * capacity + i, from + c * capacity + i, slots * sizeof(uint32_t));
  };
  if (count >= kStep) {
    for (size_t i = 0; i + kStep < count; i += kStep) copy(i, kStep);
    copy(count - kStep, kStep);
  } else if (kStep > 4 && count >= 4) {
    copy(0, 4);
    copy(count - 4, 4);
  } else {
    for (size_t i = 0; i < count; ++i) copy(i, 1);
  }
}

ZPolygonColumnLoops Avx2PolygonLoops() noexcept;

}  // namespace detail
