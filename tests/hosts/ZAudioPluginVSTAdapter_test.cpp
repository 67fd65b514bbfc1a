#include "hosts/vst2/ZAudioPluginVSTAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "platform/vst2/AudioEffectX.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "plugin/midi/ZMIDINoteEvent.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZTempHome.h"
#include "tests/core/ZWarningBoxes.h"
#include "tests/hosts/ZVST2TestHost.h"

namespace {

namespace vst2 = platform::vst2;

class DecibelNumber : public ZNumberParameter {
 public:
  using ZNumberParameter::ZNumberParameter;
  ZString GetUnit() const override { return "dB"; }
};

std::atomic<int> livePlugins{0};

// A side-chain effect that doubles its main input, names programs and keys, and echoes every
// note it hears to the host one sample later.
class SideChainPlugin : public ZAudioPlugin {
 public:
  struct Note {
    int32_t offset;
    int8_t note;
  };

  explicit SideChainPlugin(int32_t inputBuses = 2, int32_t latency = 0)
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}),
        latency_(latency) {
    ++livePlugins;
    FeatureFlagsA |= kTakesMIDI | kEmitsMIDI;
    SetBusConfiguration(4, inputBuses, 1);
    ZParameter::SetupSimple(attack, this, "Attack Time", "Attack", {});
    ZParameter::SetupSimple(gain, this, "Output Gain", "Gain", {});
  }
  ~SideChainPlugin() override { --livePlugins; }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    const int32_t stride = GetChannelStride();
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = 2.0f * inputs[c][i];
    }
    if (GetInputBusCount() > 1) {
      sideChain[0] = inputs[stride] != nullptr ? inputs[stride][0] : -1.0f;
      sideChain[1] = inputs[stride + 1] != nullptr ? inputs[stride + 1][0] : -1.0f;
    }
  }
  void ProcessNote(ZMIDINoteEvent* event) override {
    notes.push_back({SubBlockPosition + event->Offset, event->Note});
    const uint8_t echo[4] = {0x90, static_cast<uint8_t>(event->Note), 100, 0};
    GetHostInterface()->GenerateMIDIEvent(SubBlockPosition + event->Offset + 1, echo);
  }
  int32_t GetLatency() const override { return latency_; }
  ZString GetProgramName() const override { return program; }
  bool GetMIDIKeyName(int32_t channel, int32_t key, ZString& name) override {
    if (channel != 0 || key != 60) return false;
    name = "Middle C on the grand piano with the sustain pedal down, played softly";
    return true;
  }

  ZNumberParameter attack{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  DecibelNumber gain{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  ZString program;
  std::vector<Note> notes;
  float sideChain[2] = {};

 private:
  int32_t latency_;
};

// Keeps the process-wide options of one test from leaking into the next.
class OptionsGuard {
 public:
  OptionsGuard() : saved_(ZPluginOptions::Global()) {}
  ~OptionsGuard() { ZPluginOptions::Global() = saved_; }
  // Marks the options loaded, so that the next plug-in does not read them over the test's.
  static void SetSurround(bool on) {
    ZPluginOptions& options = ZPluginOptions::Global();
    if (!options.IsLoaded()) options.ACM = 0;
    options.Surround = on ? 1 : 0;
  }

 private:
  ZPluginOptions saved_;
};

vst2::VstMidiEvent Vst2NoteOn(int32_t delta, uint8_t note) {
  vst2::VstMidiEvent event{};
  event.type = vst2::kVstMidiType;
  event.byteSize = sizeof(event);
  event.deltaFrames = delta;
  event.midiData[0] = static_cast<char>(0x90);
  event.midiData[1] = static_cast<char>(note);
  event.midiData[2] = 100;
  return event;
}

class VST2Adapter : public ::testing::Test {
 protected:
  // Makes the effect as the entry point does, with the host as it stands.
  void Create(std::unique_ptr<SideChainPlugin> made = std::make_unique<SideChainPlugin>()) {
    plugin = made.get();
    auto* adapter = new ZAudioPluginVSTAdapter(&ZVST2TestHost::Callback, std::move(made),
                                               vst2::FourCharCode('L', 'd', 'f', 't'));
    host.effect = adapter->getAeffect();
  }
  ZAudioPluginVSTAdapter& Adapter() {
    return *static_cast<ZAudioPluginVSTAdapter*>(
        static_cast<vst2::AudioEffect*>(host.effect->object));
  }
  int32_t IndexOf(const ZParameter& parameter) {
    return plugin->FindParameterIndexByObject(&parameter);
  }
  // Sample rate, block size and processing on, as hosts start an effect.
  void Start(float rate = 48000.0f, int32_t block = 512) {
    host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
    host.Dispatch(vst2::effSetBlockSize, 0, block);
    host.Dispatch(vst2::effMainsChanged, 0, 1);
  }
  // One block of ramps: input channel c holds c + 1 + i / 1000.
  void ProcessRamps(int32_t frames, int32_t inputChannels = 4) {
    inputs.assign(static_cast<size_t>(inputChannels), std::vector<float>(frames));
    outputs.assign(2, std::vector<float>(frames, 9.0f));
    for (int32_t c = 0; c < inputChannels; ++c) {
      for (int32_t i = 0; i < frames; ++i) inputs[c][i] = c + 1 + i / 1000.0f;
    }
    host.Process(inputs, outputs, frames);
  }

  OptionsGuard options;
  ZVST2TestHost host;
  SideChainPlugin* plugin = nullptr;
  std::vector<std::vector<float>> inputs;
  std::vector<std::vector<float>> outputs;
};

TEST_F(VST2Adapter, TheRecordDescribesTheEffectToTheHost) {
  Create();
  const vst2::AEffect& effect = *host.effect;
  EXPECT_EQ(effect.magic, vst2::kEffectMagic);
  EXPECT_EQ(effect.uniqueID, vst2::FourCharCode('L', 'd', 'f', 't'));
  EXPECT_EQ(effect.uniqueID, 0x4C646674);
  EXPECT_EQ(effect.numPrograms, 1);
  EXPECT_EQ(effect.numParams, plugin->GetHostParameterCount());
  EXPECT_GE(effect.numParams, 2);
  EXPECT_EQ(effect.numInputs, 4);
  EXPECT_EQ(effect.numOutputs, 2);
  EXPECT_EQ(effect.flags, vst2::effFlagsCanReplacing | vst2::effFlagsProgramChunks);
  EXPECT_EQ(effect.version, 1);
  EXPECT_EQ(effect.ioRatio, 1.0f);
  EXPECT_EQ(effect.initialDelay, 0);
  EXPECT_EQ(Adapter().HostText(0), ZString("Test Host"));
  EXPECT_TRUE(Adapter().IsOfflineCapableHost());
  EXPECT_TRUE(Adapter().IsFullConfiguration());
  EXPECT_EQ(plugin->GetChannelStride(), 2);
  EXPECT_EQ(plugin->GetChannelCount(), 2);
  EXPECT_EQ(plugin->GetPluginFormat()->ToUtf8(), "VST");

  EXPECT_EQ(host.Dispatch(vst2::effGetVendorVersion), 67072);
  EXPECT_EQ(host.Dispatch(vst2::effGetVstVersion), 2400);
  EXPECT_EQ(host.Dispatch(vst2::effSetBypass, 0, 1), 0);
  EXPECT_EQ(host.Dispatch(vst2::effSetProcessPrecision, 0, 1), 0);
  EXPECT_EQ(host.Dispatch(vst2::effEditOpen), 0);
  EXPECT_EQ(host.Text(vst2::effGetEffectName, 0), "Lowdrift");
  EXPECT_EQ(host.Text(vst2::effGetProductString, 0), "Lowdrift");
  EXPECT_EQ(host.Text(vst2::effGetVendorString, 0), "Quorvane");
  EXPECT_EQ(host.Dispatch(vst2::effGetPlugCategory), vst2::kPlugCategEffect);
}

TEST_F(VST2Adapter, ChannelsPerBusFollowTheHostVersionAndTheSurroundOptions) {
  struct Case {
    int32_t version;
    bool surround;
    int32_t inputBuses;
    int32_t stride;
    int32_t numInputs;
  };
  const Case cases[] = {
      {2400, false, 2, 2, 4},  // neither surround option: stereo buses
      {2400, true, 2, 4, 8},   // surround keeps the plug-in's own buses
      {2299, true, 2, 2, 4},   // hosts before 2.3 know no wide buses
      {2299, true, 0, 4, 0},   // ... which matters only with inputs
      {99, false, 0, 2, 2},    // a pre-2.0 host gets at least a stereo input
      {1, false, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.surround << " " << c.inputBuses);
    host.version = c.version;
    OptionsGuard::SetSurround(c.surround);
    Create(std::make_unique<SideChainPlugin>(c.inputBuses));
    EXPECT_EQ(plugin->GetChannelStride(), c.stride);
    EXPECT_EQ(host.effect->numInputs, c.numInputs);
    EXPECT_EQ(host.effect->numOutputs, c.stride);
    EXPECT_EQ(Adapter().GetHostOutputChannelCount(), c.stride);
    host.Close();
  }
}

TEST_F(VST2Adapter, PinsAreNamedPerBusWithTheirLayout) {
  Create();
  EXPECT_EQ(Adapter().GetInputPinNames(),
            (std::vector<ZString>{"In 1", "In 2", "Sidechain 1", "Sidechain 2"}));
  EXPECT_EQ(Adapter().GetOutputPinNames(), (std::vector<ZString>{"Out 1", "Out 2"}));
  vst2::VstPinProperties pin{};
  ASSERT_EQ(host.Dispatch(vst2::effGetInputProperties, 2, 0, &pin), 1);
  EXPECT_STREQ(pin.label, "Sidechain 1");
  EXPECT_EQ(pin.flags, 3);
  EXPECT_EQ(pin.arrangementType, 1);
  EXPECT_EQ(host.Dispatch(vst2::effGetInputProperties, 4, 0, &pin), 0);
  EXPECT_EQ(host.Dispatch(vst2::effGetInputProperties, -1, 0, &pin), 0);
  ASSERT_EQ(host.Dispatch(vst2::effGetOutputProperties, 1, 0, &pin), 1);
  EXPECT_STREQ(pin.label, "Out 2");
  EXPECT_EQ(host.Dispatch(vst2::effGetOutputProperties, 2, 0, &pin), 0);
}

TEST_F(VST2Adapter, WideBusesUseSpeakerArrangementsAndNumberedBusesSayChannel) {
  OptionsGuard::SetSurround(true);
  auto made = std::make_unique<SideChainPlugin>(3);
  made->SetBusConfiguration(8, 3, 1);
  Create(std::move(made));
  ASSERT_EQ(Adapter().GetInputPinNames().size(), 24u);
  EXPECT_EQ(Adapter().GetInputPinNames()[8], ZString("In 2 ch 1"));
  vst2::VstPinProperties pin{};
  ASSERT_EQ(host.Dispatch(vst2::effGetOutputProperties, 7, 0, &pin), 1);
  EXPECT_EQ(pin.flags, 5);
  EXPECT_EQ(pin.arrangementType, 25);
}

TEST_F(VST2Adapter, OnlyTheOneMisreportingHostIsNotTrustedWithOfflineRendering) {
  for (const char* name : {"Dream II", "dREAM ii", "Dream", "Dream II Pro"}) {
    SCOPED_TRACE(name);
    host.productName = name;
    Create();
    const bool misreporting = std::string(name).size() == 8;
    EXPECT_EQ(Adapter().IsOfflineCapableHost(), !misreporting);
    host.processLevel = vst2::kVstProcessLevelOffline;
    Start();
    EXPECT_EQ(plugin->IsOffline(), !misreporting);
    host.processLevel = 1;
    host.Close();
  }
}

// A plug-in that takes MIDI is an effect to every host: its category and flags say so, and the
// host that takes "receiveVstEvents" for an instrument is not told it; MIDI still reaches it.
TEST_F(VST2Adapter, AnEffectThatTakesMIDIIsListedAsAnEffectInEveryHost) {
  for (const char* name : {"Test Host", "MusE", "muse", "MusE Pro"}) {
    SCOPED_TRACE(name);
    host.productName = name;
    Create();
    ASSERT_NE(plugin->FeatureFlagsA & ZAudioPlugin::kTakesMIDI, 0);
    EXPECT_EQ(host.effect->flags & vst2::effFlagsIsSynth, 0);
    EXPECT_EQ(host.Dispatch(vst2::effGetPlugCategory), vst2::kPlugCategEffect);
    const bool filesByEvents = std::string(name).size() == 4;
    std::string events = "receiveVstEvents";
    std::string midi = "receiveVstMidiEvent";
    EXPECT_EQ(host.Dispatch(vst2::effCanDo, 0, 0, events.data()), filesByEvents ? -1 : 1);
    EXPECT_EQ(host.Dispatch(vst2::effCanDo, 0, 0, midi.data()), 1);
    const int wanted = host.wantMidiCalls;
    Start();
    EXPECT_EQ(host.wantMidiCalls, wanted + 1);
    host.Close();
  }
}

TEST_F(VST2Adapter, CapabilitiesAnswerExactly) {
  Create();
  struct Case {
    const char* text;
    int answer;
  };
  const Case cases[] = {
      {"receiveVstEvents", 1},   {"receiveVstMidiEvent", 1}, {"sendVstMidiEvents", 1},
      {"sendVstEvent", 1},       {"midiProgramNames", 1},    {"plugAsChannelInsert", 1},
      {"canMono", 1},            {"plugAsSend", 1},          {"receiveVstTimeInfo", 1},
      {"bypass", -1},            {"offline", 0},             {"ReceiveVstEvents", 0},
      {"receiveVstEventsX", 0},  {"", 0},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(host.Dispatch(vst2::effCanDo, 0, 0, text.data()), c.answer) << c.text;
  }
  plugin->FeatureFlagsA &= static_cast<uint8_t>(~ZAudioPlugin::kTakesMIDI);
  std::string receive = "receiveVstEvent";
  EXPECT_EQ(host.Dispatch(vst2::effCanDo, 0, 0, receive.data()), -1);
}

TEST_F(VST2Adapter, HostValuesAreClampedAndIgnoredWhileTheyWouldEchoOurOwn) {
  Create();
  const int32_t attack = IndexOf(plugin->attack);
  ASSERT_GE(attack, 0);
  const struct {
    float sent;
    float stored;
  } cases[] = {{0.75f, 0.75f}, {1.7f, 1.0f}, {-0.2f, 0.0f},
               {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const auto& c : cases) {
    host.SetParameter(attack, c.sent);
    EXPECT_FLOAT_EQ(static_cast<float>(plugin->attack.GetNormalized()), c.stored) << c.sent;
    EXPECT_FLOAT_EQ(host.GetParameter(attack), c.stored);
  }
  plugin->LoadCounter().fetch_add(1);
  host.SetParameter(attack, 0.5f);
  EXPECT_EQ(plugin->attack.GetNormalized(), 0.0);
  plugin->LowerLoadCounter();

  EXPECT_EQ(host.GetParameter(host.effect->numParams), 0.0f);
  EXPECT_EQ(host.GetParameter(-1), 0.0f);
  host.SetParameter(host.effect->numParams + 5, 0.5f);  // nothing to set, nothing breaks
  EXPECT_EQ(host.Dispatch(vst2::effGetProgram), 0);
  host.Dispatch(vst2::effSetProgram, 0, 0);
  EXPECT_EQ(host.Dispatch(vst2::effGetProgram), 0);
}

TEST_F(VST2Adapter, ParameterTextsFitTheHostsBuffers) {
  Create();
  const int32_t attack = IndexOf(plugin->attack);
  const int32_t gain = IndexOf(plugin->gain);
  EXPECT_EQ(host.Text(vst2::effGetParamName, attack), "Attack Time");
  EXPECT_EQ(host.Text(vst2::effGetParamName, gain), "Output Gain");
  EXPECT_EQ(host.Text(vst2::effGetParamLabel, gain), "dB");
  EXPECT_EQ(host.Text(vst2::effGetParamLabel, attack), "");
  const std::string display = host.Text(vst2::effGetParamDisplay, attack);
  EXPECT_FALSE(display.empty());
  EXPECT_LE(display.size(), 24u);
  EXPECT_EQ(display, plugin->attack.GetValueText().ToUtf8().substr(0, 24));
  for (int32_t index : {-1, host.effect->numParams}) {
    EXPECT_EQ(host.Text(vst2::effGetParamName, index), "");
    EXPECT_EQ(host.Text(vst2::effGetParamDisplay, index), "");
  }
  EXPECT_EQ(host.Dispatch(vst2::effGetParamName, attack, 0, nullptr), 0);
}

TEST_F(VST2Adapter, ProgramAndKeyNamesAreCutForTheHost) {
  Create();
  struct Case {
    const char* program;
    const char* shown;
  };
  const Case cases[] = {
      {"Factory~Warm Bass", "Warm Bass"},
      {"A~B~Lead", "Lead"},
      {"Thirty characters long, a name", "Thirty characters long,"},
      {"", "0"},  // no name: the program's number
  };
  for (const Case& c : cases) {
    plugin->program = ZString::FromCString(c.program);
    EXPECT_EQ(host.Text(vst2::effGetProgramName, 0), c.shown);
  }

  vst2::MidiKeyName key{};
  key.thisKeyNumber = 60;
  ASSERT_EQ(host.Dispatch(vst2::effGetMidiKeyName, 0, 0, &key), 1);
  const std::string name = key.keyName;
  EXPECT_LE(name.size(), 63u);
  EXPECT_EQ(name.rfind("Mid", 0), 0u);
  key.thisKeyNumber = 61;
  EXPECT_EQ(host.Dispatch(vst2::effGetMidiKeyName, 0, 0, &key), 0);
}

TEST_F(VST2Adapter, EditsReachTheHostWithoutEchoingBack) {
  Create();
  const int32_t attack = IndexOf(plugin->attack);
  Adapter().BeginEdit(attack);
  Adapter().SetParameterAutomated(attack, 0.8);
  Adapter().NotifyParameterValue(attack, 0.9);
  Adapter().EndEdit(attack);
  ASSERT_EQ(host.automated.size(), 2u);
  EXPECT_EQ(host.automated[0].index, attack);
  EXPECT_FLOAT_EQ(host.automated[0].value, 0.8f);
  EXPECT_FLOAT_EQ(host.automated[1].value, 0.9f);
  EXPECT_EQ(host.beginEdits, std::vector<int32_t>{attack});
  EXPECT_EQ(host.endEdits, std::vector<int32_t>{attack});
  // The report's own setParameter was muted: the value is the plug-in's, not the echo's.
  EXPECT_DOUBLE_EQ(plugin->attack.GetNormalized(), 0.25);
  EXPECT_EQ(plugin->LoadCounter().load(), 0);
  EXPECT_EQ(Adapter().getAutomationState(), 4);

  const int updates = host.updateDisplayCalls;
  Adapter().UpdateParameterNames();
  Adapter().NotifyPresetChanged();
  EXPECT_EQ(host.updateDisplayCalls, updates + 2);
}

TEST_F(VST2Adapter, LatencyIsReportedAsTheInitialDelay) {
  Create(std::make_unique<SideChainPlugin>(2, 64));
  EXPECT_EQ(host.effect->initialDelay, 64);
  EXPECT_GE(host.ioChangedCalls, 1);
  Adapter().ReportLatency(100);
  EXPECT_EQ(host.effect->initialDelay, 100);
  EXPECT_EQ(Adapter().GetReportedLatency(), 100);
}

TEST_F(VST2Adapter, TheChunkRestoresTheSettingsAndABadChunkChangesNothing) {
  Create();
  const int32_t attack = IndexOf(plugin->attack);
  host.SetParameter(attack, 0.6f);
  void* data = nullptr;
  const auto size = static_cast<int32_t>(host.Dispatch(vst2::effGetChunk, 0, 0, &data));
  ASSERT_GT(size, 0);
  const std::vector<char> saved(static_cast<char*>(data), static_cast<char*>(data) + size);
  void* again = nullptr;
  EXPECT_EQ(host.Dispatch(vst2::effGetChunk, 1, 0, &again), size);  // bank or program alike

  host.SetParameter(attack, 0.1f);
  std::vector<char> bytes = saved;
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, size, bytes.data()), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(plugin->attack.GetNormalized()), 0.6f);

  host.SetParameter(attack, 0.3f);
  ZWarningBoxes boxes;
  for (std::vector<char> bad : {std::vector<char>(saved.begin(), saved.begin() + size / 2),
                                std::vector<char>(40, 'Q'), std::vector<char>(1, 0),
                                std::vector<char>{'<', 'a', '/', '>'}}) {
    EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, static_cast<int32_t>(bad.size()), bad.data()),
              0);
  }
  ASSERT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(boxes.shown[0].rfind("Error loading plugin settings for Lowdrift.", 0), 0u);
  EXPECT_FLOAT_EQ(static_cast<float>(plugin->attack.GetNormalized()), 0.3f);
}

