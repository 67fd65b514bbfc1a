#pragma once
// The fixture of the tests on a real OpenGL: a headless drawer (skipped where no EGL context can
// be made), frames read back, and the software drawer's pixels for the same calls.

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "tests/draw/ZOpenGLTestState.h"

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

class ZDrawerOpenGLMesa : public testing::Test {
 protected:
  void SetUp() override {
    if (!drawer.CreateContext(0))
      GTEST_SKIP() << "no EGL context: " << drawer.LastError().ToUtf8();
  }
  void TearDown() override {
    drawer.ReleaseContext();
    ResetOpenGLState();
  }

  // Runs paint in a frame of size and reads the frame back.
  template <class Paint>
  ZBitmap Frame(ZSize size, Paint&& paint) {
    drawer.BeginFrame(size, 1.0, 1.0);
    paint(drawer);
    drawer.EndFrame();
    ZBitmap shot;
    drawer.GetScreenShot(shot);
    return shot;
  }
  // The same calls on the software drawer over an opaque black bitmap of size.
  template <class Paint>
  static ZBitmap Software(ZSize size, Paint&& paint) {
    ZBitmap target(size);
    target.Fill(kBlack);
    ZDrawerToZBitmap software(&target);
    paint(software);
    return target;
  }
  static uint32_t At(const ZBitmap& b, int32_t x, int32_t y) {
    return b.Pixels()[y * b.Width() + x];
  }
  // The largest difference of any channel over the two bitmaps.
  static int32_t MaxDifference(const ZBitmap& a, const ZBitmap& b) {
    int32_t worst = 0;
    for (int32_t i = 0; i < a.Width() * a.Height(); ++i)
      for (int32_t shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int32_t>((a.Pixels()[i] >> shift) & 255) -
                                         static_cast<int32_t>((b.Pixels()[i] >> shift) & 255)));
    return worst;
  }

  ZDrawerOpenGL drawer;
};
