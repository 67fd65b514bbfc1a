// The containers' own cost: a list of 9 modules and a modular rack of 16, each against the same
// modules run one after another without a container, at 48 kHz in blocks of 512; and a routing
// rebuild of a full grid, during which the rack outputs silence.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plugin/containers/ZAudioPluginListBase.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"

namespace {

constexpr int32_t kBenchBlock = 512;

// Four one-pole low-passes in series per channel: a module with some work of its own.
class BenchFilterModule : public ZAudioPlugin {
 public:
  explicit BenchFilterModule(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
    FeatureFlagsA |= kModulationDisabled;
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < 2; ++c) {
      float* state = states_[c];
      for (int32_t i = 0; i < count; ++i) {
        float x = inputs[c][i];
        for (int32_t s = 0; s < 4; ++s) x = state[s] += 0.2f * (x - state[s]);
        outputs[c][i] = x;
      }
    }
  }

 private:
  float states_[2][4] = {};
};

std::unique_ptr<ZAudioPlugin> CreateBenchFilter(const ZPluginCreationContext& context) {
  return std::make_unique<BenchFilterModule>(context);
}

std::unique_ptr<ZModuleTypeEntry> BenchFilterType() {
  return std::make_unique<ZModuleTypeEntry>(ZString("Filter"), ZString(), ZString(),
                                            ZString("Utility"), &CreateBenchFilter, 1, 1, false);
}

const ZPluginCreationContext kBenchContext{nullptr, ZString("Bench"), ZString()};

template <class Container>
void SetUpForBench(Container& container) {
  container.Initialize();
  container.SetSampleRate(48000.0);
  container.HostMaxBlockSize = kBenchBlock;
  container.SetChannelCount(2);
  container.Setup();
}

