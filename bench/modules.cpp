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
#include "modules/chorus/ZChorus.h"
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

// Chorus: 4 voices. Stages: 0 the basic chorus; 1 with saturation, both tremolos, feedback and
// both input filters; 2 the same with windowed-sinc reads.
void BM_Chorus(benchmark::State& state) {
  ModuleBenchRack bench(&ZChorus::Create);
  auto& chorus = static_cast<ZChorus&>(*bench.module);
  const int64_t stages = state.range(0);
  chorus.GetSharedSettings().Sinc = stages == 2;
  chorus.Voices.GetValue().Set(4);
  const struct {
    ZSimpleParameter& parameter;
    double value;
  } values[] = {{chorus.Saturation, stages > 0 ? 0.3 : 0.0},
                {chorus.Tremolo, stages > 0 ? 0.5 : 0.0},
                {chorus.VoiceTremolo, stages > 0 ? 0.4 : 0.0},
                {chorus.Feedback, stages > 0 ? 0.5 : 0.0},
                {chorus.MinFrequency, stages > 0 ? 100.0 : 20.0},
                {chorus.MaxFrequency, stages > 0 ? 8000.0 : 20000.0}};
  for (const auto& v : values) {
    v.parameter.GetValueObject()->SetNormalized(
        v.parameter.GetValueObject()->ValueToNormalized(v.value));
    v.parameter.ApplyNow();
  }
  bench.rack.Setup();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Chorus)->ArgName("stages")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
