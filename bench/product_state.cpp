// The product's host state with every rack setting away from the built-in rack's: what a host
// pays to save it (BM_ProductStateSave) and to load it into the instance (BM_ProductStateLoad),
// off the audio thread. The "bytes" counter is the state's size.
//
// BM_ProductStateLoadWhileAudioRuns: such a state (oversampling left as it is) and the default
// one loaded back to back while an audio thread plays 64-frame blocks at 48 kHz in real time.
// "dry_per_load" counts the blocks that passed through unprocessed per load, "late" the blocks
// whose processing took longer than their period, "max_block_us" the longest block. "late_cpu"
// counts the blocks whose own processing time (the audio thread's CPU time) exceeded the period:
// on a loaded machine a block can be late only because the thread was not running.
// "block_cpu_us" is the mean CPU time of a block. The "fixed_" figures are those of fixed work
// paced alike on a second thread meanwhile: blocks the machine slows with no part of the product.
//
// BM_PacedFixedWork: the same pace with a fixed amount of work per block, no plug-in and no loads:
// the machine's own share of "late" and "late_cpu" to read the figures above against.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>

#include "core/ZMemoryStream.h"
#include "hosts/ZHostEntry.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "product/CustomPlugin.h"
#include "product/ZRackSettings.h"

namespace {

class BenchHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

bool IsOversampling(const ZParameter& parameter) {
  return parameter.GetName(false).FindNoCase(ZString("oversampling"), 0) >= 0;
}

// The product behind a host interface, every setting of its list moved; with rackOnly, the
// product's own and the modules' oversampling stay as they are: at their highest factors a
// 48 kHz set-up outgrows the machine's memory.
class ChangedProduct {
 public:
  explicit ChangedProduct(bool rackOnly = false) {
    host.AttachPlugin(CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}),
                      "VST3");
    auto& plugin = dynamic_cast<CustomPlugin&>(*host.GetPlugin());
    for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i) {
      ZParameter* parameter = plugin.GetParameterEntry(i).GetParameter();
      if (!ZRackSettings::IsSetting(*parameter) ||
          (rackOnly && (plugin.IsKeptOutsideRack(*parameter) || IsOversampling(*parameter))))
        continue;
      // A third of the way along, or two thirds for a parameter that starts near there.
      const double position = parameter->GetNormalized() < 0.5 ? 0.67 : 0.33;
      parameter->SetNormalized(position);
      parameter->NotifyChanged(false, true, false);
    }
  }

  std::vector<uint8_t> Save() {
    ZMemoryStream stream;
    host.SaveState(stream);
    return {stream.GetData(), stream.GetData() + stream.GetSize()};
  }

  BenchHost host;
};

void BM_ProductStateSave(benchmark::State& state) {
  ChangedProduct product;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> saved = product.Save();
    bytes = saved.size();
    benchmark::DoNotOptimize(saved.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ProductStateLoad(benchmark::State& state) {
  ChangedProduct product;
  const std::vector<uint8_t> saved = product.Save();
  for (auto _ : state) {
    const bool loaded = product.host.LoadState(saved.data(), static_cast<int64_t>(saved.size()));
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["bytes"] = static_cast<double>(saved.size());
}

// A reopened project: the state loaded into a fresh instance, which has not listed its rack
// settings yet.
void BM_ProductStateLoadFresh(benchmark::State& state) {
  const std::vector<uint8_t> saved = ChangedProduct().Save();
  std::unique_ptr<BenchHost> host;
  for (auto _ : state) {
    // The instance before goes and the next is made untimed.
    state.PauseTiming();
    host.reset();
    host = std::make_unique<BenchHost>();
    host->AttachPlugin(
        CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}), "VST3");
    state.ResumeTiming();
    const bool loaded = host->LoadState(saved.data(), static_cast<int64_t>(saved.size()));
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["bytes"] = static_cast<double>(saved.size());
}

// Plays blocks of 64 frames at their real-time pace on a thread of its own until stopped; play is
// one block's work.
class PacedBlocks {
 public:
  static constexpr int32_t kBlock = 64;
  static constexpr double kRate = 48000.0;

  explicit PacedBlocks(std::function<void()> play) : play_(std::move(play)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~PacedBlocks() {
    stop_.store(true);
    thread_.join();
  }
  PacedBlocks(const PacedBlocks&) = delete;
  PacedBlocks& operator=(const PacedBlocks&) = delete;

  void ReportTimes(benchmark::State& state, const std::string& prefix = {}) const {
    state.counters[prefix + "late"] = static_cast<double>(late_.load());
    state.counters[prefix + "late_cpu"] = static_cast<double>(lateCpu_.load());
    state.counters[prefix + "max_block_us"] = static_cast<double>(longestNs_.load()) / 1000.0;
    const auto blocks = static_cast<double>(std::max<int64_t>(played_.load(), 1));
    state.counters[prefix + "block_cpu_us"] = static_cast<double>(cpuNs_.load()) / 1000.0 / blocks;
  }

 private:
  static int64_t ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  }

  void Run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(static_cast<int64_t>(kBlock / kRate * 1e9));
    auto next = Clock::now();
    while (!stop_.load()) {
      std::this_thread::sleep_until(next);
      const auto start = Clock::now();
      const int64_t cpuStart = ThreadCpuNanoseconds();
      play_();
      const auto took = Clock::now() - start;
      if (took > period) late_.fetch_add(1);
      const int64_t cpu = ThreadCpuNanoseconds() - cpuStart;
      if (cpu > period.count()) lateCpu_.fetch_add(1);
      cpuNs_.fetch_add(cpu);
      longestNs_.store(std::max<int64_t>(longestNs_.load(), took.count()));
      played_.fetch_add(1);
      // A block that ran late is not made up for by a burst of blocks after it.
      next = std::max(next + period, Clock::now());
    }
  }

  std::function<void()> play_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> played_{0};
  std::atomic<int64_t> late_{0};
  std::atomic<int64_t> lateCpu_{0};
  std::atomic<int64_t> longestNs_{0};
  std::atomic<int64_t> cpuNs_{0};
  std::thread thread_;
};

// One block of the product, eight channels of noise in.
class ProductBlock {
 public:
  explicit ProductBlock(ZAudioPluginBase& plugin) : plugin_(plugin) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    for (size_t c = 0; c < kChannels; ++c) {
      in_[c].resize(PacedBlocks::kBlock);
      for (float& sample : in_[c]) sample = noise(random);
      out_[c].resize(PacedBlocks::kBlock);
      inputs_[c] = in_[c].data();
      outputs_[c] = out_[c].data();
    }
  }
  ProductBlock(const ProductBlock&) = delete;
  ProductBlock& operator=(const ProductBlock&) = delete;

  void Play() {
    plugin_.ProcessBlock(inputs_.data(), outputs_.data(), PacedBlocks::kBlock, transport_);
  }

 private:
  static constexpr size_t kChannels = 8;

  ZAudioPluginBase& plugin_;
  const ZTransportInfo transport_{};
  std::array<std::vector<float>, kChannels> in_;
  std::array<std::vector<float>, kChannels> out_;
  std::array<float*, kChannels> inputs_{};
  std::array<float*, kChannels> outputs_{};
};

