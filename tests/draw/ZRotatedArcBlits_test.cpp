#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZRotatedBltMode.h"
#include "tests/draw/ZScaledBlitFixtures.h"

namespace M = ZBlendModes;
using drawtest::At;
namespace bt = blittest;

namespace rotatetest {

constexpr double kPi = std::numbers::pi;

// A map of the drawn pixels, row by row: '#' drawn, '.' untouched.
std::vector<std::string> DrawnMap(const ZBitmap& b) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < b.Width(); ++x) row += At(b, x, y) == bt::kBackground ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

ZBitmap Rotated(ZSize size, const ZRect& target, const ZBitmap& source, float angle) {
  ZBitmap b = bt::Filled(size);
  ZDrawerToZBitmap(&b).RotatedBlt(target, source,
                                  ZRect{0, 0, source.Width() - 1, source.Height() - 1}, angle,
                                  255, M::Copy);
  return b;
}

ZBitmap Arc(ZSize size, double start, double end) {
  const ZBitmap source = bt::Numbered(size);
  ZBitmap b = bt::Filled(size);
  ZDrawerToZBitmap(&b).StretchBltArc(ZRect{0, 0, size.width - 1, size.height - 1}, source,
                                     ZRect{0, 0, size.width - 1, size.height - 1}, start, end,
                                     255, M::Copy);
  return b;
}

}  // namespace rotatetest

TEST(ZRotatedBlt, TurnsAboutTheSourceCentre) {
  using rotatetest::Rotated;
  const ZBitmap three = bt::Numbered(ZSize{3, 3});
  // A quarter turn counter-clockwise: the top middle shows the right middle, the left middle
  // the top middle, the right middle the bottom middle; the centre stays.
  const ZBitmap quarter = Rotated({3, 3}, {0, 0, 2, 2}, three, static_cast<float>(rotatetest::kPi / 2));
  EXPECT_EQ(At(quarter, 1, 0), bt::Named(2, 1));
  EXPECT_EQ(At(quarter, 0, 1), bt::Named(1, 0));
  EXPECT_EQ(At(quarter, 2, 1), bt::Named(1, 2));
  EXPECT_EQ(At(quarter, 1, 1), bt::Named(1, 1));
  // An eighth turn leaves the corners outside the source rectangle.
  const ZBitmap eighth = Rotated({3, 3}, {0, 0, 2, 2}, three, static_cast<float>(rotatetest::kPi / 4));
  EXPECT_EQ(rotatetest::DrawnMap(eighth), (std::vector<std::string>{".#.", "###", ".#."}));
  // Unturned at the same size, every pixel is drawn, the last row and column included.
  const ZBitmap eight = bt::Numbered(ZSize{8, 8});
  EXPECT_EQ(drawtest::PixelsOf(Rotated({8, 8}, {0, 0, 7, 7}, eight, 0.0f)),
            drawtest::PixelsOf(eight));
  // So is a 2x enlargement's last row and column.
  const ZBitmap twice = Rotated({16, 16}, {0, 0, 15, 15}, eight, 0.0f);
  EXPECT_EQ(At(twice, 15, 15), bt::Named(7, 7));
  EXPECT_EQ(At(twice, 15, 0), bt::Named(7, 0));
}

TEST(ZRotatedBlt, DrawsNothingWithoutAnExtentOrASource) {
  using rotatetest::Rotated;
  const ZBitmap eight = bt::Numbered(ZSize{8, 8});
  for (const ZRect thin : {ZRect{4, 1, 4, 8}, ZRect{1, 4, 8, 4}, ZRect{3, 3, 3, 3},
                           ZRect{6, 0, 2, 7}}) {
    for (float angle : {0.0f, 0.7f, 3.0f}) {
      const ZBitmap b = Rotated({10, 10}, thin, eight, angle);
      EXPECT_EQ(drawtest::PixelsOf(b), drawtest::PixelsOf(bt::Filled({10, 10})));
    }
  }
  ZBitmap b = bt::Filled({10, 10});
  ZDrawerToZBitmap drawer(&b);
  drawer.RotatedBlt(ZRect{0, 0, 9, 9}, eight, ZRect{7, 0, 0, 7}, 0.3f, 255, M::Copy);
  drawer.RotatedBlt(ZRect{0, 0, 9, 9}, ZBitmap(), ZRect{0, 0, 7, 7}, 0.3f, 255, M::Copy);
  // A source rectangle reaching past a bitmap one pixel wide reads nothing outside it.
  const ZBitmap column = bt::Numbered(ZSize{1, 6});
  drawer.RotatedBlt(ZRect{0, 0, 9, 9}, column, ZRect{-3, 0, 4, 5}, 0.0f, 255, M::Copy);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x)
      if (At(b, x, y) != bt::kBackground) {
        EXPECT_EQ(At(b, x, y) >> 16 & 255, 0u);
      }
}