TEST_F(VST2Adapter, SpeakerArrangementsSetTheChannelCounts) {
  Create();
  vst2::VstSpeakerArrangement in{};
  vst2::VstSpeakerArrangement out{};
  in.numChannels = 6;
  out.numChannels = 2;
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out),
            0);
  EXPECT_TRUE(Adapter().IsFullConfiguration());

  in.numChannels = 1;
  out.numChannels = 1;
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out),
            1);
  EXPECT_FALSE(Adapter().IsFullConfiguration());
  EXPECT_EQ(Adapter().GetHostInputChannels(), 1);
  EXPECT_EQ(Adapter().GetHostOutputChannels(), 1);
  EXPECT_EQ(Adapter().GetHostInputChannelCount(), 1);

  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, 0, nullptr), 1);
  EXPECT_EQ(Adapter().GetHostInputChannels(), 0);
  EXPECT_EQ(Adapter().GetHostOutputChannels(), 1);  // never fewer than one output

  in.numChannels = 4;
  out.numChannels = 2;
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out),
            1);
  EXPECT_TRUE(Adapter().IsFullConfiguration());
  EXPECT_EQ(Adapter().GetHostInputChannels(), 2);
  in.numChannels = -1;
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out),
            0);

  vst2::VstSpeakerArrangement* current[2] = {&in, &out};
  EXPECT_EQ(host.Dispatch(vst2::effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&current[0]),
                          &current[1]),
            0);
}

