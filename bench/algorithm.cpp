#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/algorithm/ZAlgorithmParser.h"
#include "tests/dsp/DspTestSignals.h"

// The interpretation overhead of the algorithm language: four filter nodes in a serial group,
// run through the block path and sample by sample, against the same four sections called
// directly. One channel at 48 kHz in blocks of 512; items are samples.
namespace {

constexpr int32_t kAlgorithmBlock = 512;
constexpr const char* kAlgorithmText = "lp(8000;0.3);hp(100;0.3);peak(2000;0.5;6);ls(300;0.2;-3)";

struct AlgorithmRun {
  explicit AlgorithmRun(const char* text = kAlgorithmText)
      : root(ZAlgorithmParser::Parse(ZString::FromCString(text), 1)) {
    context.channels = 1;
    context.SetSampleRate(48000.0);
    context.maxBlockLength = kAlgorithmBlock;
    state = root->CreateState(context);
    root->PrepareState(context, *state);
    channel = {0, {&f, 31}, {&q, 31}, {&c, 31}, {&d, 31}};
  }

  float f = 1000.0f, q = 0.5f, c = 0.0f, d = 1.0f;
  ZAlgorithmContext context;
  std::unique_ptr<ZAlgorithmNode> root;
  std::unique_ptr<ZAlgorithmNodeState> state;
  ZAlgorithmChannel channel;
};

void ReportAlgorithm(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kAlgorithmBlock);
}

void BM_AlgorithmBlock(benchmark::State& state) {
  AlgorithmRun run;
  const std::vector<float> x = Noise(kAlgorithmBlock, 1);
  std::vector<float> y(kAlgorithmBlock);
  for (auto _ : state) {
    run.root->ProcessBlock(run.context, *run.state, run.channel, x.data(), y.data(),
                           kAlgorithmBlock);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  ReportAlgorithm(state);
}
BENCHMARK(BM_AlgorithmBlock);

// The dynamics nodes through the block path: 0 compander around a saturation, 1 hysteresis with
// both stages and two harmonics.
void BM_AlgorithmDynamicsBlock(benchmark::State& state) {
  constexpr const char* texts[] = {
      "compander(1;6;-30;4;0.005;0.1)[sat(1;2)]",
      "hyst(0.7;0.3;0.8;1;2;6;-0.2;0.01;0.2;0.01;0;0.1;0.5;0.3;0;0.2)"};
  AlgorithmRun run(texts[state.range(0)]);
  const std::vector<float> x = Noise(kAlgorithmBlock, 1);
  std::vector<float> y(kAlgorithmBlock);
  for (auto _ : state) {
    run.root->ProcessBlock(run.context, *run.state, run.channel, x.data(), y.data(),
                           kAlgorithmBlock);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  ReportAlgorithm(state);
}
BENCHMARK(BM_AlgorithmDynamicsBlock)->Arg(0)->Arg(1);

void BM_AlgorithmPerSample(benchmark::State& state) {
  AlgorithmRun run;
  const std::vector<float> x = Noise(kAlgorithmBlock, 1);
  std::vector<float> y(kAlgorithmBlock);
  for (auto _ : state) {
    for (int32_t i = 0; i < kAlgorithmBlock; ++i) {
      y[i] = run.root->ProcessSample(run.context, *run.state, run.channel, i, x[i]);
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  ReportAlgorithm(state);
}
BENCHMARK(BM_AlgorithmPerSample);

// The same four designs, each section run over the block by the section kernel.
void BM_AlgorithmFiltersDirect(benchmark::State& state) {
  // The nodes' resonance r gives Q = 0.05 + 99.95 r^4.
  const auto q = [](double r) { return 0.05 + 99.95 * r * r * r * r; };
  ZFilter sections[4];
  sections[0].Setup(ZFilter::LowPass, 0.0, 8000.0, 48000.0, q(0.3));
  sections[1].Setup(ZFilter::HighPass, 0.0, 100.0, 48000.0, q(0.3));
  sections[2].Setup(ZFilter::Peak, 6.0, 2000.0, 48000.0, q(0.5));
  sections[3].Setup(ZFilter::LowShelf, -3.0, 300.0, 48000.0, q(0.2));
  ZFilterState memories[4];
  const std::vector<float> x = Noise(kAlgorithmBlock, 1);
  std::vector<float> y(kAlgorithmBlock);
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k) {
      VecBiquad(&sections[k], &memories[k], k == 0 ? x.data() : y.data(), y.data(),
                kAlgorithmBlock);
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  ReportAlgorithm(state);
}
BENCHMARK(BM_AlgorithmFiltersDirect);

}  // namespace
