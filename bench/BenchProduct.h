#pragma once
// The product as a host sets it up (stereo, 512-frame blocks), with noise in that moves on with
// every product block, and room for any bus layout out.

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
// The noise repeats only after this many product blocks (4.1 s at 48 kHz): no block meets the
// same input as the one before it, and caches do not hold it all.
inline constexpr int32_t kProductNoiseBlocks = 384;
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
      in_[c].resize(size_t{kProductBlock} * kProductNoiseBlocks);
      for (float &sample : in_[c]) sample = noise(random);
      out_[c].resize(kProductBlock);
      outputs[c] = out_[c].data();
    }
    PointInputs();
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

  // The next product block of the noise through target.
  void ProcessBlock(ZAudioPlugin &target) {
    target.ProcessBlock(inputs.data(), outputs.data(), kProductBlock, transport_);
    benchmark::DoNotOptimize(out_[0].data());
    benchmark::ClobberMemory();
    Advance();
  }

  // The next product block of the noise as consecutive host blocks of length frames.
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
    Advance();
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
  // The product block of the noise that the next block takes.
  std::array<float *, kProductChannelSlots> inputs{};
  std::array<float *, kProductChannelSlots> outputs{};

 private:
  void PointInputs() {
    for (size_t c = 0; c < kProductChannelSlots; ++c)
      inputs[c] = in_[c].data() + size_t{kProductBlock} * position_;
  }
  void Advance() {
    position_ = (position_ + 1) % kProductNoiseBlocks;
    PointInputs();
  }

  std::array<std::vector<float>, kProductChannelSlots> in_;
  std::array<std::vector<float>, kProductChannelSlots> out_;
  const ZTransportInfo transport_{};
  int32_t position_ = 0;
};

}  // namespace detail
