// The pictures of a loaded sample:
// - DrawWaveform of 10 million samples into 1,000 columns (goal: under 20 ms);
// - DrawSonogram of 1,000 columns by 500 rows of a 48 kHz sample (goal: under 150 ms on 2
//   cores), with the tasks the settings keep between calls.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "draw/ZBitmap.h"
#include "draw/ZWaveformDrawing.h"
#include "io/audio/ZSampleBuffer.h"
#include "views/graph/ZSonogramDrawing.h"

namespace {

void Noise(ZSampleBuffer& buffer, int32_t length, double rate) {
  buffer.Allocate(1, length);
  buffer.SetSampleRate(rate);
  uint32_t state = 1;
  float* samples = buffer.GetChannel(0);
  for (int32_t i = 0; i < length; ++i) {
    state = state * 1664525u + 1013904223u;
    samples[i] = static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f *
                 static_cast<float>(std::sin(i * 0.0001));
  }
}

void BM_DrawWaveform(benchmark::State& state) {
  ZSampleBuffer buffer;
  Noise(buffer, 10'000'000, 48000.0);
  ZBitmap bitmap({1000, 300});
  const uint32_t colour = 0xFF3080C0u;
  for (auto _ : state) {
    bitmap.Fill(0x00FFFFFFu);
    DrawWaveform(buffer, bitmap, false, 0, buffer.GetLength() - 1, -1.0, 1.0, &colour, &colour,
                 0);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
}
BENCHMARK(BM_DrawWaveform)->Unit(benchmark::kMillisecond);

void BM_DrawSonogram(benchmark::State& state) {
  ZSampleBuffer buffer;
  Noise(buffer, 48000 * 10, 48000.0);
  ZBitmap bitmap({1000, 500});
  ZSonogramSettings settings;
  settings.lastSample = buffer.GetLength() - 1;
  for (int32_t i = 0; i < state.range(0); ++i)
    settings.tasks.push_back(std::make_unique<ZSonogramTask>());
  for (auto _ : state) {
    DrawSonogram(settings, buffer, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
}
BENCHMARK(BM_DrawSonogram)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
