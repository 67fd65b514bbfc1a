// The OpenGL drawer on whatever EGL offers (Mesa's llvmpipe on the build machines): a frame of
// 1000 textured quads read back, the upload of a 1024 x 1024 bitmap, frames of a long graph and
// of 1000 round rectangles, and the normals of a long curve. Regression guards only:
// llvmpipe's speed is the processor's, not a GPU's. Skipped without an EGL context.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZGraphColors.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZOpenGLState.h"
#include "draw/gl/ZOpenGLTexture.h"

namespace {

ZDrawerOpenGL* Drawer() {
  // The process state first, so it outlives the drawer whose cached masks hold textures.
  static const ZOpenGLState& state = ZOpenGLState::Get();
  (void)state;
  static ZDrawerOpenGL drawer;
  static const bool made = drawer.CreateContext(0);
  return made ? &drawer : nullptr;
}

// Frames of 800 x 600 painted by paint and read back (which waits for them to be drawn), items
// per frame counted.
template <class Paint>
void Frames(benchmark::State& state, int64_t items, Paint&& paint) {
  ZDrawerOpenGL* drawer = Drawer();
  if (drawer == nullptr) {
    state.SkipWithError("no EGL context");
    return;
  }
  ZBitmap shot;
  for (auto _ : state) {
    drawer->BeginFrame({800, 600}, 1.0, 1.0);
    paint(*drawer);
    drawer->EndFrame();
    drawer->GetScreenShot(shot);
    benchmark::DoNotOptimize(shot.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_FrameOf1000Quads(benchmark::State& state) {
  ZBitmap image(ZSize{32, 32});
  image.Fill(0xC08040FF);
  Frames(state, 1000, [&](ZDrawerOpenGL& drawer) {
    for (int32_t i = 0; i < 1000; ++i) {
      const int32_t x = (i * 37) % 768;
      const int32_t y = (i * 53) % 568;
      drawer.BitBlt(ZRect{x, y, x + 31, y + 31}, image, ZPoint{}, 200, 1);
    }
  });
}
BENCHMARK(BM_FrameOf1000Quads)->Unit(benchmark::kMillisecond);

void BM_Upload1024(benchmark::State& state) {
  ZDrawerOpenGL* drawer = Drawer();
  if (drawer == nullptr) {
    state.SkipWithError("no EGL context");
    return;
  }
  ZBitmap image(ZSize{1024, 1024});
  drawer->BeginFrame({16, 16}, 1.0, 1.0);
  for (auto _ : state) {
    image.SetChanged();
    benchmark::DoNotOptimize(ZOpenGLTexture::Get(image, drawer, false));
  }
  drawer->EndFrame();
  state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 4);
}
BENCHMARK(BM_Upload1024)->Unit(benchmark::kMillisecond);

// A graph of 2048 points per frame: one strip from the reused scratch arrays.
void BM_HorizontalGraph2048(benchmark::State& state) {
  ZGraphPoints points;
  for (int32_t i = 0; i < 2048; ++i)
    points.Append(ZDoublePoint{i * 0.39, 300.0 + 200.0 * std::sin(i * 0.01)});
  ZGraphColors colors(0xC040C080, 0x4040C080);
  Frames(state, 2048, [&](ZDrawerOpenGL& drawer) {
    drawer.PaintHorizontalGraph(points, 580, colors, 1, ZPoint{});
  });
}
BENCHMARK(BM_HorizontalGraph2048)->Unit(benchmark::kMillisecond);

// 1000 filled round rectangles per frame: four mask quads and three rectangles each.
void BM_FrameOf1000RoundRectangles(benchmark::State& state) {
  Frames(state, 1000, [](ZDrawerOpenGL& drawer) {
    for (int32_t i = 0; i < 1000; ++i) {
      const int32_t x = (i * 37) % 760;
      const int32_t y = (i * 53) % 570;
      drawer.FillRoundRectangle(ZRect{x, y, x + 39, y + 29}, 6, 0xC08040FF, 1);
    }
  });
}
BENCHMARK(BM_FrameOf1000RoundRectangles)->Unit(benchmark::kMillisecond);

// The normals of a 100k-point curve (processor only).
void BM_ComputeNormals100k(benchmark::State& state) {
  ZDrawerOpenGL drawer;
  std::vector<ZDoublePoint> points(100000);
  for (size_t i = 0; i < points.size(); ++i)
    points[i] = {static_cast<double>(i), 100.0 * std::sin(static_cast<double>(i) * 0.001)};
  for (auto _ : state) benchmark::DoNotOptimize(drawer.ComputeNormals(points, 2.5).data());
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ComputeNormals100k)->Unit(benchmark::kMicrosecond);

}  // namespace
