// Every blend mode on the OpenGL drawer (llvmpipe) against the software drawer: one scene per
// mode (rectangles, alpha masks, images at two opacities, a triangle, a concave polygon, a disc,
// a rounded rectangle and a line over a backdrop of coloured blocks), at 1x, at 2x, and at 1x
// through the off-screen framebuffer. A pixel well inside a shape and a block (its 3 x 3
// neighbourhood of one backdrop colour and one paint) matches the software pixel: exactly where
// the blend program computes the mode, within the float rounding of the factors for the modes
// that are blend factors. At edges the rasterisers differ (pixel-centre rules, smoothed lines,
// anti-aliased rims): an edge pixel may take any value between its software neighbours', and
// at most 4 % of a frame's pixels may fall outside that range.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "draw/ZAlphaMask.h"
#include "draw/gl/ZOpenGLGeometry.h"
#include "tests/draw/ZPixelAt.h"
#include "tests/draw/gl/ZOpenGLMesaFixture.h"

namespace {

using drawtest::At;

constexpr ZSize kScene{120, 80};
constexpr int32_t kBlock = 4;

// Levels that reach the arithmetic's special cases: the ends, both sides of 127.5, near-ends.
constexpr std::array<uint32_t, 16> kLevels = {0,   1,   30,  64,  90,  126, 127, 128,
                                              129, 160, 200, 230, 250, 254, 255, 100};

uint32_t Level(int32_t i) { return kLevels[static_cast<size_t>(i) % kLevels.size()]; }

// Blocks of kBlock pixels: opaque colours, every seventh grey, so hues, greys and black occur.
ZBitmap Backdrop() {
  ZBitmap b(kScene);
  for (int32_t y = 0; y < kScene.height; ++y) {
    for (int32_t x = 0; x < kScene.width; ++x) {
      const int32_t bx = x / kBlock;
      const int32_t by = y / kBlock;
      const uint32_t r = Level(bx + 3 * by);
      const bool grey = (bx + by) % 7 == 0;
      const uint32_t g = grey ? r : Level(5 * bx + by + 7);
      const uint32_t bl = grey ? r : Level(bx * by + 2 * bx + 11);
      b.Pixels()[y * kScene.width + x] = 0xFF000000u | r << 16 | g << 8 | bl;
    }
  }
  return b;
}

constexpr std::array<uint32_t, 8> kCoverage = {0, 255, 128, 1, 254, 60, 200, 30};

// A 24 x 16 image of blocks with alphas through the coverage levels.
ZBitmap Blocks() {
  ZBitmap b(ZSize{24, 16});
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 24; ++x) {
      const int32_t i = x / kBlock + 6 * (y / kBlock);
      b.Pixels()[y * 24 + x] = kCoverage[static_cast<size_t>(i) % kCoverage.size()] << 24 |
                               Level(3 * i + 1) << 16 | Level(7 * i + 2) << 8 | Level(i + 9);
    }
  }
  return b;
}

void FillCoverage(ZAlphaMask& m) {
  m.SetSize({24, 16});
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x)
      m.Coverage()[y * 24 + x] = static_cast<uint8_t>(
          kCoverage[static_cast<size_t>(x / kBlock + 5 * (y / kBlock)) % kCoverage.size()]);
}

struct Scene {
  ZBitmap backdrop = Backdrop();
  ZBitmap image = Blocks();
  ZAlphaMask mask;

  Scene() { FillCoverage(mask); }

  // The shapes in mode, none overlapping another.
  void Shapes(ZDrawer& d, ZBlendMode mode) const {
    ZRect translucent{4, 4, 27, 19};
    d.FillRectangle(translucent, 0x90C03070, mode);
    ZRect opaque{32, 4, 55, 19};
    d.FillRectangle(opaque, 0xFF20E0A0, mode);
    d.AlphaMask(ZRect{60, 4, 83, 19}, mask, ZPoint{}, 0xFFE05010, mode);
    d.AlphaMask(ZRect{88, 4, 111, 19}, mask, ZPoint{}, 0xB040A0F0, mode);
    d.BitBlt(ZRect{4, 24, 27, 39}, image, ZPoint{}, 255, mode);
    d.BitBlt(ZRect{32, 24, 55, 39}, image, ZPoint{}, 160, mode);
    d.FillTriangle({62, 24}, {110, 30}, {70, 50}, 0xD0F0F020, mode);
    const std::array<ZPoint, 5> concave{{{4, 44}, {50, 44}, {50, 74}, {27, 56}, {4, 74}}};
    d.FillPolygon(concave, 0xA02080FF, mode, ZPoint{});
    d.FillCircle({92, 63}, 12, 0xFF8040C0, mode);
    d.FillRoundRectangle({56, 56, 74, 74}, 5, 0xC0FFFFFF, mode);
    d.Line(ZPoint{4, 78}, ZPoint{115, 78}, ZPen{0xFF60F0C0, 1, mode});
  }
  // The backdrop's blocks as copied rectangles, exact at any scale; then the shapes.
  void Paint(ZDrawer& d, ZBlendMode mode) const {
    for (int32_t y = 0; y < kScene.height; y += kBlock) {
      for (int32_t x = 0; x < kScene.width; x += kBlock) {
        ZRect block{x, y, x + kBlock - 1, y + kBlock - 1};
        d.FillRectangle(block, At(backdrop, x, y), ZBlendModes::Copy);
      }
    }
    Shapes(d, mode);
  }
};

