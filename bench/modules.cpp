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
#include "modules/cabinet/ZCabinet.h"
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

// --- Cabinet ---

// Resonator 1 (the default) alone; with "wideners", both wideners on as well.
void SetCabinetWideners(ZCabinet& cabinet, bool on) {
  for (int32_t b = ZCabinetSettings::kResonators; b < ZCabinet::kBlocks; ++b)
    cabinet.Blocks[b].Enable.SetOn(on);
}

// One impulse build for a stereo set at 48 kHz, as the processing set-up runs it.
void BM_CabinetImpulseBuild(benchmark::State& state) {
  ModuleBenchRack bench(&ZCabinet::CreateCabinet);
  auto& cabinet = static_cast<ZCabinet&>(*bench.module);
  SetCabinetWideners(cabinet, state.range(0) != 0);
  for (auto _ : state) cabinet.Processor.Setup(2, 48000.0, true);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CabinetImpulseBuild)->ArgName("wideners")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Blocks of 512 at 48 kHz through the built impulse, the equaliser and the mix.
void BM_Cabinet(benchmark::State& state) {
  ModuleBenchRack bench(&ZCabinet::CreateCabinet);
  auto& cabinet = static_cast<ZCabinet&>(*bench.module);
  SetCabinetWideners(cabinet, state.range(0) != 0);
  cabinet.Processor.Setup(2, 48000.0, true);
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Cabinet)->ArgName("wideners")->Arg(0)->Arg(1);

}  // namespace
