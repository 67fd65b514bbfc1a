#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "draw/ZBitmap.h"
#include "tests/draw/ZBlendTestPixels.h"

using blendtest::Px;

namespace samplingtest {

ZBitmap Random(ZSize size, uint32_t seed) {
  ZBitmap b(size);
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i) b.Pixels()[i] = rng();
  return b;
}

uint32_t Pixel(const ZBitmap& b, int32_t x, int32_t y) { return b.Pixels()[x + y * b.Width()]; }

}  // namespace samplingtest

using namespace samplingtest;

TEST(ZBitmapSampling, SamplerCases) {
  ZBitmap row(ZSize{3, 1});
  row.Pixels()[0] = Px(255, 0, 100, 255);
  row.Pixels()[1] = Px(255, 255, 200, 255);
  row.Pixels()[2] = Px(255, 10, 20, 30);
  ZBitmap step(ZSize{4, 1});  // 0 0 255 255: Catmull-Rom overshoots on both sides of the step
  for (int i = 0; i < 4; ++i) step.Pixels()[i] = i < 2 ? Px(255, 0, 0, 0) : Px(255, 255, 255, 255);
  const ZBitmap random = Random(ZSize{5, 4}, 3);

  uint32_t out = 0;
  const struct {
    const char* name;
    const ZBitmap& bitmap;
    bool cubic;
    float x, y;
    uint32_t expected;
  } cases[] = {
      {"integer position exact", row, false, 1.0f, 0.0f, row.Pixels()[1]},
      {"last column exact", row, false, 2.0f, 0.0f, row.Pixels()[2]},
      // fx = 128: (255 x 128 + 0 x 127) >> 8 = 127; 255 and 255 give 254.
      {"50/50 of opaque", row, false, 0.5f, 0.0f, Px(254, 127, 149, 254)},
      {"bottom-right corner", random, false, 4.0f, 3.0f, Pixel(random, 4, 3)},
      {"cubic at a pixel", random, true, 2.0f, 1.0f, Pixel(random, 2, 1)},
      {"cubic clamps below 0", step, true, 0.5f, 0.0f, Px(255, 0, 0, 0)},
      {"cubic clamps above 255", step, true, 2.5f, 0.0f, Px(255, 255, 255, 255)},
      {"cubic repeats the edges", step, true, 3.0f, 0.0f, Px(255, 255, 255, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.cubic) {
      c.bitmap.GetPixelCubic(out, c.x, c.y);
    } else {
      c.bitmap.GetPixelBilinear(out, c.x, c.y);
    }
    EXPECT_EQ(out, c.expected);
  }
  // Positions far outside never read outside (ASan watches).
  for (float x : {-1e30f, -3.5f, 7.25f, 1e30f, __builtin_nanf("")}) {
    random.GetPixelBilinear(out, x, x);
    random.GetPixelCubic(out, x, x);
  }
}

TEST(ZBitmapSampling, StretchFromCases) {
  // A 1 x 1 source with the cubic mode samples nearest: every pixel is that pixel.
  ZBitmap one(ZSize{1, 1});
  one.Pixels()[0] = Px(200, 1, 2, 3);
  ZBitmap target(ZSize{6, 5});
  ZRect all{0, 0, 5, 4};
  target.StretchFrom(all, one, 0, 0, 0, 0, 0xFF000000u, 2);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(target.Pixels()[i], Px(200, 1, 2, 3));

  // Opacity 255 keeps every alpha: (a + 1) x 255 >> 8 = a.
  ZBitmap alphas(ZSize{256, 1});
  for (uint32_t a = 0; a < 256; ++a) alphas.Pixels()[a] = Px(a, a, 0, 0);
  ZBitmap copy(ZSize{256, 1});
  ZRect row{0, 0, 255, 0};
  copy.StretchFrom(row, alphas, 0, 0, 255, 0, 0xFFFFFFFFu, 0);
  for (uint32_t a = 0; a < 256; ++a) EXPECT_EQ(copy.Pixels()[a], alphas.Pixels()[a]);

  // An unknown mode writes nothing.
  ZBitmap untouched(ZSize{4, 4});
  ZRect square{0, 0, 3, 3};
  untouched.StretchFrom(square, alphas, 0, 0, 3, 0, 0xFFFFFFFFu, 3);
  EXPECT_EQ(untouched.Pixels()[5], 0xFFFFFFFFu);
}

// Clipping only limits which pixels are written: the visible part equals the unclipped drawing.
TEST(ZBitmapSampling, ClippedStretchAndRotateEqualTheUnclipped) {
  const ZBitmap source = Random(ZSize{13, 9}, 7);
  const ZRect dst{-5, -3, 30, 21};
  const ZRect clip{2, 4, 19, 15};
  const auto draw = [&](bool clipped, int what) {
    ZBitmap b(ZSize{32, 24});
    b.Fill(0x12345678u);
    if (clipped) b.SetClipRect(clip);
    ZRect r = dst;
    if (what < 3) b.StretchFrom(r, source, -1.5f, 0.25f, 12.0f, 8.0f, 0xC0000000u, what);
    if (what == 3) b.DrawRotatedFrom(r, source, 1, 1, 12, 8, 0.7f, 0xFFFFFFFFu);
    if (what == 4) b.StretchBlendBitmap(r, source, -1.5f, 0.25f, 12.0f, 8.0f, 0xC0000000u, 1);
    return b;
  };
  for (int what = 0; what < 5; ++what) {
    SCOPED_TRACE(what);
    const ZBitmap whole = draw(false, what);
    const ZBitmap part = draw(true, what);
    int differ = 0;
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 32; ++x) {
        const bool inside = x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
        differ += Pixel(part, x, y) != (inside ? Pixel(whole, x, y) : 0x12345678u);
      }
    EXPECT_EQ(differ, 0);
  }
}