// A knob partly outside the clip is drawn where it would be without it.
TEST(ZRotatedBlt, AKnobPartlyOutsideTheClipStaysInPlace) {
  std::mt19937 rng(5);
  const ZBitmap knob = bt::RandomBitmap(ZSize{21, 21}, rng);
  const ZBitmap small = rotatetest::Rotated({16, 16}, {-6, 4, 14, 24}, knob, 1.1f);
  const ZBitmap large = rotatetest::Rotated({40, 40}, {4, 14, 24, 34}, knob, 1.1f);
  int drawn = 0;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      EXPECT_EQ(At(small, x, y), At(large, x + 10, y + 10)) << x << "," << y;
      drawn += At(small, x, y) != bt::kBackground;
    }
  EXPECT_GT(drawn, 50);
}

TEST(ZStretchBltArc, DrawsTheWindowOfArcAngles) {
  using rotatetest::Arc;
  using rotatetest::DrawnMap;
  using rotatetest::kPi;
  // Left column (pi / 4, pi / 2, 3 pi / 4) and top middle (pi); not the centre (3 pi / 2), the
  // right column nor the bottom middle (2 pi).
  EXPECT_EQ(DrawnMap(Arc({3, 3}, 0, kPi)), (std::vector<std::string>{"##.", "#..", "#.."}));
  EXPECT_EQ(DrawnMap(Arc({3, 3}, kPi, 2 * kPi)), (std::vector<std::string>{".##", ".##", ".##"}));
  EXPECT_EQ(DrawnMap(Arc({3, 3}, kPi, kPi)), (std::vector<std::string>{".#.", "...", "..."}));
  // 21 x 21: the left half and the column above the centre.
  std::vector<std::string> half;
  for (int32_t y = 0; y < 21; ++y) half.push_back(std::string(10, '#') + (y < 10 ? "#" : ".") + std::string(10, '.'));
  EXPECT_EQ(DrawnMap(Arc({21, 21}, 0, kPi)), half);
  EXPECT_EQ(DrawnMap(Arc({21, 21}, kPi, 0)), half);
  // The whole range draws everything, pixel for pixel.
  EXPECT_EQ(drawtest::PixelsOf(Arc({21, 21}, 0, 2 * kPi)),
            drawtest::PixelsOf(bt::Numbered({21, 21})));
  // No wrap: a window reaching past 2 pi is cut there; one wholly outside draws nothing.
  EXPECT_EQ(drawtest::PixelsOf(Arc({21, 21}, 5 * kPi / 3, 7 * kPi / 3)),
            drawtest::PixelsOf(Arc({21, 21}, 5 * kPi / 3, 2 * kPi)));
  EXPECT_EQ(At(Arc({21, 21}, 5 * kPi / 3, 7 * kPi / 3), 9, 20), bt::kBackground);
  EXPECT_EQ(DrawnMap(Arc({5, 5}, 7, 9)), DrawnMap(bt::Filled({5, 5})));
  EXPECT_EQ(DrawnMap(Arc({5, 5}, -2, -0.5)), DrawnMap(bt::Filled({5, 5})));
}

TEST(ZStretchBltArc, SamplesByTruncationAndKeepsTheCentreUnderAClip) {
  // Two source columns magnified to ten: only the last target column reaches source column 1.
  const ZBitmap two = bt::Numbered(ZSize{2, 1});
  ZBitmap b = bt::Filled({10, 1});
  ZDrawerToZBitmap(&b).StretchBltArc(ZRect{0, 0, 9, 0}, two, ZRect{0, 0, 1, 0}, 0, 7, 255,
                                     M::Copy);
  for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(At(b, x, 0), bt::Named(x == 9 ? 1 : 0, 0));
  // A one-column target reads source column trunc(sx1) only.
  const ZBitmap four = bt::Numbered(ZSize{4, 4});
  ZBitmap c = bt::Filled({3, 4});
  ZDrawerToZBitmap(&c).StretchBltArc(ZRect{1, 0, 1, 3}, four, ZRect{2, 0, 3, 3}, 0, 7, 255,
                                     M::Copy);
  for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(At(c, 1, y), bt::Named(2, y));
  // Clipped to its right half, the arc keeps the centre of the rectangle as passed.
  const ZBitmap source = bt::Numbered(ZSize{21, 21});
  const auto draw = [&](const ZRect& clip) {
    ZBitmap t = bt::Filled({21, 21});
    t.SetClipRect(clip);
    ZDrawerToZBitmap(&t).StretchBltArc(ZRect{0, 0, 20, 20}, source, ZRect{0, 0, 20, 20}, 1.0,
                                       4.0, 255, M::Copy);
    return t;
  };
  const ZBitmap whole = draw({0, 0, 20, 20});
  const ZBitmap part = draw({8, 3, 20, 20});
  for (int32_t y = 0; y < 21; ++y)
    for (int32_t x = 0; x < 21; ++x)
      EXPECT_EQ(At(part, x, y), x >= 8 && y >= 3 ? At(whole, x, y) : bt::kBackground);
}

