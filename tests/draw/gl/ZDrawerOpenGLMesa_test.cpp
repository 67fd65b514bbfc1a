// The OpenGL drawer on a real OpenGL (Mesa's llvmpipe, headless through EGL): what it presents,
// read back, against the software drawer or the pixels the operation defines. Skipped where no
// EGL context can be made.

#include <algorithm>
#include <cstdlib>
#include <numbers>

#include <gtest/gtest.h>

#include "core/ZString.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZOpenGLState.h"
#include "draw/gl/ZOpenGLTexture.h"
#include "tests/draw/ZFontFixtures.h"
#include "tests/draw/ZOpenGLTestState.h"
#include "tests/draw/gl/ZOpenGLMesaFixture.h"

namespace {

// Pixel (x, y) of a w x h image: a colour per position, opaque.
ZBitmap Pattern(ZSize size) {
  ZBitmap b(size);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x)
      b.Pixels()[y * size.width + x] =
          0xFF000000U | static_cast<uint32_t>((x * 37) & 255) << 16 |
          static_cast<uint32_t>((y * 23) & 255) << 8 | static_cast<uint32_t>((x + y) * 11 & 255);
  return b;
}

TEST_F(ZDrawerOpenGLMesa, SecondDrawerReusesTheGlobalContextAndConfig) {
  const ZOpenGLState& state = ZOpenGLState::Get();
  void* global = state.globalContext;
  void* config = state.config;
  ZDrawerOpenGL second;
  ASSERT_TRUE(second.CreateContext(0));
  EXPECT_EQ(state.globalContext, global);
  EXPECT_EQ(state.config, config);
  // A texture made in one context draws in the other.
  ZBitmap red(ZSize{2, 2});
  red.Fill(kRed);
  Frame({4, 4}, [&](ZDrawer& d) { d.BitBlt(ZRect{0, 0, 1, 1}, red, {}, 255, 12); });
  second.BeginFrame({4, 4}, 1.0, 1.0);
  second.BitBlt(ZRect{0, 0, 1, 1}, red, {}, 255, 12);
  second.EndFrame();
  ZBitmap shot;
  second.GetScreenShot(shot);
  EXPECT_EQ(At(shot, 1, 1), kRed);
  second.ReleaseContext();
}

TEST_F(ZDrawerOpenGLMesa, ReadBackIsTopDownAndOpaque) {
  ZBitmap red(ZSize{1, 1});
  red.Fill(kRed);
  const ZBitmap shot =
      Frame({8, 6}, [&](ZDrawer& d) { d.BitBlt(ZRect{0, 0, 0, 0}, red, {}, 255, 12); });
  ASSERT_EQ(shot.Size(), (ZSize{8, 6}));
  EXPECT_EQ(At(shot, 0, 0), kRed);
  EXPECT_EQ(At(shot, 1, 0), kBlack);
  EXPECT_EQ(At(shot, 0, 5), kBlack);
}

TEST_F(ZDrawerOpenGLMesa, FramebufferKeepsThePreviousFrame) {
  ZFakeOpenGLWindow window;
  drawer.Attach(window, {40, 30}, true);
  ASSERT_NE(drawer.FramebufferName(), 0U);
  EXPECT_FALSE(window.repaintAll);
  ZBitmap red(ZSize{5, 5});
  red.Fill(kRed);
  const ZBitmap first =
      Frame({40, 30}, [&](ZDrawer& d) { d.BitBlt(ZRect{35, 0, 39, 4}, red, {}, 255, 12); });
  EXPECT_EQ(At(first, 39, 0), kRed);
  EXPECT_EQ(At(first, 39, 5), kBlack);
  // A frame that paints nothing presents what the framebuffer held.
  const ZBitmap second = Frame({40, 30}, [](ZDrawer&) {});
  EXPECT_FALSE(window.repaintAll);
  EXPECT_EQ(MaxDifference(first, second), 0);
}

