#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZRotatedBltMode.h"
#include "draw/blend/ZStretchBltArcMode.h"
#include "draw/blend/ZStretchBltMode.h"
#include "tests/draw/ZBlendReference.h"
#include "tests/draw/ZScaledBlitFixtures.h"

namespace M = ZBlendModes;
namespace bt = blittest;

namespace blitprop {

enum class Op { Stretch, StretchH, StretchV, Rotated, Arc };
constexpr Op kOps[] = {Op::Stretch, Op::StretchH, Op::StretchV, Op::Rotated, Op::Arc};

struct Call {
  Op op;
  ZRect target, source;
  float angle = 0;
  double start = 0, end = 0;
  uint8_t alpha = 255;
  ZBlendMode mode = M::Copy;
};

void Draw(ZBitmap& b, const ZBitmap& src, const Call& c) {
  ZDrawerToZBitmap d(&b);
  switch (c.op) {
    case Op::Stretch: d.StretchBlt(c.target, src, c.source, c.alpha, c.mode); break;
    case Op::StretchH: d.StretchBltH(c.target, src, c.source, c.alpha, c.mode); break;
    case Op::StretchV: d.StretchBltV(c.target, src, c.source, c.alpha, c.mode); break;
    case Op::Rotated: d.RotatedBlt(c.target, src, c.source, c.angle, c.alpha, c.mode); break;
    case Op::Arc: d.StretchBltArc(c.target, src, c.source, c.start, c.end, c.alpha, c.mode); break;
  }
}

// The loops called directly with fractional (and now and then non-finite) source bounds.
void DrawWithFloats(ZBitmap& b, const ZBitmap& src, Op op, ZRect target, const float s[4],
                    const Call& c) {
  const ZBlend::ZSourceBlend<M::AlphaBlend> blend{c.alpha};
  switch (op) {
    case Op::Stretch: b.StretchBltMode(target, src, s[0], s[1], s[2], s[3], 1, blend); break;
    case Op::StretchH:
      b.StretchBltHMode(target, src, s[0], c.source.y1, s[2], c.source.y2, blend);
      break;
    case Op::StretchV:
      b.StretchBltVMode(target, src, c.source.x1, s[1], c.source.x2, s[3], blend);
      break;
    case Op::Rotated: b.RotatedBltMode(target, src, s[0], s[1], s[2], s[3], c.angle, blend); break;
    case Op::Arc:
      b.StretchBltArcMode(target, src, s[0], s[1], s[2], s[3], c.start, c.end, blend);
      break;
  }
}

ZRect RandomRect(std::mt19937& rng, int32_t lo, int32_t hi) {
  std::uniform_int_distribution<int32_t> pick(lo, hi);
  ZRect r{pick(rng), pick(rng), pick(rng), pick(rng)};
  // Mostly ordered corners, now and then reversed ones.
  if (rng() % 8 != 0) {
    if (r.x1 > r.x2) std::swap(r.x1, r.x2);
    if (r.y1 > r.y2) std::swap(r.y1, r.y2);
  }
  return r;
}

}  // namespace blitprop

// Every mode of every operation blends, at each pixel it draws, the sample that Copy at full
// opacity writes there, by the blend formulas of the reference.
TEST(ZScaledBlitProperties, EveryModeBlendsTheSampleOfItsPosition) {
  std::mt19937 rng(2024);
  ZBitmap source(ZSize{9, 7});
  for (int64_t i = 0; i < 63; ++i) source.Pixels()[i] = blendtest::RandomPixel(rng);
  ZBitmap base(ZSize{23, 17});
  for (int64_t i = 0; i < 23 * 17; ++i) base.Pixels()[i] = blendtest::RandomPixel(rng);
  for (blitprop::Op op : blitprop::kOps) {
    SCOPED_TRACE(static_cast<int>(op));
    blitprop::Call call{op, ZRect{-2, 1, 24, 15}, ZRect{1, 0, 8, 6}, 0.6f, 0.5, 5.0};
    // Copy at 255 writes the sample itself; a pixel it draws is the same on any background.
    ZBitmap zeros = bt::Filled(base.Size(), 0), ones = bt::Filled(base.Size(), 0xFFFFFFFFu);
    blitprop::Draw(zeros, source, call);
    blitprop::Draw(ones, source, call);
    int drawn = 0;
    for (ZBlendMode mode = 1; mode <= M::Last; ++mode)
      for (uint8_t alpha : {0, 77, 255}) {
        call.mode = mode;
        call.alpha = alpha;
        ZBitmap b(base);
        blitprop::Draw(b, source, call);
        drawn = 0;
        for (int64_t i = 0; i < 23 * 17; ++i) {
          const uint32_t d = base.Pixels()[i];
          const uint32_t s = zeros.Pixels()[i];
          uint32_t want = d;
          if (s == ones.Pixels()[i]) {
            ++drawn;
            want = mode == M::Copy ? (s & 0x00FFFFFFu) | (((s >> 24) + 1) * alpha >> 8) << 24
                                   : blendtest::Reference(mode, d, s, alpha);
          }
          ASSERT_EQ(b.Pixels()[i], want) << "mode " << mode << " alpha " << int(alpha) << " at "
                                         << i;
        }
      }
    EXPECT_GT(drawn, 100);
  }
}