// Stereo buffers of one block; inputs also carry an empty side chain.
struct BenchBuffers {
  std::vector<float> in[2] = {std::vector<float>(kBenchBlock, 0.25f),
                              std::vector<float>(kBenchBlock, -0.25f)};
  std::vector<float> side = std::vector<float>(kBenchBlock, 0.0f);
  std::vector<float> out[2] = {std::vector<float>(kBenchBlock), std::vector<float>(kBenchBlock)};
  float* inputs[4] = {in[0].data(), in[1].data(), side.data(), side.data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
};

void ReportPerSample(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kBenchBlock);
  state.counters["ns/sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBenchBlock,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The modules alone: each one's ProcessBlock on the previous one's output.
void RunModulesAlone(benchmark::State& state, int32_t count) {
  std::vector<std::unique_ptr<ZAudioPlugin>> modules;
  for (int32_t i = 0; i < count; ++i) {
    modules.push_back(CreateBenchFilter(kBenchContext));
    SetUpForBench(*modules.back());
  }
  BenchBuffers buffers;
  std::vector<float> scratch[2] = {std::vector<float>(kBenchBlock), std::vector<float>(kBenchBlock)};
  float* other[2] = {scratch[0].data(), scratch[1].data()};
  for (auto _ : state) {
    float** in = buffers.inputs;
    float** out = buffers.outputs;
    for (auto& module : modules) {
      module->ProcessBlock(in, out, kBenchBlock, ZTransportInfo());
      in = out;
      out = out == buffers.outputs ? other : buffers.outputs;
    }
    benchmark::DoNotOptimize(buffers.out[0].data());
  }
  ReportPerSample(state);
  for (auto& module : modules) module->Uninitialize();
}

void BM_NineModulesAlone(benchmark::State& state) { RunModulesAlone(state, 9); }
BENCHMARK(BM_NineModulesAlone);

void BM_ListOfNineModules(benchmark::State& state) {
  ZAudioPluginListBase list(kBenchContext);
  const ZModuleTypeEntry& filter = list.AddModuleType(BenchFilterType());
  SetUpForBench(list);
  for (int32_t i = 0; i < 9; ++i) list.CreateModule(filter, false);
  list.Order.SetCount(9);
  list.Setup();
  BenchBuffers buffers;
  for (auto _ : state) {
    list.ProcessBlock(buffers.inputs, buffers.outputs, kBenchBlock, ZTransportInfo());
    benchmark::DoNotOptimize(buffers.out[0].data());
  }
  ReportPerSample(state);
  list.Uninitialize();
}
BENCHMARK(BM_ListOfNineModules);

void BM_SixteenModulesAlone(benchmark::State& state) { RunModulesAlone(state, 16); }
BENCHMARK(BM_SixteenModulesAlone);

// 16 modules in series along line 0, one a stage: the rack's path for a full row.
void BM_GridOfSixteenModules(benchmark::State& state) {
  ZAudioPluginModular rack(kBenchContext);
  const ZModuleTypeEntry& filter = rack.AddModuleType(BenchFilterType());
  SetUpForBench(rack);
  for (int32_t stage = 0; stage < 16; ++stage) rack.CreateModule({0, stage}, filter);
  rack.RebuildRoutingLocked();
  BenchBuffers buffers;
  for (auto _ : state) {
    rack.ProcessBlock(buffers.inputs, buffers.outputs, kBenchBlock, ZTransportInfo());
    benchmark::DoNotOptimize(buffers.out[0].data());
  }
  ReportPerSample(state);
  rack.Uninitialize();
}
BENCHMARK(BM_GridOfSixteenModules);

// What a switched-off module costs a block: 8 modules along line 0 in every other stage, with
// the stages between them empty (range 0) or holding a switched-off module (range 1), whose
// entry passes the line. Both racks give the same samples (checked before timing), on noise
// that does not repeat within 64 blocks.
void BM_GridOfEightModulesAndEightCells(benchmark::State& state) {
  constexpr int32_t kNoiseBlocks = 64;
  std::vector<float> noise(static_cast<size_t>(kNoiseBlocks + 1) * kBenchBlock);
  uint32_t seed = 1;
  for (float& sample : noise) {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  }
  // The first block of each rack, left channel, with the cells empty or switched off.
  const auto play = [&](bool switchedOff, std::vector<float>* first,
                        benchmark::State* timed) {
    ZAudioPluginModular rack(kBenchContext);
    const ZModuleTypeEntry& filter = rack.AddModuleType(BenchFilterType());
    SetUpForBench(rack);
    for (int32_t stage = 0; stage < 16; ++stage) {
      if (stage % 2 == 1 && !switchedOff) continue;
      auto& module = rack.CreateModule({0, stage}, filter);
      if (stage % 2 == 1) module.Enabled.SetNormalized(0.0);
    }
    rack.RebuildRoutingLocked();
    BenchBuffers buffers;
    float side[kBenchBlock] = {};
    const auto block = [&](int32_t index) {
      const size_t at = static_cast<size_t>(index % kNoiseBlocks) * kBenchBlock;
      float* inputs[4] = {noise.data() + at, noise.data() + at + kBenchBlock / 2, side, side};
      rack.ProcessBlock(inputs, buffers.outputs, kBenchBlock, ZTransportInfo());
    };
    if (first != nullptr) {
      block(0);
      *first = buffers.out[0];
    }
    if (timed != nullptr) {
      int32_t index = 0;
      for (auto _ : *timed) {
        block(index++);
        benchmark::DoNotOptimize(buffers.out[0].data());
      }
    }
    rack.Uninitialize();
  };
  std::vector<float> empty, off;
  play(false, &empty, nullptr);
  play(true, &off, nullptr);
  if (empty != off) {
    state.SkipWithError("the switched-off modules change the samples");
    return;
  }
  play(state.range(0) != 0, nullptr, &state);
  ReportPerSample(state);
}
BENCHMARK(BM_GridOfEightModulesAndEightCells)->Arg(0)->Arg(1);

// A routing rebuild of a full 6 x 16 grid: the silence gap an edit causes.
void BM_UpdateRoutingFullGrid(benchmark::State& state) {
  ZAudioPluginModular rack(kBenchContext);
  const ZModuleTypeEntry& filter = rack.AddModuleType(BenchFilterType());
  SetUpForBench(rack);
  for (int32_t line = 0; line < rack.LineCount; ++line)
    for (int32_t stage = 0; stage < rack.StageCount; ++stage)
      rack.CreateModule({line, stage}, filter);
  rack.RebuildRoutingLocked();
  for (auto _ : state) {
    rack.UpdateRouting(false);
    benchmark::DoNotOptimize(rack.RoutingEntries.data());
  }
  state.counters["modules"] = static_cast<double>(rack.RoutingEntries.size());
  rack.Uninitialize();
}
BENCHMARK(BM_UpdateRoutingFullGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
