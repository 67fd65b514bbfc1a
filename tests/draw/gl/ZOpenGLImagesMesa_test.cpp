// The OpenGL drawer's scaled image operations on llvmpipe against the software drawer's pixels
// for the same calls: the same pixels drawn, each sampled from the same source position. Both
// filter bilinearly with 8-bit weights, so a pixel may differ by a few steps; at the edge of a
// turned or arc picture a pixel whose centre lies on the boundary within OpenGL's sub-pixel
// precision may go either way, which a case allows for a few pixels.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/draw/gl/ZOpenGLMesaFixture.h"

namespace {

// A smooth pattern with a colour per position: bilinear samples differ from either drawer's
// rounding only by a step or two.
ZBitmap Gradient(ZSize size, uint8_t alpha) {
  ZBitmap b(size);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x)
      b.Pixels()[y * size.width + x] =
          uint32_t{alpha} << 24 | static_cast<uint32_t>(x * 255 / (size.width - 1)) << 16 |
          static_cast<uint32_t>(y * 255 / std::max(size.height - 1, 1)) << 8 |
          static_cast<uint32_t>((x + y) * 7 & 255);
  return b;
}

// Pixels apart by more than tolerance in any channel.
int32_t CountApart(const ZBitmap& a, const ZBitmap& b, int32_t tolerance) {
  int32_t count = 0;
  for (int32_t i = 0; i < a.Width() * a.Height(); ++i)
    for (int32_t shift = 0; shift < 24; shift += 8)
      if (std::abs(Channel(a.Pixels()[i], shift) - Channel(b.Pixels()[i], shift)) > tolerance) {
        ++count;
        break;
      }
  return count;
}

struct ImageCase {
  const char* name;
  std::function<void(ZDrawer&)> paint;
  int32_t edgePixels = 0;  // how many may be apart (rasterised boundaries), beyond rounding
};

// The software sampler truncates each of its two mixes and the blend after them, so it runs up
// to a step below the exact value each time; OpenGL rounds.
constexpr int32_t kSampling = 8;

constexpr ZBlendMode kBlend = ZBlendModes::AlphaBlend;
constexpr ZBlendMode kCopy = ZBlendModes::Copy;
constexpr double kPi = std::numbers::pi;

