// The VST3 adapter's real-time path: one process call of a stereo gain, set up as a host does,
// to compare per frame with the VST2 adapter's processReplacing (bench_vst2_adapter).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "platform/vst3/Vst3HostLists.h"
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

  void Block() {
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

}  // namespace
