// The VST3 adapter's real-time path: one process call of a stereo gain, set up as a host does,
// to compare per frame with the VST2 adapter's processReplacing (bench_vst2_adapter); and how
// many blocks a state load leaves unprocessed while a real-time audio thread runs.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "platform/vst3/Vst3HostLists.h"
#include "platform/vst3/Vst3MemoryStream.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

namespace vst3 = platform::vst3;

class Vst3BenchGain : public ZAudioPlugin {
 public:
  Vst3BenchGain() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}) {
    ZParameter::SetupSimple(gain, this, ZString("Gain"), {}, {});
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    const auto g = static_cast<float>(gain.GetNormalized());
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = g * inputs[c][i];
  }
  ZNumberParameter gain{ZValueRef<double>::Own(0.5), 0.0, 1.0};
};

class Vst3BenchSession {
 public:
  explicit Vst3BenchSession(int32_t frames)
      : input_(2, std::vector<float>(static_cast<size_t>(frames), 0.25f)),
        output_(2, std::vector<float>(static_cast<size_t>(frames))),
        adapter_(new ZAudioPluginVST3Adapter(std::make_unique<Vst3BenchGain>())) {
    adapter_->initialize(nullptr);
    vst3::SpeakerArrangement stereo[2] = {vst3::kStereo, vst3::kStereo};
    adapter_->setBusArrangements(stereo, 1, stereo + 1, 1);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, frames, 48000.0};
    adapter_->setupProcessing(setup);
    adapter_->setActive(1);
    adapter_->setProcessing(1);
  }
  ~Vst3BenchSession() {
    adapter_->setProcessing(0);
    adapter_->setActive(0);
    adapter_->terminate();
    adapter_->release();
  }
  Vst3BenchSession(const Vst3BenchSession&) = delete;
  Vst3BenchSession& operator=(const Vst3BenchSession&) = delete;

  // True when the block came out processed (the gain of 0.5 applied), false when it passed
  // through dry.
  bool Block() {
    float* in[2] = {input_[0].data(), input_[1].data()};
    float* out[2] = {output_[0].data(), output_[1].data()};
    vst3::AudioBusBuffers inputBus{2, 0, {in}};
    vst3::AudioBusBuffers outputBus{2, 0, {out}};
    vst3::ProcessData data{vst3::kRealtime, vst3::kSample32,
                           static_cast<vst3::int32>(output_[0].size()),
                           1, 1, &inputBus, &outputBus, nullptr, nullptr, nullptr, nullptr,
                           nullptr};
    adapter_->process(data);
    benchmark::DoNotOptimize(output_[0].data());
    return output_[0][0] != input_[0][0];
  }

  std::vector<vst3::char8> SaveState() {
    auto* stream = new vst3::MemoryStream();
    adapter_->getState(stream);
    std::vector<vst3::char8> bytes = stream->Bytes();
    stream->release();
    return bytes;
  }

  void LoadState(const std::vector<vst3::char8>& bytes) {
    auto* stream = new vst3::MemoryStream(bytes);
    adapter_->setState(stream);
    stream->release();
  }

 private:
  std::vector<std::vector<float>> input_;
  std::vector<std::vector<float>> output_;
  ZAudioPluginVST3Adapter* adapter_;  // released in the destructor, as a host does
};

void BM_VST3Process(benchmark::State& state) {
  Vst3BenchSession session(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) session.Block();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_VST3Process)->Arg(64)->Arg(512)->Arg(4096);

// Loads the saved state in a loop while an audio thread processes blocks of range(0) frames at
// the pace of 48 kHz; "dry_per_load" counts the blocks that found the load holding the lock.
void BM_VST3LoadDuringPlayback(benchmark::State& state) {
  const auto frames = static_cast<int32_t>(state.range(0));
  Vst3BenchSession session(frames);
  const std::vector<vst3::char8> saved = session.SaveState();
  const auto period = std::chrono::nanoseconds(int64_t{frames} * 1000000000 / 48000);
  std::atomic<bool> done{false};
  std::atomic<int64_t> dry{0};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    auto next = std::chrono::steady_clock::now();
    while (!done.load()) {
      if (!session.Block()) ++dry;
      ++blocks;
      next += period;
      std::this_thread::sleep_until(next);
    }
  });
  int64_t loads = 0;
  for (auto _ : state) {
    session.LoadState(saved);
    ++loads;
  }
  done.store(true);
  audio.join();
  state.counters["blocks"] = static_cast<double>(blocks.load());
  state.counters["dry_blocks"] = static_cast<double>(dry.load());
  state.counters["dry_per_load"] = static_cast<double>(dry.load()) / static_cast<double>(loads);
}

BENCHMARK(BM_VST3LoadDuringPlayback)->Arg(64)->Arg(512)->UseRealTime()->MinTime(1.0);

}  // namespace
