// The OpenGL drawer on whatever EGL offers (Mesa's llvmpipe on the build machines): a frame of
// 1000 textured quads read back, and the upload of a 1024 x 1024 bitmap. Regression guards only:
// llvmpipe's speed is the processor's, not a GPU's. Skipped without an EGL context.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "draw/ZBitmap.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZOpenGLTexture.h"

namespace {

ZDrawerOpenGL* Drawer() {
  static ZDrawerOpenGL drawer;
  static const bool made = drawer.CreateContext(0);
  return made ? &drawer : nullptr;
}

void BM_FrameOf1000Quads(benchmark::State& state) {
  ZDrawerOpenGL* drawer = Drawer();
  if (drawer == nullptr) {
    state.SkipWithError("no EGL context");
    return;
  }
  ZBitmap image(ZSize{32, 32});
  image.Fill(0xC08040FF);
  ZBitmap shot;
  for (auto _ : state) {
    drawer->BeginFrame({800, 600}, 1.0, 1.0);
    for (int32_t i = 0; i < 1000; ++i) {
      const int32_t x = (i * 37) % 768;
      const int32_t y = (i * 53) % 568;
      drawer->BitBlt(ZRect{x, y, x + 31, y + 31}, image, ZPoint{}, 200, 1);
    }
    drawer->EndFrame();
    drawer->GetScreenShot(shot);  // waits for the frame to be drawn
    benchmark::DoNotOptimize(shot.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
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

}  // namespace