// Every drawn pixel is the bilinear sample at the position of the defined mapping; a pixel
// whose position lies outside the source rectangle (beyond the rounding allowance) stays.
TEST(ZRotatedBlt, EveryDrawnPixelIsTheBilinearSampleOfItsPosition) {
  std::mt19937 rng(9);
  const ZBitmap source = bt::RandomBitmap(ZSize{17, 13}, rng);
  const float sx1 = 1, sy1 = 2, sx2 = 15, sy2 = 11;
  const ZRect target{-3, 2, 30, 25};
  for (float angle : {0.37f, -2.1f, 5.0f, 1.5707964f}) {
    SCOPED_TRACE(angle);
    ZBitmap b = bt::Filled({32, 24});
    ZRect rect = target;
    b.RotatedBltMode(rect, source, sx1, sy1, sx2, sy2, angle, ZBlend::ZSourceCopy{255});
    const float s = std::sin(angle), c = std::cos(angle);
    const float cx = (sx2 + sx1) * 0.5f, cy = (sy2 + sy1) * 0.5f;
    const float kx = 1.0f / float(target.x2 - target.x1), ky = 1.0f / float(target.y2 - target.y1);
    int drawn = 0;
    for (int32_t y = 2; y < 24; ++y)
      for (int32_t x = 0; x < 31; ++x) {
        const float u = float(x - target.x1) * (sx2 - sx1) * kx + (sx1 - cx);
        const float v = float(y - target.y1) * (sy2 - sy1) * ky + (sy1 - cy);
        const float px = (u * c + cx) - v * s;
        const float py = v * c + (u * s + cy);
        if (px >= sx1 && px <= sx2 && py >= sy1 && py <= sy2) {
          uint32_t sample;
          source.GetPixelBilinear(sample, px, py);
          EXPECT_EQ(At(b, x, y), sample) << x << "," << y;
          ++drawn;
        } else if (px < sx1 - 1e-3f || px > sx2 + 1e-3f || py < sy1 - 1e-3f || py > sy2 + 1e-3f) {
          EXPECT_EQ(At(b, x, y), bt::kBackground) << x << "," << y;
        }
      }
    EXPECT_GT(drawn, 100);
  }
}

// The window test equals the defined one, atan2 of every pixel, also for windows whose ends
// are the exact angles of pixels and for off-centre, clipped and odd-sized targets.
TEST(ZStretchBltArc, EveryPixelIsTestedAgainstItsExactArcAngle) {
  std::mt19937 rng(31);
  const ZBitmap source = bt::RandomBitmap(ZSize{40, 36}, rng);
  const auto angleOf = [](double dx, double dy) {
    const double phi = std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10 ? 0.0 : std::atan2(dy, dx);
    return phi + 4.71238898038469 <= 6.283185307179586 ? phi + 4.71238898038469
                                                       : phi - 1.5707963267948966;
  };
  std::uniform_int_distribution<int32_t> coordinate(-20, 60);
  std::uniform_real_distribution<double> free(-0.5, 7.0);
  for (int k = 0; k < 300; ++k) {
    SCOPED_TRACE(k);
    ZRect t{coordinate(rng), coordinate(rng), coordinate(rng), coordinate(rng)};
    if (t.x1 > t.x2) std::swap(t.x1, t.x2);
    if (t.y1 > t.y2) std::swap(t.y1, t.y2);
    const double cx = (double(t.x1) + t.x2) * 0.5, cy = (double(t.y1) + t.y2) * 0.5;
    // Half the windows end on the exact angle of some pixel.
    const auto end = [&] {
      if (rng() % 2 == 0) return free(rng);
      return angleOf(coordinate(rng) - cx, coordinate(rng) - cy);
    };
    const double a = end(), b = end();
    ZBitmap out = bt::Filled({48, 40});
    ZDrawerToZBitmap(&out).StretchBltArc(t, source, ZRect{0, 0, 39, 35}, a, b, 255, M::Copy);
    const double lo = std::min(a, b), hi = std::max(a, b);
    ZBitmap all = bt::Filled({48, 40});
    ZDrawerToZBitmap(&all).StretchBltArc(t, source, ZRect{0, 0, 39, 35}, 0, 7, 255, M::Copy);
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 48; ++x) {
        const double angle = angleOf(x - cx, y - cy);
        const bool in = lo <= angle && angle <= hi;
        ASSERT_EQ(At(out, x, y), in ? At(all, x, y) : bt::kBackground) << x << "," << y;
      }
  }
}
