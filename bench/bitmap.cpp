// Bitmap fills and copies of a full-HD frame against memset and memcpy of the same bytes, and
// the edge bleeding that image loading runs on every decoded image with transparency.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "draw/ZBitmap.h"

namespace {

constexpr ZSize kFrame{1920, 1080};
constexpr size_t kFrameBytes = size_t{1920} * 1080 * 4;

void BM_BitmapFill(benchmark::State& state) {
  ZBitmap bitmap(kFrame);
  uint32_t color = 0xFF102030u;
  for (auto _ : state) {
    bitmap.Fill(color++);
    benchmark::DoNotOptimize(bitmap.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_BitmapFill);

void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> bytes(kFrameBytes);
  int value = 0;
  for (auto _ : state) {
    std::memset(bytes.data(), value++ & 0xFF, bytes.size());
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_Memset);

void BM_BitmapCopyRect(benchmark::State& state) {
  const ZBitmap source(kFrame);
  ZBitmap target(kFrame);
  for (auto _ : state) {
    ZRect rect{0, 0, kFrame.width - 1, kFrame.height - 1};
    target.CopyRect(rect, source, ZPoint{});
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_BitmapCopyRect);

void BM_Memcpy(benchmark::State& state) {
  const std::vector<uint8_t> source(kFrameBytes, 1);
  std::vector<uint8_t> target(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kFrameBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_Memcpy);

// An icon-like image: an opaque disc of noise on a transparent field, so that the first ring
// is its rim and the spreading covers the rest of the field.
void BM_BleedIntoTransparent(benchmark::State& state) {
  ZBitmap image(ZSize{512, 512});
  std::mt19937 random(11);
  for (int32_t y = 0; y < 512; ++y) {
    for (int32_t x = 0; x < 512; ++x) {
      const int32_t dx = x - 256;
      const int32_t dy = y - 256;
      image.Pixels()[x + 512 * y] =
          dx * dx + dy * dy < 120 * 120 ? 0xFF000000u | (random() & 0xFFFFFF) : 0;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    ZBitmap work(image);
    state.ResumeTiming();
    work.BleedIntoTransparent();
    benchmark::DoNotOptimize(work.Pixels());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 512 * 512));
}
BENCHMARK(BM_BleedIntoTransparent);

}  // namespace