TEST_F(VST2Adapter, SampleRatesFromTheHostReachThePluginAboveOneHundredHertz) {
  Create();
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 50.0f);
  EXPECT_EQ(Adapter().getSampleRate(), 50.0f);
  EXPECT_EQ(plugin->GetSampleRate(), 0.0);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 96000.0f);
  EXPECT_EQ(plugin->GetSampleRate(), 96000.0);
  EXPECT_EQ(plugin->GetProcessingSampleRate(), 96000.0);

  host.Dispatch(vst2::effSetBlockSize, 0, 256);
  EXPECT_EQ(host.wantMidiCalls, 0);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  EXPECT_EQ(host.wantMidiCalls, 1);
  EXPECT_EQ(plugin->InternalBlockSize, 256);
  host.Dispatch(vst2::effMainsChanged, 0, 0);
}

TEST_F(VST2Adapter, BlocksOfEverySizeAreProcessed) {
  Create();
  Start(48000.0f, 512);
  for (int32_t frames : {1, 7, 64, 512, 1000, 5000}) {
    SCOPED_TRACE(frames);
    ProcessRamps(frames);
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < frames; ++i) {
        ASSERT_FLOAT_EQ(outputs[c][i], 2.0f * inputs[c][i]) << c << " " << i;
      }
    }
  }
}