// Random rectangles, clips, angles and modes, with sources down to one pixel wide or high and
// source rectangles reaching past every side: nothing outside the clip changes, and inside it
// the picture equals the one drawn without the clip. Reads outside the source would be caught
// by AddressSanitizer (a source one row high has nothing after its row).
TEST(ZScaledBlitProperties, ClippedDrawingIsTheUnclippedOneCutToTheClip) {
  const uint32_t seed = 77;
  SCOPED_TRACE(seed);
  std::mt19937 rng(seed);
  const ZBlendMode modes[] = {M::Copy, M::AlphaBlend, M::Add, M::Invert, M::Overlay};
  std::uniform_real_distribution<float> angle(-7.0f, 7.0f);
  std::uniform_real_distribution<double> window(-1.0, 7.5);
  std::uniform_real_distribution<float> bound(-3.0f, 11.0f);
  ZBitmap base(ZSize{40, 30});
  for (int64_t i = 0; i < 40 * 30; ++i) base.Pixels()[i] = blendtest::RandomPixel(rng);
  for (blitprop::Op op : blitprop::kOps) {
    SCOPED_TRACE(static_cast<int>(op));
    int drew = 0;
    for (int k = 0; k < 3000; ++k) {
      SCOPED_TRACE(k);
      const ZSize size{1 + int32_t(rng() % (k % 3 == 0 ? 1 : 9)), 1 + int32_t(rng() % 9)};
      const ZSize sourceSize = k % 2 == 0 ? size : ZSize{size.height, size.width};
      const ZBitmap source = bt::RandomBitmap(sourceSize, rng);
      blitprop::Call call{op, blitprop::RandomRect(rng, -15, 50), blitprop::RandomRect(rng, -3, 1 + std::max(size.width, size.height)),
                          angle(rng), window(rng), window(rng), uint8_t(rng()),
                          modes[rng() % 5]};
      const ZRect clip = blitprop::RandomRect(rng, -3, 42);
      const bool floats = k % 4 == 3;
      float s[4] = {bound(rng), bound(rng), bound(rng), bound(rng)};
      if (k % 97 == 0) s[rng() % 4] = std::nanf("");
      if (k % 89 == 0) s[rng() % 4] = INFINITY;
      const auto draw = [&](bool clipped) {
        ZBitmap b(base);
        if (clipped) b.SetClipRect(clip);
        if (floats) {
          blitprop::DrawWithFloats(b, source, op, call.target, s, call);
        } else {
          blitprop::Draw(b, source, call);
        }
        return b;
      };
      const ZBitmap whole = draw(false);
      const ZBitmap part = draw(true);
      drew += drawtest::PixelsOf(whole) != drawtest::PixelsOf(base);
      ZBitmap clipped(base);
      clipped.SetClipRect(clip);
      const ZRect inside = clipped.Clip();
      for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
          const bool in = x >= inside.x1 && x <= inside.x2 && y >= inside.y1 && y <= inside.y2;
          ASSERT_EQ(drawtest::At(part, x, y), drawtest::At(in ? whole : base, x, y))
              << x << "," << y;
        }
    }
    // The cases are not mostly empty ones.
    EXPECT_GT(drew, 250);
  }
}