// A block of fixed work with nothing of the product: arithmetic and a pass over a mebibyte.
class FixedWork {
 public:
  void Play() {
    for (int32_t i = 0; i < 40000; ++i) {
      mix_ ^= mix_ << 13;
      mix_ ^= mix_ >> 7;
      mix_ ^= mix_ << 17;
    }
    // One word of each cache line.
    for (size_t i = 0; i < memory_.size(); i += 8) memory_[i] += mix_;
    benchmark::DoNotOptimize(memory_.data());
  }

 private:
  std::vector<uint64_t> memory_ = std::vector<uint64_t>(size_t{1} << 17, 1);
  uint64_t mix_ = 88172645463325252ull;
};

void BM_ProductStateLoadWhileAudioRuns(benchmark::State& state) {
  ChangedProduct product(true);
  auto& plugin = dynamic_cast<ZAudioPlugin&>(*product.host.GetPlugin());
  const std::vector<uint8_t> moved = product.Save();
  const std::vector<uint8_t> standard = [] {
    BenchHost fresh;
    fresh.AttachPlugin(
        CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}), "VST3");
    ZMemoryStream stream;
    fresh.SaveState(stream);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
  }();
  plugin.SetSampleRate(PacedBlocks::kRate);
  plugin.HostMaxBlockSize = PacedBlocks::kBlock;
  plugin.Setup();
  // Once each, untimed: the first set-up of a size plans its transforms for the process.
  for (const std::vector<uint8_t>* warm : {&standard, &moved})
    product.host.LoadState(warm->data(), static_cast<int64_t>(warm->size()));
  ProductBlock block(plugin);
  FixedWork work;
  const int64_t dryBefore = plugin.GetDryBlockCount();
  int64_t loads = 0;
  {
    const PacedBlocks audio([&block] { block.Play(); });
    // Beside it, fixed work at the same pace: what the machine does meanwhile to blocks that
    // owe nothing to the product.
    const PacedBlocks fixed([&work] { work.Play(); });
    // A load that starts before the plug-in knows that audio runs takes its locks for all of
    // its time.
    while (!plugin.IsPlaying()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    for (auto _ : state) {
      const std::vector<uint8_t>& next = loads % 2 == 0 ? standard : moved;
      const bool loaded = product.host.LoadState(next.data(), static_cast<int64_t>(next.size()));
      benchmark::DoNotOptimize(loaded);
      ++loads;
    }
    audio.ReportTimes(state);
    fixed.ReportTimes(state, "fixed_");
  }
  state.counters["dry_per_load"] =
      static_cast<double>(plugin.GetDryBlockCount() - dryBefore) / static_cast<double>(loads);
}

// The same pace for as long, with a fixed amount of work per block and nothing of the product:
// what the machine alone does to the blocks. A block late in CPU time here was slowed outside
// the process; on a virtual machine a host that stops the virtual CPU without reporting it as
// stolen charges that time to the thread that was running.
void BM_PacedFixedWork(benchmark::State& state) {
  FixedWork work;
  const PacedBlocks audio([&work] { work.Play(); });
  for (auto _ : state) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  audio.ReportTimes(state);
}

}  // namespace

BENCHMARK(BM_ProductStateSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProductStateLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProductStateLoadFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_ProductStateLoadWhileAudioRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_PacedFixedWork)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
