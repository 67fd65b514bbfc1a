#include "core/ZLineClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct ClipCase {
  const char* what;
  ZClipRect rect;
  ZClipPoint a, b;
  bool visible;
  ZClipPoint ca, cb;  // the clipped endpoints when visible
};

TEST(ClipLineToRect, ClipsInXThenY) {
  const ZClipRect r{10, 20, 110, 80};
  const ClipCase cases[] = {
      {"inside", r, {20, 30}, {50, 60}, true, {20, 30}, {50, 60}},
      {"empty rectangle", {10, 20, 9, 80}, {20, 30}, {50, 60}, false, {}, {}},
      {"left of it", r, {0, 30}, {5, 60}, false, {0, 30}, {5, 60}},
      {"vertical, clipped in y", r, {50, 0}, {50, 100}, true, {50, 20}, {50, 80}},
      {"horizontal, across", r, {-50, 40}, {500, 40}, true, {10, 40}, {110, 40}},
      {"right to left", r, {60, 50}, {30, 40}, true, {30, 40}, {60, 50}},
      {"diagonal through", r, {0, 0}, {120, 120}, true, {20, 20}, {80, 80}},
      {"falling through", r, {0, 100}, {100, 0}, true, {20, 80}, {80, 20}},
      {"misses a corner", r, {0, 15}, {20, 5}, false, {}, {}},
      {"a single point", r, {10, 20}, {10, 20}, true, {10, 20}, {10, 20}},
      // 40·10/30 = 13.3 is truncated toward zero.
      {"truncates", r, {0, 13}, {30, 53}, true, {10, 26}, {30, 53}},
  };
  for (const ClipCase& c : cases) {
    ZClipPoint a = c.a, b = c.b;
    ASSERT_EQ(ClipLineToRect(c.rect, a, b), c.visible) << c.what;
    if (c.visible || std::string(c.what) == "left of it") {
      EXPECT_EQ(a.x, c.ca.x) << c.what;
      EXPECT_EQ(a.y, c.ca.y) << c.what;
      EXPECT_EQ(b.x, c.cb.x) << c.what;
      EXPECT_EQ(b.y, c.cb.y) << c.what;
    }
  }
}

// Coordinates at the ends of the int32 range: the intersections' products need more than 32
// (and than 64) bits.
TEST(ClipLineToRect, HugeCoordinatesDoNotOverflow) {
  constexpr int32_t lo = std::numeric_limits<int32_t>::min();
  constexpr int32_t hi = std::numeric_limits<int32_t>::max();
  const ZClipRect r{-100, -100, 100, 100};
  ZClipPoint a{lo, lo}, b{hi, hi};
  ASSERT_TRUE(ClipLineToRect(r, a, b));
  EXPECT_EQ(a.x, -100);
  EXPECT_EQ(a.y, -100);
  EXPECT_EQ(b.x, 100);
  EXPECT_EQ(b.y, 100);
  // y = -1 - x: it enters at (-100, 99) and leaves through the bottom edge at (99, -100).
  ZClipPoint c{lo, hi}, d{hi, lo};
  ASSERT_TRUE(ClipLineToRect(r, c, d));
  EXPECT_EQ(c.x, -100);
  EXPECT_EQ(c.y, 99);
  EXPECT_EQ(d.x, 99);
  EXPECT_EQ(d.y, -100);
}

}  // namespace