// Stretched onto a scaled window, the framebuffer's border pixels keep to their own side.
TEST_F(ZDrawerOpenGLMesa, ScaledFramebufferFrameDoesNotWrapAtItsBorders) {
  ZFakeOpenGLWindow window;
  drawer.Attach(window, {20, 10}, true);
  ASSERT_NE(drawer.FramebufferName(), 0U);
  const ZBitmap shot = Frame(
      {20, 10},
      [](ZDrawer& d) {
        ZRect all{0, 0, 19, 9};
        d.FillRectangle(all, kBlack, ZBlendModes::Copy);
        ZRect right{19, 0, 19, 9};
        d.FillRectangle(right, kWhite, ZBlendModes::Copy);
        ZRect bottom{0, 9, 19, 9};
        d.FillRectangle(bottom, kWhite, ZBlendModes::Copy);
      },
      2.0);
  ASSERT_EQ(shot.Size(), (ZSize{40, 20}));
  // Wrapping round would mix the far sides' white into the first pixel.
  EXPECT_EQ(At(shot, 0, 0), kBlack);
  EXPECT_EQ(At(shot, 39, 19), kWhite);
}

TEST_F(ZDrawerOpenGLMesa, UnchangedBitmapIsNotUploadedAgain) {
  ZBitmap b(ZSize{4, 4});
  b.Fill(kRed);
  const auto draw = [&](ZDrawer& d) { d.BitBlt(ZRect{0, 0, 3, 3}, b, {}, 255, 12); };
  EXPECT_EQ(At(Frame({4, 4}, draw), 2, 2), kRed);
  const GLuint name = ZOpenGLTexture::Of(b)->Name();
  b.Pixels()[2 * 4 + 2] = kBlue;  // behind the image's back: the texture keeps the old pixels
  EXPECT_EQ(At(Frame({4, 4}, draw), 2, 2), kRed);
  b.Fill(kBlue);
  EXPECT_EQ(At(Frame({4, 4}, draw), 2, 2), kBlue);
  EXPECT_EQ(ZOpenGLTexture::Of(b)->Name(), name);
}

TEST_F(ZDrawerOpenGLMesa, CopiesMatchTheSoftwareDrawerExactly) {
  const ZBitmap image = Pattern({24, 16});
  const auto paint = [&](ZDrawer& d) {
    d.BitBlt(ZRect{1, 2, 20, 13}, image, ZPoint{3, 1}, 255, 12);
    d.PatBlt(ZRect{22, 0, 47, 30}, image, ZRect{2, 3, 9, 8}, 255, 12);
    d.BitBlt(ZRect{0, 20, 49, 39}, image, ZPoint{14, 0}, 255, 12);  // a strip 10 wide
  };
  const ZBitmap gl = Frame({50, 40}, paint);
  const ZBitmap sw = Software({50, 40}, paint);
  EXPECT_EQ(MaxDifference(gl, sw), 0);
  EXPECT_EQ(At(gl, 9, 25), At(image, 23, 5));
  EXPECT_EQ(At(gl, 10, 25), kBlack);
}

