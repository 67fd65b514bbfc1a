#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/VecBenchBuilds.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "dsp/filters/ZFilterPairRooms.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZProcessorLevel.h"
#include "tests/dsp/DspTestSignals.h"

// The equaliser engine's hot paths: designing a band, and running a 16-band stereo cascade over a
// 512-sample block at 48 kHz, against a textbook transposed direct form II loop in double.
namespace {

constexpr int32_t kBands = 16;
constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

// A low-pass of order index 6: seven sections per design.
void BM_DesignSevenSectionBand(benchmark::State& state) {
  ZEqFilterChain chain;
  double frequency = 1000.0;
  for (auto _ : state) {
    chain.Design(EqDesignCase::LowPass, 0.0, frequency, kRate, 1.2, 0.5, 6.0);
    benchmark::DoNotOptimize(chain.Sections.data());
    frequency = frequency < 10000.0 ? frequency * 1.01 : 1000.0;
  }
  state.counters["sections"] = chain.SectionCount;
}

std::vector<ZFilter> SixteenBands() {
  std::vector<ZFilter> sections;
  for (int32_t b = 0; b < kBands; ++b) {
    ZEqFilterChain chain;
    chain.Design(EqDesignCase::Peak, b % 2 == 0 ? 4.0 : -3.0, 30.0 * std::pow(1.5, b), kRate, 1.4,
                 0.5, 0);
    sections.push_back(chain.Sections[0]);
  }
  return sections;
}

void Report(benchmark::State& state) {
  const int64_t samples = state.iterations() * kBlock * 2;
  state.SetItemsProcessed(samples);
  state.counters["ns_per_sample"] = benchmark::Counter(
      static_cast<double>(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The graph's channel processing: one section pass per band.
void BM_GraphSixteenBandsStereo(benchmark::State& state) {
  ZEqualizerGraph graph(kBands);
  for (const ZFilter& s : SixteenBands()) graph.Bands.emplace_back().Filter = s;
  ZEqualizerGraphChannel channels[2];
  for (ZEqualizerGraphChannel& c : channels) graph.PrepareChannel(c);
  std::vector<float> x = Noise(kBlock, 1), y(kBlock);
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c)
      graph.ProcessChannel(c, channels[c], x.data(), y.data(), kBlock);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

// The cascade kernel over the whole cascade, sections fused in pairs, one channel per call.
template <typename Run>
void CascadeSixteenBandsStereo(benchmark::State& state, Run run) {
  std::vector<ZFilter> sections = SixteenBands();
  for (ZFilter& s : sections) s.allowPairing = true;
  ZFilterPairRooms rooms;
  rooms.Lend(sections.data(), kBands);
  std::vector<ZFilterState> states(kBands * 2);
  std::vector<float> x = Noise(kBlock, 1), y(kBlock);
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c) {
      run(sections.data(), states.data() + c * kBands, kBands, x.data(), y.data(), kBlock, true);
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

// Through the kernel table, as the engine calls it.
void BM_CascadeKernelSixteenBandsStereo(benchmark::State& state) {
  CascadeSixteenBandsStereo(state, [](auto... args) { VecProcessFloatAsDouble(args...); });
}

// Each build that this processor runs and that has a body of its own, called directly.
const bool kCascadeBuildsRegistered = [] {
  for (const VecBenchBuild& build : kVecBenchBuilds) {
    const ZVecKernelBuilds* b = build.builds;
    if (GetProcessorLevel() < build.processorLevel || b->VecProcessFloatAsDouble == nullptr)
      continue;
    benchmark::RegisterBenchmark(
        (std::string("BM_CascadeKernelSixteenBandsStereo/") + build.name).c_str(),
        [b](benchmark::State& state) {
          CascadeSixteenBandsStereo(
              state, [b](auto... args) { b->VecProcessFloatAsDouble(args...); });
        });
  }
  return true;
}();

// Transposed direct form II in double, section by section and sample by sample:
//   y = b0·x + s1;  s1 = b1·x + fb1·y + s2;  s2 = b2·x + fb2·y
void BM_TransposedDirectFormIISixteenBandsStereo(benchmark::State& state) {
  const std::vector<ZFilter> sections = SixteenBands();
  std::vector<double> memory(kBands * 2 * 2, 0.0);
  std::vector<float> x = Noise(kBlock, 1), y(kBlock);
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c) {
      double* m = memory.data() + c * kBands * 2;
      for (int32_t i = 0; i < kBlock; ++i) {
        double v = x[i];
        for (int32_t k = 0; k < kBands; ++k) {
          const ZFilter& s = sections[k];
          const double out = s.b0 * v + m[2 * k];
          m[2 * k] = s.b1 * v + s.fb1 * out + m[2 * k + 1];
          m[2 * k + 1] = s.b2 * v + s.fb2 * out;
          v = out;
        }
        y[i] = static_cast<float>(v);
      }
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

// The same form with both channels in one loop, sample by sample and section by section, so
// that the two channels' recursions overlap.
void BM_TransposedDirectFormIIBothChannelsSixteenBands(benchmark::State& state) {
  const std::vector<ZFilter> sections = SixteenBands();
  std::vector<double> memory(kBands * 2 * 2, 0.0);
  std::vector<float> x[2] = {Noise(kBlock, 1), Noise(kBlock, 2)};
  std::vector<float> y[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  for (auto _ : state) {
    for (int32_t i = 0; i < kBlock; ++i) {
      double v[2] = {x[0][i], x[1][i]};
      for (int32_t k = 0; k < kBands; ++k) {
        const ZFilter& s = sections[k];
        double* m = memory.data() + 4 * k;
        for (int32_t c = 0; c < 2; ++c) {
          const double out = s.b0 * v[c] + m[c];
          m[c] = s.b1 * v[c] + s.fb1 * out + m[2 + c];
          m[2 + c] = s.b2 * v[c] + s.fb2 * out;
          v[c] = out;
        }
      }
      y[0][i] = static_cast<float>(v[0]);
      y[1][i] = static_cast<float>(v[1]);
    }
    benchmark::DoNotOptimize(y[0].data());
    benchmark::DoNotOptimize(y[1].data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

BENCHMARK(BM_DesignSevenSectionBand);
BENCHMARK(BM_GraphSixteenBandsStereo);
BENCHMARK(BM_CascadeKernelSixteenBandsStereo);
BENCHMARK(BM_TransposedDirectFormIISixteenBandsStereo);
BENCHMARK(BM_TransposedDirectFormIIBothChannelsSixteenBands);

}  // namespace