TEST_F(VST2Adapter, AnEmptyCallDoesNothing) {
  Create();
  Start();
  host.SendMIDI({Vst2NoteOn(0, 60)});
  std::vector<float*> none;
  host.effect->processReplacing(host.effect, none.data(), nullptr, 64);
  inputs.assign(4, std::vector<float>(8, 1.0f));
  outputs.assign(2, std::vector<float>(8, 9.0f));
  host.Process(inputs, outputs, 0);
  EXPECT_TRUE(host.timeRequests.empty());
  EXPECT_TRUE(plugin->notes.empty());
  EXPECT_EQ(outputs[0][0], 9.0f);
  // The accumulating and double-precision calls are not offered.
  host.effect->process(host.effect, nullptr, nullptr, 64);
  host.effect->processDoubleReplacing(host.effect, nullptr, nullptr, 64);
}

TEST_F(VST2Adapter, HostChannelsAreMappedOntoTheBuses) {
  Create();
  Start();
  vst2::VstSpeakerArrangement in{};
  vst2::VstSpeakerArrangement out{};
  in.numChannels = 3;
  out.numChannels = 2;
  ASSERT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out),
            1);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  ProcessRamps(32);
  // The side-chain's missing fourth channel repeats the third.
  EXPECT_FLOAT_EQ(plugin->sideChain[0], 3.0f);
  EXPECT_FLOAT_EQ(plugin->sideChain[1], 3.0f);
  EXPECT_FLOAT_EQ(outputs[1][5], 2.0f * inputs[1][5]);

  // A host that leaves the side-chain out gets silence on it, not the main input.
  std::vector<float> left(32, 1.0f);
  std::vector<float> right(32, 2.0f);
  std::vector<float> outLeft(32);
  std::vector<float> outRight(32);
  float* hostIn[4] = {left.data(), right.data(), nullptr, nullptr};
  float* hostOut[2] = {outLeft.data(), outRight.data()};
  host.effect->processReplacing(host.effect, hostIn, hostOut, 32);
  EXPECT_EQ(plugin->sideChain[0], 0.0f);
  EXPECT_EQ(plugin->sideChain[1], 0.0f);
  EXPECT_EQ(outRight[31], 4.0f);
}

