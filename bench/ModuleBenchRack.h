#pragma once
// A module set up inside a rack as it runs there (48 kHz, stereo, blocks of 512, a fixed noise
// block at its inputs), and the per-frame counter of the module benchmarks.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "plugin/containers/ZAudioPluginModularProcessor.h"

inline constexpr int32_t kModuleBenchBlock = 512;

struct ModuleBenchRack {
  explicit ModuleBenchRack(ZModuleFactory factory) {
    // The type declares the module's own input buses (a side-chain input among them), as the
    // rack requires.
    const int32_t inputs = factory(rack.GetCreationContext())->GetInputBusCount();
    const ZModuleTypeEntry& type = rack.AddModuleType(std::make_unique<ZModuleTypeEntry>(
        ZString("Module"), ZString(), ZString(), ZString("Bench"), factory, inputs, 1, false));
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
inline void ReportPerSample(benchmark::State& state) {
  const auto frames = double(state.iterations()) * kModuleBenchBlock;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["per_sample"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A value set as the host sets it, taken by the processing at once.
inline void SetBenchValue(ZSimpleParameter& parameter, double value) {
  ZNormalizedValue& normalized = *parameter.GetValueObject();
  normalized.SetNormalized(normalized.ValueToNormalized(value));
  parameter.ApplyNow();
}
