// The processing modules at 48 kHz, stereo, blocks of 512: ns per sample frame of the module's
// own processing, set up inside a rack as it runs there (the container's own cost is measured
// by bench_containers).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "modules/autovolume/ZAutoVolume.h"
#include "modules/bandpass/ZBandPass.h"
#include "modules/bases/ZAutoLevel.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZSaturator.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"

namespace {

constexpr int32_t kModuleBenchBlock = 512;

struct ModuleBenchRack {
  explicit ModuleBenchRack(ZModuleFactory factory) {
    const ZModuleTypeEntry& type = rack.AddModuleType(std::make_unique<ZModuleTypeEntry>(
        ZString("Module"), ZString(), ZString(), ZString("Bench"), factory, 1, 1, false));
    rack.Initialize();
    rack.SetSampleRate(48000.0);
    rack.HostMaxBlockSize = kModuleBenchBlock;
    rack.SetChannelCount(2);
    rack.Setup();
    module = &rack.CreateModule({0, 0}, type).GetModule();
    rack.RebuildRoutingLocked();
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (auto& channel : in)
      for (float& sample : channel) sample = noise(generator);
  }
  ~ModuleBenchRack() { rack.Uninitialize(); }

  void Block() {
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    module->ProcessBasicPlugin(inputs, outputs, kModuleBenchBlock);
    benchmark::DoNotOptimize(out[0].data());
  }

  ZAudioPluginModular rack{ZPluginCreationContext{nullptr, ZString("Bench"), ZString()}};
  ZAudioPlugin* module = nullptr;
  std::vector<float> in[2] = {std::vector<float>(kModuleBenchBlock),
                              std::vector<float>(kModuleBenchBlock)};
  std::vector<float> out[2] = {std::vector<float>(kModuleBenchBlock),
                               std::vector<float>(kModuleBenchBlock)};
};

// Seconds per sample frame (printed with an SI prefix: "2.5n" is 2.5 ns).
void ReportPerSample(benchmark::State& state) {
  const auto frames = double(state.iterations()) * kModuleBenchBlock;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["per_sample"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AutoLevel(benchmark::State& state) {
  ModuleBenchRack bench(&ZAutoLevel::Create);
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_AutoLevel);

// HP 24 and LP 48; with a glide, the low-pass cut-off moves in every block.
void BM_BandPass(benchmark::State& state) {
  ModuleBenchRack bench(&ZBandPass::Create);
  auto& bandPass = static_cast<ZBandPass&>(*bench.module);
  bandPass.HPEnable.SetOn(true);
  bandPass.LPEnable.SetOn(true);
  bandPass.HPSlope.GetValue().SetIndex(3);
  bandPass.LPSlope.GetValue().SetIndex(5);
  bandPass.LPF.GetValue().Set(3.5);
  bandPass.LPF.ApplyNow();
  bandPass.ResetProcessing();
  const bool glide = state.range(0) != 0;
  double position = 3.5;
  for (auto _ : state) {
    if (glide) {
      position = position > 3.9 ? 3.0 : position + 0.01;
      bandPass.LPF.SetProcessing(position);
    }
    bench.Block();
  }
  ReportPerSample(state);
}
BENCHMARK(BM_BandPass)->ArgName("glide")->Arg(0)->Arg(1);

// Defaults; with "full", look-ahead 50 % with hold and both detector filters.
void BM_AutoVolume(benchmark::State& state) {
  ModuleBenchRack bench(&ZAutoVolume::Create);
  auto& volume = static_cast<ZAutoVolume&>(*bench.module);
  if (state.range(0) != 0) {
    volume.LookAhead.GetValue().Set(0.5);
    volume.LookAhead.ApplyNow();
    volume.Hold.SetOn(true);
    volume.DetectorHP.GetValue().Set(100.0);
    volume.DetectorHP.ApplyNow();
    volume.DetectorLP.GetValue().Set(8000.0);
    volume.DetectorLP.ApplyNow();
    volume.ResetProcessing();
  }
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_AutoVolume)->ArgName("full")->Arg(0)->Arg(1);

// --- Dynamics ---

// Processor 1 at -20 dB, 4:1, the default 1 ms RMS detection; with "full" also the gate,
// Processor 2, a 5 ms look-ahead and the side-chain band-pass.
void BM_Dynamics(benchmark::State& state) {
  ModuleBenchRack bench(&ZDynamics::CreateDynamics);
  auto& dynamics = static_cast<ZDynamics&>(*bench.module);
  const auto set = [](auto& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  };
  set(dynamics.Stages[0].Threshold, 0.3162);
  set(dynamics.Stages[0].Ratio, 4.0);
  if (state.range(0) != 0) {
    dynamics.Gate.SetOn(true);
    dynamics.Stages[1].Panel.SetOn(true);
    set(dynamics.LookAhead, 0.005);
    dynamics.SideChain.SetOn(true);
    set(dynamics.SideChainMinimal, 100.0);
    set(dynamics.SideChainMaximal, 8000.0);
  }
  dynamics.ResetProcessing();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Dynamics)->ArgName("full")->Arg(0)->Arg(1);

// Four bands (analog crossover), each a dynamics module with Processor 1 at 4:1.
void BM_DynamicsMultiBand(benchmark::State& state) {
  ModuleBenchRack bench(&ZDynamicsMB::Create);
  auto& mb = static_cast<ZDynamicsMB&>(*bench.module);
  mb.SetBandCount(4);
  for (int32_t i = 0; i < 4; ++i) {
    ZDynamics::Stage& stage = mb.Band(i).Stages[0];
    stage.Ratio.GetValue().Set(4.0);
    stage.Ratio.ApplyNow();
    mb.Band(i).ResetProcessing();
  }
  mb.ReInitializeCrossover(true);
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_DynamicsMultiBand);

// "Soft 1" with its default anti-aliasing and even harmonics; with "full" also the harmonics
// generator and the compander.
void BM_Saturator(benchmark::State& state) {
  ModuleBenchRack bench(&ZSaturator::Create);
  auto& saturator = static_cast<ZSaturator&>(*bench.module);
  if (state.range(0) != 0) {
    saturator.Harmonics.SetOn(true);
    saturator.Harmonic[0].GetValue().Set(0.3);
    saturator.Harmonic[0].ApplyNow();
    saturator.Compander.SetOn(true);
  }
  saturator.ResetProcessing();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Saturator)->ArgName("full")->Arg(0)->Arg(1);

}  // namespace
