#pragma once
// A module set up inside a rack as it runs there (48 kHz, stereo, blocks of 512, noise at its
// inputs that moves on every block), and the per-frame counter of the module benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "plugin/containers/ZAudioPluginModularProcessor.h"

inline constexpr int32_t kModuleBenchBlock = 512;
// The noise repeats only after this many blocks (8.2 s at 48 kHz): longer than any detector's
// memory, so no module sees the same block twice in a row, and caches do not hold it all.
inline constexpr int32_t kModuleBenchNoiseBlocks = 768;

struct ModuleBenchRack {
  // sameOnBothChannels: one noise into both channels.
  explicit ModuleBenchRack(ZModuleFactory factory, bool sameOnBothChannels = false) {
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
    for (auto& channel : noise_) {
      channel.resize(size_t{kModuleBenchBlock} * kModuleBenchNoiseBlocks);
      for (float& sample : channel) sample = noise(generator);
    }
    if (sameOnBothChannels) noise_[1] = noise_[0];
    Advance();
  }
  ~ModuleBenchRack() { rack.Uninitialize(); }

  // The next block of the noise into in (a copy of 4 KiB: a module may write its inputs).
  void Advance() {
    const auto from = static_cast<std::ptrdiff_t>(size_t{kModuleBenchBlock} * position_);
    for (int32_t k = 0; k < 2; ++k)
      std::copy_n(noise_[k].begin() + from, kModuleBenchBlock, in[k].begin());
    position_ = (position_ + 1) % kModuleBenchNoiseBlocks;
  }

  // The next block of noise through the module.
  void Block() {
    Advance();
    Process();
  }
  // The block in `in` through the module.
  void Process() {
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

 private:
  std::vector<float> noise_[2];
  int32_t position_ = 0;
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
