// The colour editor's field: rebuilding the 256 x 256 square and the 24 x 256 strip for each of
// the three modes, as every drag step does (goal: a square rebuild well under 0.5 ms, so that a
// drag on the strip stays at frame rate). Mpixel/s counts the pixels written.

#include <benchmark/benchmark.h>

#include "bench/PixelRate.h"
#include "widgets/editors/ZColorField.h"

namespace {

void RebuildSquare(benchmark::State& state) {
  ZColorField field(nullptr, ZString("field"));
  field.mode = static_cast<int32_t>(state.range(0));
  uint8_t channel = 0;
  for (auto _ : state) {
    field.hue = field.saturation = field.value = channel++;
    field.RebuildSquare();
    benchmark::DoNotOptimize(field.Square().Pixels());
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{ZColorField::kSquareSize} * ZColorField::kSquareSize);
}
BENCHMARK(RebuildSquare)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

void RebuildStrip(benchmark::State& state) {
  ZColorField field(nullptr, ZString("field"));
  field.mode = static_cast<int32_t>(state.range(0));
  uint8_t channel = 0;
  for (auto _ : state) {
    field.hue = field.saturation = field.value = channel++;
    field.RebuildStrip();
    benchmark::DoNotOptimize(field.Strip().Pixels());
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{ZColorField::kStripWidth} * ZColorField::kSquareSize);
}
BENCHMARK(RebuildStrip)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
