#pragma once
// The drawing benchmarks' rate counter and loop: pixels written per second, and a drawing run
// for every iteration with its target kept from being optimised away.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "draw/ZBitmap.h"

inline void SetPixelRate(benchmark::State& state, int64_t pixels) {
  state.counters["Mpixel/s"] = benchmark::Counter(
      static_cast<double>(pixels) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

template <class Draw>
void RunDrawing(benchmark::State& state, ZBitmap& target, int64_t pixels, Draw draw) {
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, pixels);
}