TEST(ZBitmapSampling, RotateCases) {
  const ZBitmap source = Random(ZSize{8, 6}, 11);
  // Angle 0, equal sizes, integer coordinates: the source rectangle exactly.
  ZBitmap b(ZSize{10, 10});
  b.Fill(0);
  ZRect r{2, 3, 6, 6};
  b.DrawRotatedFrom(r, source, 1, 1, 5, 4, 0.0f, 0xFFFFFFFFu);
  for (int32_t y = 0; y <= 3; ++y)
    for (int32_t x = 0; x <= 4; ++x) EXPECT_EQ(Pixel(b, 2 + x, 3 + y), Pixel(source, 1 + x, 1 + y));
  // A target one pixel wide or high draws nothing (no division by a zero span).
  for (const ZRect thin : {ZRect{4, 1, 4, 8}, ZRect{1, 4, 8, 4}, ZRect{3, 3, 3, 3}}) {
    ZBitmap t(ZSize{10, 10});
    t.Fill(0x01020304u);
    ZRect d = thin;
    t.DrawRotatedFrom(d, source, 0, 0, 7, 5, 0.3f, 0xFFFFFFFFu);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(t.Pixels()[i], 0x01020304u);
  }
}

TEST(ZBitmapSampling, HalveAndResample) {
  // Alphas 255, 255, 0, 0: only the two opaque colours count; alpha 510 >> 2 = 127.
  ZBitmap block(ZSize{2, 2});
  block.Pixels()[0] = Px(255, 100, 0, 10);
  block.Pixels()[1] = Px(255, 200, 0, 20);
  block.Pixels()[2] = Px(0, 255, 255, 255);
  block.Pixels()[3] = Px(0, 255, 255, 255);
  ZBitmap half;
  half.HalveFrom(block);
  EXPECT_EQ(half.Pixels()[0], Px(127, 150, 0, 15));
  // All transparent: the top-left colour, alpha 0; all opaque: the plain average.
  for (int i = 0; i < 4; ++i) block.Pixels()[i] = Px(0, 9 * i, 1, 2);
  half.HalveFrom(block);
  EXPECT_EQ(half.Pixels()[0], Px(0, 0, 1, 2));
  for (int i = 0; i < 4; ++i) block.Pixels()[i] = Px(255, 9 * i, 1, 2);
  half.HalveFrom(block);
  EXPECT_EQ(half.Pixels()[0], Px(255, 13, 1, 2));

  // 101 x 51 to 50 x 25 halves (the last column and row dropped), whatever the mode.
  const ZBitmap big = Random(ZSize{101, 51}, 5);
  ZBitmap expected;
  expected.HalveFrom(big);
  ZBitmap resampled;
  resampled.ResampleFrom(big, ZSize{50, 25}, 2);
  ASSERT_EQ(resampled.Size(), (ZSize{50, 25}));
  EXPECT_EQ(std::memcmp(resampled.Pixels(), expected.Pixels(), 50 * 25 * 4), 0);

  // The same size is an exact copy; Resample in place to another size matches ResampleFrom.
  resampled.ResampleFrom(big, big.Size(), 0);
  EXPECT_EQ(std::memcmp(resampled.Pixels(), big.Pixels(), 101 * 51 * 4), 0);
  ZBitmap stretched;
  stretched.ResampleFrom(big, ZSize{30, 70}, 1);
  resampled.Resample(ZSize{30, 70}, 1);
  EXPECT_EQ(std::memcmp(resampled.Pixels(), stretched.Pixels(), 30 * 70 * 4), 0);
  EXPECT_EQ(resampled.Clip(), (ZRect{0, 0, 29, 69}));
}

// The stretch loops share work between pixels; each pixel is still the sampler's value there.
TEST(ZBitmapSampling, StretchSamplesEachPixelAtItsPosition) {
  const ZBitmap source = Random(ZSize{11, 7}, 19);
  const float sx1 = 0.75f, sy1 = 0.5f, sx2 = 9.25f, sy2 = 6.0f;
  for (int32_t mode = 1; mode <= 2; ++mode) {
    SCOPED_TRACE(mode);
    ZBitmap target(ZSize{29, 23});
    ZRect all{0, 0, 28, 22};
    target.StretchFrom(all, source, sx1, sy1, sx2, sy2, 0xFFFFFFFFu, mode);
    const float stepX = (sx2 - sx1) / 28.0f, stepY = (sy2 - sy1) / 22.0f;
    for (int32_t y = 0; y < 23; ++y)
      for (int32_t x = 0; x < 29; ++x) {
        uint32_t expected;
        const float u = static_cast<float>(x) * stepX + sx1;
        const float v = static_cast<float>(y) * stepY + sy1;
        if (mode == 1) {
          source.GetPixelBilinear(expected, u, v);
        } else {
          source.GetPixelCubic(expected, u, v);
        }
        ASSERT_EQ(Pixel(target, x, y), expected) << x << "," << y;
      }
  }
}