struct VSTTransportCase {
  const char* name;
  int32_t processLevel;
  int32_t flags;
  double samplePos;
  double ppq;
  double barStart;
  int32_t numerator;
  int32_t denominator;
  double cycleStart;
  double cycleEnd;
  // Expected:
  int64_t samplePosition;
  double position;
  double bar;
  int32_t signature[2];
  double loop[2];
  bool playing;
};

constexpr int32_t kAllValid =
    vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid | vst2::kVstTimeSigValid;

TEST_F(VST2Adapter, TheTransportIsReadFreshEveryBlock) {
  const VSTTransportCase cases[] = {
      {"6/8 snaps the bar to eighths", 1, kAllValid | vst2::kVstTransportPlaying, 1000.5, 4.2,
       3.1, 6, 8, 0, 0, 1000, 4.2, 3.0, {6, 8}, {-1, -1}, true},
      {"3/4 snaps to quarters", 1, kAllValid, 1001.5, 4.2, 3.1, 3, 4, 0, 0, 1002, 4.2, 3.0,
       {3, 4}, {-1, -1}, false},
      {"7/16 snaps to sixteenths", 1, kAllValid, 0, 4.0, 3.3, 7, 16, 0, 0, 0, 4.0, 3.25,
       {7, 16}, {-1, -1}, false},
      {"numerator 0 keeps 4/4", 1, kAllValid, 0, 4.0, 3.4, 0, 8, 0, 0, 0, 4.0, 3.0, {4, 4},
       {-1, -1}, false},
      {"flags say what is valid", 1, 0, 12, 4.0, 3.4, 5, 4, 2, 6, 12, -1, -1, {4, 4}, {2, 6},
       false},
      {"an empty cycle is no cycle", 1, kAllValid, 0, 1, 0, 4, 4, 8, 8, 0, 1, 0, {4, 4},
       {-1, -1}, false},
      {"offline at the start plays, position unknown", vst2::kVstProcessLevelOffline, kAllValid,
       0, 0, 0, 4, 4, 0, 0, -1, -1, 0, {4, 4}, {-1, -1}, true},
      {"offline later keeps the position", vst2::kVstProcessLevelOffline, kAllValid, 480, 0.5,
       0, 4, 4, 0, 0, 480, 0.5, 0, {4, 4}, {-1, -1}, true},
  };
  Create();
  Start();
  for (const VSTTransportCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.processLevel = c.processLevel;
    host.time = {};
    host.time.flags = c.flags;
    host.time.samplePos = c.samplePos;
    host.time.ppqPos = c.ppq;
    host.time.tempo = 90.0;
    host.time.barStartPos = c.barStart;
    host.time.timeSigNumerator = c.numerator;
    host.time.timeSigDenominator = c.denominator;
    host.time.cycleStartPos = c.cycleStart;
    host.time.cycleEndPos = c.cycleEnd;
    ProcessRamps(16);
    EXPECT_EQ(host.timeRequests.back(), 16071);
    const ZTransportInfo& transport = Adapter().GetTransport();
    EXPECT_EQ(transport.SamplePosition, c.samplePosition);
    EXPECT_DOUBLE_EQ(transport.Position, c.position);
    EXPECT_DOUBLE_EQ(transport.BarStart, c.bar);
    EXPECT_EQ(transport.Tempo, (c.flags & vst2::kVstTempoValid) != 0 ? 90.0 : -1.0);
    EXPECT_EQ(transport.TimeSigNumerator, c.signature[0]);
    EXPECT_EQ(transport.TimeSigDenominator, c.signature[1]);
    EXPECT_EQ(transport.LoopStart, c.loop[0]);
    EXPECT_EQ(transport.LoopEnd, c.loop[1]);
    EXPECT_EQ(transport.IsPlaying(), c.playing);
  }
  host.processLevel = 1;
  host.giveTime = false;
  ProcessRamps(16);
  EXPECT_EQ(Adapter().GetTransport().Tempo, -1.0);
  EXPECT_EQ(Adapter().GetTransport().SamplePosition, -1);
  EXPECT_FALSE(Adapter().GetTransport().IsPlaying());
}

