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
#include "modules/dynamics/ZSurgePress.h"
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

// Defaults (one follower, one 4:1 processor); with "full", all four followers and processors,
// both saturators with their harmonics, the equaliser and 5 ms of look-ahead. Also reported: the
// real-time factor, seconds of 48 kHz audio per second of processing.
void BM_SurgePress(benchmark::State& state) {
  ModuleBenchRack bench(&ZSurgePress::Create);
  auto& press = static_cast<ZSurgePress&>(*bench.module);
  if (state.range(0) != 0) {
    for (int32_t k = 0; k < ZSurgePress::kFollowers; ++k) {
      press.Followers[k].Panel.SetOn(true);
      press.Followers[k].RMSLength.GetValue().Set(0.005);
      press.Followers[k].RMSLength.ApplyNow();
      press.Processors[k].Panel.SetOn(true);
    }
    for (ZSurgePressSaturator& saturator : press.Saturators) {
      saturator.Panel.SetOn(true);
      saturator.Harmonics.SetOn(true);
    }
    press.Eq.SetOn(true);
    press.LookAhead.GetValue().Set(0.005);
    press.LookAhead.ApplyNow();
    press.ResetProcessing();
  }
  // The side-chain bus is there but unconnected.
  float* inputs[4] = {bench.in[0].data(), bench.in[1].data(), nullptr, nullptr};
  float* outputs[2] = {bench.out[0].data(), bench.out[1].data()};
  for (auto _ : state) {
    press.ProcessBasicPlugin(inputs, outputs, kModuleBenchBlock);
    benchmark::DoNotOptimize(bench.out[0].data());
  }
  ReportPerSample(state);
  state.counters["realtime_factor"] = benchmark::Counter(
      double(state.iterations()) * kModuleBenchBlock / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SurgePress)->ArgName("full")->Arg(0)->Arg(1);

}  // namespace
