// The polygon column loops against each other: the processor's widest (AVX2 here) must give the
// baseline's columns and counts bit for bit, over every vector tail.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/raster/ZPolygonColumns.h"
#include "io/ZProcessorLevel.h"

namespace {

// The seven columns of count edges, remainders and carries at the ends of their 32-bit range.
struct StepColumns {
  explicit StepColumns(size_t count, std::mt19937& rng) {
    for (auto* column : {&x, &remainder, &carryAt, &stepRemainder, &stepX}) column->resize(count);
    bottomY.resize(count);
    weight.resize(count);
    const std::array<uint32_t, 5> edges{0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    const auto value = [&] {
      return rng() % 3 == 0 ? edges[rng() % edges.size()] : uint32_t(rng());
    };
    for (size_t i = 0; i < count; ++i) {
      x[i] = value();
      remainder[i] = value();
      carryAt[i] = rng() % 2 == 0 ? remainder[i] + (rng() % 3) - 1 : value();
      stepRemainder[i] = value();
      stepX[i] = value();
      bottomY[i] = 10 + int32_t(rng() % 5) - 2;
      weight[i] = (rng() % 2 == 0 ? 1 : -1) * int32_t(1 + rng() % 2);
    }
  }

  uint32_t Step(ZPolygonColumnLoops::Step step, int32_t y) {
    return step(x.size(), y, x.data(), remainder.data(), carryAt.data(), stepRemainder.data(),
                stepX.data(), bottomY.data(), weight.data());
  }

  bool operator==(const StepColumns&) const = default;

  std::vector<uint32_t> x, remainder, carryAt, stepRemainder, stepX;
  std::vector<int32_t> bottomY, weight;
};

bool WidestIsBaseline() { return GetProcessorLevel() < detail::kAvx2Loops; }

}  // namespace

TEST(ZPolygonColumns, TheWidestStepGivesTheBaselineColumns) {
  if (WidestIsBaseline())
    GTEST_SKIP() << "this processor runs the baseline only";
  ASSERT_NE(ZWidestPolygonLoops().step, &detail::StepPolygonColumns<detail::kBaselineLoops>);
  std::mt19937 rng(20261220);
  for (size_t count = 0; count <= 40; ++count) {
    StepColumns wide(count, rng);
    StepColumns plain = wide;
    // Rows below, on and above the bottom rows, so that edges end and go on in every lane.
    for (int32_t y = 7; y <= 13; ++y) {
      ASSERT_EQ(wide.Step(ZWidestPolygonLoops().step, y),
                plain.Step(detail::StepPolygonColumns<detail::kBaselineLoops>, y))
          << "count " << count << " row " << y;
      ASSERT_TRUE(wide == plain) << "count " << count << " row " << y;
    }
  }
}

TEST(ZPolygonColumns, TheWidestCopyMovesTheBaselineSlotsOnly) {
  if (WidestIsBaseline())
    GTEST_SKIP() << "this processor runs the baseline only";
  ASSERT_NE(ZWidestPolygonLoops().copy, &detail::CopyPolygonSlots<detail::kBaselineLoops>);
  std::mt19937 rng(7);
  constexpr size_t kCapacity = 48;
  std::vector<uint32_t> from(kPolygonColumns * kCapacity);
  for (uint32_t& slot : from) slot = uint32_t(rng());
  for (size_t count = 0; count <= 40; ++count) {
    std::vector<uint32_t> wide(from.size(), 0xA5A5A5A5u);
    std::vector<uint32_t> plain = wide;
    ZWidestPolygonLoops().copy(from.data() + 1, wide.data() + 3, kCapacity, count);
    detail::CopyPolygonSlots<detail::kBaselineLoops>(from.data() + 1, plain.data() + 3, kCapacity,
                                                     count);
    ASSERT_EQ(wide, plain) << "count " << count;
    for (size_t c = 0; c < kPolygonColumns; ++c)
      for (size_t i = 0; i < kCapacity - 3; ++i)
        ASSERT_EQ(plain[c * kCapacity + 3 + i],
                  i < count ? from[c * kCapacity + 1 + i] : 0xA5A5A5A5u)
            << "count " << count << " column " << c << " slot " << i;
  }
}
