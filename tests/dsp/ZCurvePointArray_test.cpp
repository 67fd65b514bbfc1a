#include "dsp/dynamics/ZCurvePointArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// A point of the transfer-curve builder's size: x and five more doubles that travel with it.
struct SortPoint {
  double x;
  double tag;
  double rest[4];
};
using SortPoints = ZCurvePointArray<SortPoint, &SortPoint::x>;

TEST(ZCurvePointArray, PointsWithinTheToleranceKeepTheirOrder) {
  SortPoints array;
  for (double x : {1.0, 0.5, 1.0 + 5e-11, 0.5}) array.Points().push_back({x, 0.0, {}});
  for (size_t i = 0; i < 4; ++i) array.Points()[i].tag = static_cast<double>(i);
  array.Sort();
  const double tags[] = {1, 3, 0, 2};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(array.Points()[i].tag, tags[i]) << i;
}

TEST(ZCurvePointArray, LargeSortsMatchAStableSortAndReuseTheirWorkBlock) {
  const uint32_t seed = 20261217;
  std::mt19937 random(seed);
  for (int32_t n : {0, 1, 2, 17, 4266, 4267, 9000}) {
    SortPoints array;
    std::uniform_int_distribution<int32_t> grid(0, std::max(n / 3, 1));
    for (int32_t i = 0; i < n; ++i)
      array.Points().push_back({grid(random) * 0.001, static_cast<double>(i), {1, 2, 3, 4}});
    std::vector<SortPoint> expected = array.Points();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const SortPoint& a, const SortPoint& b) { return a.x < b.x; });
    array.Sort();
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(array.Points()[static_cast<size_t>(i)].tag, expected[static_cast<size_t>(i)].tag)
          << "n " << n << " at " << i << " seed " << seed;
      ASSERT_EQ(array.Points()[static_cast<size_t>(i)].rest[3], 4.0);
    }
    const size_t work = array.WorkBytes();
    EXPECT_EQ(work, n < 2 ? 0u : n * sizeof(SortPoint));
    array.Sort();
    EXPECT_EQ(array.WorkBytes(), work) << "a second sort reuses the block";
  }
}

}  // namespace
