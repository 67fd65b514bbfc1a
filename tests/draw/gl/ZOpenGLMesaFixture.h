#pragma once
// The fixture of the tests on a real OpenGL: a headless drawer (skipped where no EGL context can
// be made), frames read back, and the software drawer's pixels for the same calls.

#include <algorithm>
#include <cstdlib>
#include <string>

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

  // Runs paint in a frame of size (logical, shown at scale) and reads the frame back.
  template <class Paint>
  ZBitmap Frame(ZSize size, Paint&& paint, double scale = 1.0) {
    drawer.BeginFrame(size, scale, scale);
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

// Blend rounding: OpenGL blends in floating point, the software drawer with (x + 1) >> 8 steps.
inline constexpr int32_t kRounding = 2;

inline int32_t Channel(uint32_t pixel, int32_t shift) {
  return static_cast<int32_t>((pixel >> shift) & 255);
}

// The first pixel where gl leaves the range of the software drawer's 3 x 3 neighbourhood (by
// more than the rounding; for a line with ink nearby, up to the stroke over black), or an empty
// text.
inline std::string OutsideNeighbourhood(const ZBitmap& gl, const ZBitmap& sw, uint32_t stroke,
                                        int32_t rounding = kRounding) {
  const int32_t w = sw.Width();
  const int32_t h = sw.Height();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t shift = 0; shift < 24; shift += 8) {
        int32_t lo = 255;
        int32_t hi = 0;
        for (int32_t j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j) {
          for (int32_t i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
            lo = std::min(lo, Channel(sw.Pixels()[j * w + i], shift));
            hi = std::max(hi, Channel(sw.Pixels()[j * w + i], shift));
          }
        }
        if (stroke != 0 && hi > lo) hi = std::max(hi, Channel(stroke, shift));
        const int32_t v = Channel(gl.Pixels()[y * w + x], shift);
        if (v < lo - rounding || v > hi + rounding)
          return "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                 std::to_string(shift / 8) + ": " + std::to_string(v) + " outside " +
                 std::to_string(lo) + ".." + std::to_string(hi);
      }
    }
  }
  return {};
}

// All the colour drawn over black, summed.
inline int64_t Ink(const ZBitmap& b) {
  int64_t sum = 0;
  for (int32_t i = 0; i < b.Width() * b.Height(); ++i)
    sum += Channel(b.Pixels()[i], 0) + Channel(b.Pixels()[i], 8) + Channel(b.Pixels()[i], 16);
  return sum;
}
