#pragma once
// Steps a polygon row's active edges to the next row. Each field is a column of its own, so that
// the loop runs in vector lanes; one body is built for the baseline and one for AVX2 from the
// same integer arithmetic (the same bits), and the widest the processor runs is picked once.

#include <cstddef>
#include <cstdint>

// Steps count edges of row y to the next row, every one, also an edge that ends on row y.
// Returns how many end there.
using ZPolygonStep = uint32_t (*)(size_t count, int32_t y, uint32_t* __restrict x,
                                  uint32_t* __restrict remainder,
                                  const uint32_t* __restrict carryAt,
                                  const uint32_t* __restrict stepRemainder,
                                  const uint32_t* __restrict stepX,
                                  const int32_t* __restrict bottomY,
                                  int32_t* __restrict weight) noexcept;

// The widest body this processor runs.
ZPolygonStep ZWidestPolygonStep() noexcept;

namespace detail {

// The loop of both bodies; Level keeps the two builds' instantiations apart.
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

inline constexpr int kBaselineStep = 0;
inline constexpr int kAvx2Step = 8;

uint32_t StepPolygonColumnsAvx2(size_t count, int32_t y, uint32_t* __restrict x,
                                uint32_t* __restrict remainder, const uint32_t* __restrict carryAt,
                                const uint32_t* __restrict stepRemainder,
                                const uint32_t* __restrict stepX, const int32_t* __restrict bottomY,
                                int32_t* __restrict weight) noexcept;

}  // namespace detail
