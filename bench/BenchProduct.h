#pragma once
// The product as a host sets it up (stereo, 512-frame blocks), with one block of noise in and
// room for any bus layout out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/ZModule.h"
#include "hosts/ZHostEntry.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/midi/ZTransportInfo.h"

namespace detail {

inline constexpr int32_t kProductBlock = 512;
// Channel buffers for any module's buses (a side-chain module reads two stereo buses).
inline constexpr size_t kProductChannelSlots = 8;

// At rate (Hz), with the run flags (ZAudioPluginBase::kRunOffline for an offline render).
class BenchProduct {
 public:
  explicit BenchProduct(double rate, uint8_t runFlags = 0) : plugin(CreateStarted()) {
    plugin->Initialize();
    plugin->SetRunFlags(runFlags);
    plugin->SetSampleRate(rate);
    plugin->HostMaxBlockSize = kProductBlock;
    plugin->SetChannelCount(2);
    plugin->Setup();
    std::mt19937 random(45);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t c = 0; c < kProductChannelSlots; ++c) {
      in_[c].resize(kProductBlock);
      for (float &sample : in_[c]) sample = noise(random);
      out_[c].resize(kProductBlock);
      inputs[c] = in_[c].data();
      outputs[c] = out_[c].data();
    }
  }
  ~BenchProduct() { plugin->Uninitialize(); }

  // Started as a host entry starts it, so that the library's set-up (FFT wisdom, the
  // audio-thread test of the planner) is what a host gets and no plan is measured per run.
  static std::unique_ptr<ZAudioPlugin> CreateStarted() {
    const ZString name("Lowdrift");
    ZModuleAddRef(name);
    return CreatePlugin(ZPluginCreationContext{ZModuleRegistry::Find(name), name, ZString()});
  }
  BenchProduct(const BenchProduct &) = delete;
  BenchProduct &operator=(const BenchProduct &) = delete;

  void ProcessBlock(ZAudioPlugin &target) {
    target.ProcessBlock(inputs.data(), outputs.data(), kProductBlock, transport_);
    benchmark::DoNotOptimize(out_[0].data());
    benchmark::ClobberMemory();
  }

  // The block as consecutive host blocks of length frames.
  void ProcessInBlocks(int32_t length) {
    std::array<float *, kProductChannelSlots> in{};
    std::array<float *, kProductChannelSlots> out{};
    for (int32_t done = 0; done < kProductBlock; done += length) {
      for (size_t c = 0; c < kProductChannelSlots; ++c) {
        in[c] = inputs[c] + done;
        out[c] = outputs[c] + done;
      }
      plugin->ProcessBlock(in.data(), out.data(), std::min(length, kProductBlock - done),
                           transport_);
    }
    benchmark::DoNotOptimize(out_[0].data());
    benchmark::ClobberMemory();
  }

  // Wall seconds per product block over a run long enough to settle.
  double MeasureBlockSeconds() {
    constexpr int kWarmUp = 200;
    constexpr int kBlocks = 2000;
    for (int i = 0; i < kWarmUp; ++i) ProcessBlock(*plugin);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlocks; ++i) ProcessBlock(*plugin);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kBlocks;
  }

  std::unique_ptr<ZAudioPlugin> plugin;
  std::array<float *, kProductChannelSlots> inputs{};
  std::array<float *, kProductChannelSlots> outputs{};

 private:
  std::array<std::vector<float>, kProductChannelSlots> in_;
  std::array<std::vector<float>, kProductChannelSlots> out_;
  const ZTransportInfo transport_{};
};

}  // namespace detail
