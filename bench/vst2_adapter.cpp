// The VST2 adapter's real-time path: one processReplacing call of a stereo gain through the
// effect record, with the host's transport, plain and with host MIDI in and the plug-in's MIDI
// out; the same block given to the plug-in directly is the baseline the adapter adds to.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/midi/ZMIDINoteEvent.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

namespace vst2 = platform::vst2;

vst2::VstTimeInfo hostTime{};

vst2::VstIntPtr Host(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr,
                     void*, float) {
  switch (opcode) {
    case vst2::audioMasterVersion:
      return 2400;
    case vst2::audioMasterGetTime:
      return reinterpret_cast<vst2::VstIntPtr>(&hostTime);
    case vst2::audioMasterProcessEvents:
      return 1;
    default:
      return 0;
  }
}

// A gain that answers every note with one of its own.
class EchoGain : public ZAudioPlugin {
 public:
  EchoGain() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}) {
    FeatureFlagsA |= kTakesMIDI | kEmitsMIDI;
    ZParameter::SetupSimple(gain, this, ZString("Gain"), {}, {});
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    const auto g = static_cast<float>(gain.GetNormalized());
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = g * inputs[c][i];
  }
  void ProcessNote(ZMIDINoteEvent* event) override {
    const uint8_t echo[4] = {0x80, static_cast<uint8_t>(event->Note), 0, 0};
    GetHostInterface()->GenerateMIDIEvent(SubBlockPosition + event->Offset, echo);
  }
  ZNumberParameter gain{ZValueRef<double>::Own(0.5), 0.0, 1.0};
};

class Session {
 public:
  explicit Session(int32_t frames)
      : input_(2, std::vector<float>(static_cast<size_t>(frames), 0.25f)),
        output_(2, std::vector<float>(static_cast<size_t>(frames))) {
    hostTime.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                     vst2::kVstTimeSigValid | vst2::kVstBarsValid;
    hostTime.tempo = 120.0;
    hostTime.timeSigNumerator = 4;
    hostTime.timeSigDenominator = 4;
    auto plugin = std::make_unique<EchoGain>();
    plugin_ = plugin.get();
    // Owned by its record from here, as a host owns an effect; closed in the destructor.
    auto* adapter = new ZAudioPluginVSTAdapter(&Host, std::move(plugin), 1);
    effect_ = adapter->getAeffect();
    Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(vst2::effSetBlockSize, 0, frames);
    Dispatch(vst2::effMainsChanged, 0, 1);
    auto* list = reinterpret_cast<vst2::VstEvents*>(events_.data());
    list->numEvents = kNotes;
    for (int i = 0; i < kNotes; ++i) {
      notes_[i] = vst2::VstMidiEvent{vst2::kVstMidiType, 32, i * frames / kNotes, 0, 0, 0,
                                     {static_cast<char>(0x90), static_cast<char>(60 + i), 100, 0},
                                     0, 0, 0, 0};
      vst2::EventSlots(*list)[i] = reinterpret_cast<vst2::VstEvent*>(&notes_[i]);
    }
  }
  ~Session() { Dispatch(vst2::effClose); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Block(bool withMIDI) {
    if (withMIDI) Dispatch(vst2::effProcessEvents, 0, 0, events_.data());
    float* in[2] = {input_[0].data(), input_[1].data()};
    float* out[2] = {output_[0].data(), output_[1].data()};
    effect_->processReplacing(effect_, in, out, static_cast<vst2::VstInt32>(output_[0].size()));
    hostTime.ppqPos += 0.25;
    benchmark::DoNotOptimize(output_[0].data());
  }
  void Direct() {
    float* in[2] = {input_[0].data(), input_[1].data()};
    float* out[2] = {output_[0].data(), output_[1].data()};
    ZTransportInfo transport = ZTransportInfo::Stopped();
    plugin_->ProcessBlock(in, out, static_cast<int32_t>(output_[0].size()), transport);
    benchmark::DoNotOptimize(output_[0].data());
  }

 private:
  void Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                void* ptr = nullptr, float opt = 0.0f) {
    effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }

  std::vector<std::vector<float>> input_;
  std::vector<std::vector<float>> output_;
  EchoGain* plugin_;
  vst2::AEffect* effect_;
  static constexpr int kNotes = 4;
  vst2::VstMidiEvent notes_[kNotes];
  // The list as hosts allocate it: room for every pointer behind the header.
  std::vector<uint64_t> events_ = std::vector<uint64_t>(vst2::VstEventsBytes(kNotes) / 8 + 1);
};

void BM_VST2ProcessReplacing(benchmark::State& state) {
  Session session(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) session.Block(false);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VST2ProcessReplacingWithMIDI(benchmark::State& state) {
  Session session(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) session.Block(true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PluginProcessBlockDirect(benchmark::State& state) {
  Session session(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) session.Direct();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_VST2ProcessReplacing)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_VST2ProcessReplacingWithMIDI)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_PluginProcessBlockDirect)->Arg(64)->Arg(512)->Arg(4096);

}  // namespace