std::vector<ImageCase> Images(const ZBitmap& image, const ZBitmap& translucent,
                              const ZBitmap& row) {
  using D = ZDrawer;
  const ZRect all = image.Bounds();
  const auto stretch = [&image](ZRect target, ZRect source, uint8_t alpha, ZBlendMode mode) {
    return [&image, target, source, alpha, mode](D& d) {
      d.StretchBlt(target, image, source, alpha, mode);
    };
  };
  const auto rotated = [&image, all](ZRect target, double angle, uint8_t alpha) {
    return [&image, all, target, angle, alpha](D& d) {
      d.RotatedBlt(target, image, all, static_cast<float>(angle), alpha, kBlend);
    };
  };
  const auto arc = [&image, all](ZRect target, double from, double to) {
    return [&image, all, target, from, to](D& d) {
      d.StretchBltArc(target, image, all, from, to, 255, kBlend);
    };
  };
  return {
      {"stretch up", stretch({3, 4, 34, 27}, all, 255, kBlend)},
      {"stretch down", stretch({3, 4, 10, 9}, all, 255, kBlend)},
      {"stretch at alpha 128", stretch({3, 4, 34, 27}, all, 128, kBlend)},
      {"stretch copy at alpha 128", stretch({3, 4, 34, 27}, all, 128, kCopy)},
      {"stretch of a part, uneven", stretch({40, 2, 97, 21}, {2, 3, 9, 7}, 255, kBlend)},
      {"stretch one pixel wide", stretch({10, 30, 10, 50}, {4, 0, 4, 11}, 255, kBlend)},
      {"stretch of a part beyond the image", stretch({5, 30, 44, 55}, {8, -4, 21, 9}, 255, kBlend)},
      {"stretch clipped",
       [&image, all](D& d) {
         d.SetClipRect({12, 8, 30, 20});
         d.StretchBlt(ZRect{3, 4, 44, 37}, image, all, 255, kBlend);
       }},
      {"stretch to a double rectangle",
       [&image, all](D& d) {
         d.StretchBlt(ZDoubleRect{2.4, 3.5, 50.6, 41.5}, image, all, 255, kBlend);
       }},
      {"stretch of a translucent image",
       [&translucent](D& d) {
         d.StretchBlt(ZRect{3, 4, 34, 27}, translucent, translucent.Bounds(), 200, kBlend);
       }},
      // Under two pixels high: nearest pixel.
      {"stretch of a one-row image",
       [&row](D& d) { d.StretchBlt(ZRect{3, 4, 50, 9}, row, row.Bounds(), 255, kBlend); }},
      {"one row stretched across, repeated down",
       [&row](D& d) { d.StretchBltH(ZRect{3, 4, 50, 9}, row, row.Bounds(), 255, kBlend); }},
      {"stretch across, repeated down",
       [&image](D& d) { d.StretchBltH(ZRect{4, 2, 40, 31}, image, {2, 1, 13, 8}, 255, kBlend); }},
      {"stretch down, repeated across",
       [&image](D& d) { d.StretchBltV(ZRect{4, 2, 40, 31}, image, {2, 1, 13, 8}, 255, kBlend); }},
      // The image's texture was made for the clamped stretches above.
      {"whole image repeated down",
       [&image, all](D& d) { d.StretchBltH(ZRect{4, 2, 40, 45}, image, all, 255, kBlend); }},
      {"whole image as a pattern",
       [&image, all](D& d) { d.PatBlt(ZRect{4, 2, 60, 45}, image, all, 255, kBlend); }},
      {"turned by 0", rotated({20, 10, 35, 21}, 0.0, 255)},
      {"turned by 0, stretched", rotated({20, 10, 59, 39}, 0.0, 255)},
      {"turned by pi/2 into a bar", rotated({30, 20, 49, 23}, kPi / 2, 255), 2},
      {"turned by 30 degrees", rotated({20, 5, 75, 50}, kPi / 6, 255), 2},
      {"turned by -2 at alpha 128", rotated({20, 5, 75, 50}, -2.0, 128), 2},
      {"turned by 1, clipped",
       [&image, all](D& d) {
         d.SetClipRect({30, 10, 60, 40});
         d.RotatedBlt(ZRect{20, 5, 75, 50}, image, all, 1.0F, 255, kBlend);
       },
       2},
      {"arc quarter", arc({10, 5, 49, 44}, 0.0, kPi / 2), 2},
      {"arc 0.3 .. 2.5", arc({10, 5, 59, 44}, 0.3, 2.5), 2},
      {"arc 2.5 .. 0.3 on a tall target", arc({10, 2, 39, 57}, 2.5, 0.3), 2},
      {"arc over half", arc({10, 5, 59, 44}, 1.0, 5.5), 2},
      {"arc whole", arc({10, 5, 59, 44}, 0.0, 2 * kPi), 2},
      // A centre pixel counts 3 pi / 2.
      {"arc on an odd target, the centre left out", arc({10, 5, 48, 43}, 0.3, 2.5)},
      {"arc on an odd target through its centre", arc({10, 5, 48, 43}, 4.0, 5.0)},
      {"arc on an odd target past its centre", arc({10, 5, 48, 43}, 2.0, 4.6)},
  };
}

class ZOpenGLImagesMesa : public ZDrawerOpenGLMesa {};

TEST_F(ZOpenGLImagesMesa, ScaledImagesMatchTheSoftwareDrawer) {
  const ZSize size{100, 60};
  const ZBitmap image = Gradient({16, 12}, 255);
  const ZBitmap translucent = Gradient({16, 12}, 160);
  const ZBitmap row = Gradient({16, 1}, 255);
  for (const ImageCase& c : Images(image, translucent, row)) {
    const ZBitmap gl = Frame(size, c.paint);
    const ZBitmap sw = Software(size, c.paint);
    EXPECT_EQ(OutsideNeighbourhood(gl, sw, 0, kSampling), "") << c.name;
    EXPECT_LE(CountApart(gl, sw, kSampling), c.edgePixels) << c.name;
    EXPECT_GT(Ink(sw), 0) << c.name;
  }
}

}  // namespace