TEST_F(VST2Adapter, MIDIGoesInBeforeTheBlockAndComesOutAfterIt) {
  Create();
  Start();
  host.SendMIDI({Vst2NoteOn(2, 60), Vst2NoteOn(5, 64)}, true);
  host.SendMIDI({Vst2NoteOn(9, 67)});
  EXPECT_EQ(host.Dispatch(vst2::effProcessEvents, 0, 0, nullptr), 0);
  ProcessRamps(64);
  ASSERT_EQ(plugin->notes.size(), 3u);
  // In the host's order; the system-exclusive message never arrives.
  EXPECT_EQ(plugin->notes[0].note, 60);
  EXPECT_EQ(plugin->notes[0].offset, 2);
  EXPECT_EQ(plugin->notes[1].note, 64);
  EXPECT_EQ(plugin->notes[2].note, 67);
  ASSERT_EQ(host.midiReceived.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const vst2::VstMidiEvent& sent = host.midiReceived[i];
    EXPECT_EQ(sent.type, vst2::kVstMidiType);
    EXPECT_EQ(sent.byteSize, 32);
    EXPECT_EQ(sent.deltaFrames, plugin->notes[i].offset + 1);
    EXPECT_EQ(static_cast<uint8_t>(sent.midiData[0]), 0x90);
    EXPECT_EQ(sent.midiData[1], plugin->notes[i].note);
    EXPECT_EQ(sent.noteLength, 0);
    EXPECT_EQ(sent.detune, 0);
  }
  // Each block hands over only what is new.
  ProcessRamps(64);
  EXPECT_EQ(plugin->notes.size(), 3u);
  EXPECT_EQ(host.midiReceived.size(), 3u);
}