TEST_F(ZDrawerOpenGLMesa, AlphaMaskAndTextMatchTheSoftwareDrawer) {
  ZAlphaMask mask;
  mask.SetSize({9, 7});
  for (int32_t i = 0; i < 63; ++i) mask.Coverage()[i] = static_cast<uint8_t>(i * 4);
  const auto paint = [&](ZDrawer& d) {
    d.SetClipRect({0, 0, 29, 19});
    d.AlphaMask(ZRect{2, 3, 10, 9}, mask, ZPoint{}, 0xFF40C080, 1);
    d.AlphaMask(ZRect{25, 3, 33, 9}, mask, ZPoint{}, 0x80FFFFFF, 1);  // cut by the clip
  };
  const ZBitmap gl = Frame({40, 20}, paint);
  const ZBitmap sw = Software({40, 20}, paint);
  EXPECT_LE(MaxDifference(gl, sw), 2);
  EXPECT_EQ(At(gl, 31, 5), kBlack);

  // Text: the bundled face laid out as the software drawer lays it out, glyph masks through the
  // same operation.
  ZFont::AddLibraryRef();
  {
    ZFont font;
    font.SetDescription(ZFontRequest{ZString(ZFont::kBundledFaceName), false, false, true, 12.0, 0});
    ASSERT_TRUE(font.HasLoadedFace());
    const auto paintText = [&](ZDrawer& d) {
      d.AlignedTextOut(font, ZRect{0, 0, 39, 19}, ZString("a b"), 0, 0xFF40C080, 1);
    };
    const ZBitmap text = Frame({40, 20}, paintText);
    const ZBitmap software = Software({40, 20}, paintText);
    EXPECT_LE(MaxDifference(text, software), 2);
    EXPECT_TRUE(std::any_of(software.Pixels(), software.Pixels() + 40 * 20,
                            [](uint32_t p) { return p != kBlack; }));
  }
  ZFont::ReleaseLibraryRef();
}

TEST_F(ZDrawerOpenGLMesa, StretchedRotatedAndArcGeometry) {
  // 4 x 8, the top row red, the rest blue.
  ZBitmap image(ZSize{4, 8});
  image.Fill(kBlue);
  for (int32_t x = 0; x < 4; ++x) image.Pixels()[x] = kRed;
  // One texture, its wrapping switched between the repeated and the clamped draws.
  const ZBitmap& clamped = image;
  ZBitmap white(ZSize{8, 8});
  white.Fill(kWhite);
  const double half = std::numbers::pi / 2;
  const ZBitmap shot = Frame({100, 60}, [&](ZDrawer& d) {
    d.StretchBltH(ZRect{0, 0, 3, 19}, image, ZRect{0, 0, 3, 7}, 255, 12);
    d.StretchBlt(ZRect{10, 0, 17, 15}, clamped, ZRect{0, 0, 3, 7}, 255, 12);
    d.RotatedBlt(ZRect{20, 0, 23, 7}, clamped, ZRect{0, 0, 3, 7}, 0.0F, 255, 12);
    d.RotatedBlt(ZRect{30, 20, 49, 23}, white, ZRect{0, 0, 7, 7}, static_cast<float>(half), 255,
                 12);
    d.StretchBltArc(ZRect{60, 0, 79, 19}, white, ZRect{0, 0, 7, 7}, 0.0, half, 255, 12);
  });
  // 2.5 repetitions from the top: rows 0, 8 and 16 red.
  for (int32_t y = 0; y < 20; ++y) EXPECT_EQ(At(shot, 1, y), y % 8 == 0 ? kRed : kBlue) << y;
  EXPECT_EQ(At(shot, 12, 0), kRed);
  EXPECT_EQ(At(shot, 12, 8), kBlue);
  // At angle 0 the target exactly: what a 1:1 copy gives.
  EXPECT_EQ(At(shot, 20, 0), kRed);
  EXPECT_EQ(At(shot, 23, 7), kBlue);
  EXPECT_EQ(At(shot, 24, 0), kBlack);
  // At pi/2 the picture stays inside the 20 x 4 target, which the turned source covers whole.
  EXPECT_EQ(At(shot, 30, 20), kWhite);
  EXPECT_EQ(At(shot, 49, 23), kWhite);
  EXPECT_EQ(At(shot, 39, 19), kBlack);
  EXPECT_EQ(At(shot, 39, 24), kBlack);
  EXPECT_EQ(At(shot, 29, 21), kBlack);
  // The quarter from straight down to straight left: the lower left one.
  EXPECT_EQ(At(shot, 62, 17), kWhite);
  EXPECT_EQ(At(shot, 60, 19), kWhite);  // the bottom-left corner
  EXPECT_EQ(At(shot, 77, 17), kBlack);
  EXPECT_EQ(At(shot, 62, 2), kBlack);
}

}  // namespace