// Whether the 3 x 3 neighbourhood of (x, y) (cut to the bitmap) is all the pixel's value.
bool Uniform(const ZBitmap& b, int32_t x, int32_t y) {
  const uint32_t centre = b.Pixels()[y * b.Width() + x];
  for (int32_t j = std::max(0, y - 1); j <= std::min(b.Height() - 1, y + 1); ++j)
    for (int32_t i = std::max(0, x - 1); i <= std::min(b.Width() - 1, x + 1); ++i)
      if (b.Pixels()[j * b.Width() + i] != centre) return false;
  return true;
}

// Whether a channel of pixel lies outside the range (widened by the rounding) of that channel
// over the 3 x 3 neighbourhood of (x, y) in b.
bool OutsideRange(uint32_t pixel, const ZBitmap& b, int32_t x, int32_t y) {
  for (int32_t shift = 0; shift < 24; shift += 8) {
    int32_t lo = 255;
    int32_t hi = 0;
    for (int32_t j = std::max(0, y - 1); j <= std::min(b.Height() - 1, y + 1); ++j) {
      for (int32_t i = std::max(0, x - 1); i <= std::min(b.Width() - 1, x + 1); ++i) {
        lo = std::min(lo, Channel(At(b, i, j), shift));
        hi = std::max(hi, Channel(At(b, i, j), shift));
      }
    }
    const int32_t v = Channel(pixel, shift);
    if (v < lo - kRounding || v > hi + kRounding) return true;
  }
  return false;
}

int32_t Apart(uint32_t a, uint32_t b) {
  int32_t worst = 0;
  for (int32_t shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
  return worst;
}

struct Outcome {
  int32_t interiorWorst = 0;  // the largest difference inside
  std::string firstInside;    // where it was
  int32_t interiorPixels = 0;
  int32_t strays = 0;         // edge pixels outside their software neighbourhood's range
};

// gl (scale times the scene) against sw, interiors told by the backdrop and the paint alone.
Outcome Compare(const ZBitmap& gl, const ZBitmap& sw, const ZBitmap& backdrop,
                const ZBitmap& paint, int32_t scale) {
  Outcome out;
  for (int32_t py = 0; py < gl.Height(); ++py) {
    for (int32_t px = 0; px < gl.Width(); ++px) {
      const int32_t x = px / scale;
      const int32_t y = py / scale;
      const int32_t apart = Apart(At(gl, px, py), At(sw, x, y));
      if (Uniform(backdrop, x, y) && Uniform(paint, x, y)) {
        ++out.interiorPixels;
        if (apart > out.interiorWorst) {
          out.interiorWorst = apart;
          out.firstInside = "(" + std::to_string(px) + ", " + std::to_string(py) + ")";
        }
      } else if (apart > kRounding && OutsideRange(At(gl, px, py), sw, x, y)) {
        ++out.strays;
      }
    }
  }
  return out;
}

class ZOpenGLBlendModesMesa : public ZDrawerOpenGLMesa {
 protected:
  // Each mode's scene in frames at scale, against the software drawer.
  void CheckEveryMode(double scale) {
    const Scene scene;
    const auto k = static_cast<int32_t>(scale);
    for (ZBlendMode mode = 1; mode <= ZBlendModes::Last; ++mode) {
      const auto paint = [&](ZDrawer& d) { scene.Paint(d, mode); };
      const ZBitmap gl = Frame(kScene, paint, scale);
      ASSERT_EQ(gl.Size(), (ZSize{kScene.width * k, kScene.height * k}));
      const ZBitmap sw = Software(kScene, paint);
      // The shapes alone, copied onto nothing: where the paint's colour or alpha changes.
      ZBitmap painted(kScene);
      painted.Fill(0);
      ZDrawerToZBitmap copier(&painted);
      scene.Shapes(copier, ZBlendModes::Copy);
      const Outcome o = Compare(gl, sw, scene.backdrop, painted, k);
      zgl::BlendFactors factors;
      zgl::BlendFactorsFor(mode, factors);
      const char* name = ZBlendModeNames[static_cast<size_t>(mode)];
      EXPECT_LE(o.interiorWorst, factors.program ? 0 : kRounding)
          << name << " at " << scale << "x, first at " << o.firstInside;
      EXPECT_GT(o.interiorPixels, gl.Width() * gl.Height() / 8) << name;
      // Edge pixels may go either way, and a texture magnified at 2x mixes its straight-alpha
      // texels into colours no software pixel has: at most 4 % of the frame strays.
      EXPECT_LE(o.strays, gl.Width() * gl.Height() / 25) << name << " at " << scale << "x";
    }
  }
};

TEST_F(ZOpenGLBlendModesMesa, EveryModeMatchesTheSoftwareDrawer) { CheckEveryMode(1.0); }

TEST_F(ZOpenGLBlendModesMesa, EveryModeMatchesTheSoftwareDrawerAtTwiceTheSize) {
  CheckEveryMode(2.0);
}

// The target read from the off-screen framebuffer rather than the window.
TEST_F(ZOpenGLBlendModesMesa, EveryModeMatchesThroughTheFramebuffer) {
  ZFakeOpenGLWindow window;
  drawer.Attach(window, kScene, true);
  ASSERT_NE(drawer.FramebufferName(), 0U);
  CheckEveryMode(1.0);
}

}  // namespace