TEST_F(VST2Adapter, TheProcessCallAllocatesNothingFromTheFirstBlock) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting allocations needs a sanitizer";
  Create();
  Start(48000.0f, 256);
  host.time.flags = kAllValid | vst2::kVstTransportPlaying;
  host.time.tempo = 100.0;
  host.time.timeSigNumerator = 6;
  host.time.timeSigDenominator = 8;
  // The host's own records of what it is told must not count against the plug-in.
  host.midiReceived.reserve(1000);
  host.timeRequests.reserve(1000);
  plugin->notes.reserve(1000);
  std::vector<float> channels[6];
  for (auto& channel : channels) channel.assign(256, 0.5f);
  float* in[4] = {channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data()};
  float* out[2] = {channels[4].data(), channels[5].data()};
  for (int block = 0; block < 8; ++block) {
    host.SendMIDI({Vst2NoteOn(block, 60), Vst2NoteOn(100, 62), Vst2NoteOn(200, 64)});
    host.time.ppqPos = block * 0.5;
    const ZAllocationCounter counter;
    host.effect->processReplacing(host.effect, in, out, 256);
    EXPECT_EQ(counter.Count(), 0) << "block " << block;
  }
  EXPECT_EQ(plugin->notes.size(), 24u);
  EXPECT_EQ(host.midiReceived.size(), 24u);
  EXPECT_FLOAT_EQ(channels[5][255], 1.0f);
}

TEST_F(VST2Adapter, ClosingDeletesThePluginOnce) {
  const int before = livePlugins.load();
  Create();
  EXPECT_EQ(livePlugins.load(), before + 1);
  host.Close();
  EXPECT_EQ(livePlugins.load(), before);
}

// The host may ask for values from its audio thread while the editor holds the list.
class VST2AdapterThreads : public VST2Adapter {};

TEST_F(VST2AdapterThreads, QueriesAnswerNeutrallyWhileTheParameterListIsBusy) {
  Create();
  const int32_t attack = IndexOf(plugin->attack);
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread editor([&] {
    ZCriticalSection& list = plugin->GetParameterListLock();
    list.Lock(true, true, false);
    held = true;
    while (!release) std::this_thread::yield();
    list.Unlock(true);
  });
  while (!held) std::this_thread::yield();
  EXPECT_EQ(host.GetParameter(attack), 0.0f);
  EXPECT_EQ(host.Text(vst2::effGetParamName, attack), "");
  release = true;
  editor.join();
  EXPECT_FLOAT_EQ(host.GetParameter(attack), 0.25f);
}

}  // namespace
