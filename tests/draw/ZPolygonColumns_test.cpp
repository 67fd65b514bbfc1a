// The polygon column loops against each other: the processor's widest (AVX2 here) must give the
// baseline's columns and counts bit for bit, over every vector tail.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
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

// The widest loops against the baseline's, on a processor whose widest are not the baseline.
class ZPolygonColumns : public testing::Test {
 protected:
  void SetUp() override {
    if (GetProcessorLevel() < detail::kAvx2Loops)
      GTEST_SKIP() << "this processor runs the baseline only";
  }

  const ZPolygonColumnLoops baseline = detail::BaselinePolygonLoops();
};

}  // namespace

TEST_F(ZPolygonColumns, TheWidestStepGivesTheBaselineColumns) {
  ASSERT_NE(ZWidestPolygonLoops().step, baseline.step);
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

// Carried edges ending, going on and lying right of joining ones in every lane and over every
// run length between events. The baseline leaves the slots past the formed edges as they were;
// the widest may write the kPolygonReadSlots - 1 next to them, never further.
TEST_F(ZPolygonColumns, TheWidestRebuildFormsTheBaselineColumns) {
  ASSERT_NE(ZWidestPolygonLoops().rebuild, baseline.rebuild);
  std::mt19937 rng(20261221);
  constexpr int32_t kRow = 10;
  constexpr uint32_t kUntouched = 0xA5A5A5A5u;
  for (size_t length = 0; length <= 40; ++length) {
    for (int round = 0; round < 20; ++round) {
      // Events from none to every slot: an edge ends with chance 1 in (1 + spread).
      const uint32_t spread = uint32_t(round % 10) * 4;
      // Joining edges in x order, some at a carried edge's x (they go after it), some past all.
      std::vector<ZPolygonEdge> joining(rng() % 6 == 0 ? 0 : rng() % (length / 2 + 3));
      int32_t joinAt = -1;
      for (ZPolygonEdge& edge : joining) {
        joinAt += int32_t(rng() % 4);
        edge = ZPolygonEdge::Between(ZPoint{joinAt, kRow}, ZPoint{joinAt + int32_t(rng() % 9) - 4,
                                                                  kRow + 1 + int32_t(rng() % 3)});
      }
      // As the fill's blocks: room for every edge and the slots a search reads past them.
      const size_t capacity = length + joining.size() + kPolygonReadSlots;
      std::vector<uint32_t> from(kPolygonColumns * capacity);
      for (uint32_t& slot : from) slot = uint32_t(rng());
      auto* x = reinterpret_cast<int32_t*>(from.data() + kPolygonX * capacity);
      auto* bottomY = reinterpret_cast<int32_t*>(from.data() + kPolygonBottomY * capacity);
      int32_t at = 0;
      for (size_t i = 0; i < length; ++i) {
        at += int32_t(rng() % 3) << 16;
        x[i] = at;
        bottomY[i] = rng() % (1 + spread) == 0 ? kRow - 1 - int32_t(rng() % 2) : kRow;
      }
      std::vector<uint32_t> wide(from.size(), kUntouched);
      std::vector<uint32_t> plain = wide;
      const ZPolygonEdge* join = joining.data();
      const ZPolygonEdge* joinEnd = join + joining.size();
      const size_t count = ZWidestPolygonLoops().rebuild(from.data(), wide.data(), capacity, length,
                                                         kRow, join, joinEnd);
      ASSERT_EQ(count,
                baseline.rebuild(from.data(), plain.data(), capacity, length, kRow, join, joinEnd))
          << "length " << length << " round " << round;
      for (size_t c = 0; c < kPolygonColumns; ++c) {
        const auto column = [&](const std::vector<uint32_t>& block, size_t end) {
          return std::vector<uint32_t>(block.begin() + c * capacity,
                                       block.begin() + c * capacity + end);
        };
        ASSERT_EQ(column(wide, count), column(plain, count))
            << "length " << length << " round " << round << " column " << c;
        for (size_t i = count; i < capacity; ++i) {
          ASSERT_EQ(plain[c * capacity + i], kUntouched)
              << "length " << length << " round " << round << " column " << c << " slot " << i;
          if (i >= count + kPolygonReadSlots - 1) {
            ASSERT_EQ(wide[c * capacity + i], kUntouched)
                << "length " << length << " round " << round << " column " << c << " slot " << i;
          }
        }
      }
    }
  }
}

// Rows in order (equal neighbours, steps across the sign and to the ends of the 32-bit range)
// and the same rows with one edge left of the one before it, at every place of every tail.
TEST_F(ZPolygonColumns, TheWidestOrderTestFindsEveryEdgeOutOfPlace) {
  ASSERT_NE(ZWidestPolygonLoops().ordered, baseline.ordered);
  std::mt19937 rng(20261223);
  for (size_t count = 0; count <= 40; ++count) {
    std::vector<int32_t> x(count);
    // Above the least value, so that an edge can be put left of any.
    int64_t at = int64_t{std::numeric_limits<int32_t>::min()} + 1;
    for (int32_t& v : x) {
      at += rng() % 3 == 0 ? 0 : int64_t(rng() % 0x10000000u);
      v = int32_t(std::min<int64_t>(at, std::numeric_limits<int32_t>::max()));
    }
    if (count > 0) x.back() = std::numeric_limits<int32_t>::max();
    ASSERT_TRUE(ZWidestPolygonLoops().ordered(x.data(), count)) << "count " << count;
    for (size_t i = 1; i < count; ++i) {
      std::vector<int32_t> out = x;
      out[i] = out[i - 1] - 1;
      ASSERT_FALSE(ZWidestPolygonLoops().ordered(out.data(), count))
          << "count " << count << " at " << i;
    }
  }
}

// Rows of closed outlines over every vector tail: weights of both directions and both heights,
// counts that come back to 0 at once or after several edges, edges less than a pixel apart, on
// whole pixels and in one pixel, and a last column that leaves the last runs right of it.
TEST_F(ZPolygonColumns, TheWidestScanFormsTheBaselineRuns) {
  ASSERT_NE(ZWidestPolygonLoops().scan, baseline.scan);
  std::mt19937 rng(20261222);
  for (size_t count = 2; count <= 44; ++count) {
    for (int round = 0; round < 40; ++round) {
      // Weights of both directions and heights, then moved one at a time until they sum to 0 (a
      // round where no single move helps is left out).
      std::vector<int32_t> w(count);
      int32_t sum = 0;
      for (int32_t& weight : w) sum += weight = (rng() % 2 == 0 ? 1 : -1) * int32_t(1 + rng() % 2);
      for (int tries = 0; sum != 0 && tries < 1000; ++tries) {
        int32_t& weight = w[rng() % count];
        for (const int32_t v : {-2, -1, 1, 2}) {
          if (std::abs(sum - weight + v) < std::abs(sum)) {
            sum += v - weight;
            weight = v;
          }
        }
      }
      if (sum != 0) continue;
      std::vector<uint32_t> weight(w.begin(), w.end());
      std::vector<int32_t> x(count + kPolygonReadSlots);
      // Steps of whole pixels, of parts of one and of none, from column 3 on.
      int32_t at = 3 << 16;
      for (size_t i = 0; i < count; ++i) {
        const uint32_t kind = rng() % 4;
        at += kind == 0 ? 0 : kind == 1 ? int32_t(rng() % 0x10000) : int32_t(1 + rng() % 3) << 16;
        x[i] = at;
      }
      x[count] = kPolygonScanStopX;
      weight.resize(count + kPolygonReadSlots, 0u);
      const int32_t lastColumn = x[count - 1] >> 16;
      const int32_t x2 = round % 3 == 0 ? lastColumn : lastColumn + int32_t(rng() % 4);
      std::vector<ZBlend::ZRowRun> wide(count + kPolygonReadSlots), plain = wide;
      std::vector<int32_t> scratch(2 * (count + kPolygonReadSlots));
      const size_t runs = ZWidestPolygonLoops().scan(x.data(), weight.data(), count, x2,
                                                     wide.data(), scratch.data());
      ASSERT_EQ(runs, baseline.scan(x.data(), weight.data(), count, x2, plain.data(), nullptr))
          << "count " << count << " round " << round;
      for (size_t r = 0; r < runs; ++r) {
        ASSERT_EQ(wide[r].first, plain[r].first) << "count " << count << " round " << round;
        ASSERT_EQ(wide[r].count, plain[r].count) << "count " << count << " round " << round;
      }
    }
  }
}
