#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "tests/dsp/DspTestSignals.h"

// A four-section cascade (an equaliser's worth of bands) over float blocks: the kernel, with
// and without fused pairs, against a plain direct-form loop in double precision.
namespace {

constexpr int kSections = 4;

std::vector<ZFilter> Cascade(bool pairing) {
  std::vector<ZFilter> s(kSections);
  const int types[kSections] = {ZFilter::LowShelf, ZFilter::Peak, ZFilter::Peak,
                                ZFilter::HighShelf};
  for (int i = 0; i < kSections; ++i) {
    s[i].Setup(types[i], 3.0, 100.0 * (1 << (2 * i)), 48000.0, 0.9);
  }
  s[0].allowPairing = pairing;
  return s;
}

void Report(benchmark::State& state, int64_t n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(float)));
}

void BM_CascadeKernel(benchmark::State& state, bool pairing) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::vector<ZFilter> sections = Cascade(pairing);
  ZFilterPairRooms rooms;
  rooms.Lend(sections.data(), kSections);
  std::vector<ZFilterState> states(kSections);
  std::vector<float> x = Noise(n, 1), y(n);
  for (auto _ : state) {
    VecProcessFloatAsDouble(sections.data(), states.data(), kSections, x.data(), y.data(), n,
                            true);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state, n);
}

// y = b0·x + b1·x1 + b2·x2 + fb1·y1 + fb2·y2 per section and sample, no limit.
void BM_CascadeScalarLoop(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::vector<ZFilter> sections = Cascade(false);
  std::vector<ZFilterState> states(kSections);
  std::vector<float> x = Noise(n, 1), y(n);
  for (auto _ : state) {
    for (int32_t i = 0; i < n; ++i) {
      double v = x[i];
      for (int k = 0; k < kSections; ++k) {
        const ZFilter& s = sections[k];
        ZFilterState& st = states[k];
        const double out = s.b0 * v + s.b1 * st.x1 + s.b2 * st.x2 + s.fb1 * st.y1 + s.fb2 * st.y2;
        st = {out, v, st.y1, st.x1};
        v = out;
      }
      y[i] = static_cast<float>(v);
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state, n);
}

BENCHMARK_CAPTURE(BM_CascadeKernel, Unpaired, false)->Arg(64)->Arg(4096);
BENCHMARK_CAPTURE(BM_CascadeKernel, Paired, true)->Arg(64)->Arg(4096);
BENCHMARK(BM_CascadeScalarLoop)->Arg(64)->Arg(4096);

}  // namespace
