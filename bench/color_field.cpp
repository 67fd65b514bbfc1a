// The colour editor's field: rebuilding the 256 x 256 square and the 24 x 256 strip for each of
// the three modes, as every drag step does (goal: a square rebuild well under 0.5 ms, so that a
// drag on the strip stays at frame rate). Mpixel/s counts the pixels written.

#include <benchmark/benchmark.h>

#include "bench/PixelRate.h"
#include "widgets/editors/ZColorField.h"

namespace {

// One rebuild per iteration, each with new channel values.
template <void (ZColorField::*Rebuild)(), const ZBitmap& (ZColorField::*Target)() const noexcept>
void Run(benchmark::State& state, int32_t width) {
  ZColorField field(nullptr, ZString("field"));
  field.mode = static_cast<int32_t>(state.range(0));
  uint8_t channel = 0;
  for (auto _ : state) {
    field.hue = field.saturation = field.value = channel++;
    (field.*Rebuild)();
    benchmark::DoNotOptimize((field.*Target)().Pixels());
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{width} * ZColorField::kSquareSize);
}

void RebuildSquare(benchmark::State& state) {
  Run<&ZColorField::RebuildSquare, &ZColorField::Square>(state, ZColorField::kSquareSize);
}
BENCHMARK(RebuildSquare)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

void RebuildStrip(benchmark::State& state) {
  Run<&ZColorField::RebuildStrip, &ZColorField::Strip>(state, ZColorField::kStripWidth);
}
BENCHMARK(RebuildStrip)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
