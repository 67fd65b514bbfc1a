// The VST3 adapter in this process, where the tests can see the plug-in behind it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "core/ZException.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVST3Entry.h"
#include "hosts/vst3/ZVST3Texts.h"
#include "platform/WarningBox.h"
#include "platform/vst3/Vst3MemoryStream.h"
#include "platform/vst3/Vst3Messages.h"
#include "plugin/base/ZHostMIDIQueue.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZTempHome.h"
#include "tests/hosts/ZGainTestPlugin.h"
#include "tests/hosts/ZVST3TestHost.h"

namespace {

using namespace vst3test;

ZPluginCreationContext Context(const char* second = "") {
  return {nullptr, ZString("Lowdrift"), ZString::FromCString(second)};
}

class ZVST3Adapter : public ::testing::Test {
 protected:
  void SetUp() override {
    IAudioProcessor* processor = ZVST3DispatchCreateInstance(nullptr, "Lowdrift", "");
    ASSERT_NE(processor, nullptr);
    adapter = static_cast<ZAudioPluginVST3Adapter*>(processor);
    void* component = nullptr;
    ASSERT_EQ(processor->queryInterface(IComponent::iid.data(), &component), kResultOk);
    processor->release();
    instance = std::make_unique<Instance>(static_cast<IComponent*>(component));
    ASSERT_TRUE(instance->SetUp());
    plugin = static_cast<ZGainTestPlugin*>(adapter->GetPlugin());
    // Sound wakes the plug-in, which sleeps after its set-up.
    instance->Process(64);
  }
  void TearDown() override { instance->TearDown(); }

  // The messages queued for the plug-in, as (position, message) pairs.
  std::vector<std::pair<int32_t, uint32_t>> QueuedMIDI() const {
    std::vector<std::pair<int32_t, uint32_t>> queued;
    const ZHostMIDIQueue& queue = plugin->GetMIDIQueue();
    for (int32_t i = 0; i < queue.GetCount(); ++i)
      queued.emplace_back(ZHostMIDIQueue::PositionOf(queue.At(i)),
                          ZHostMIDIQueue::MessageOf(queue.At(i)));
    return queued;
  }

  std::u16string ValueText(ParamID id, double value) const {
    String128 text{};
    EXPECT_EQ(instance->controller->getParamStringByValue(id, value, text), kResultOk);
    return Text(text);
  }

  std::unique_ptr<Instance> instance;
  ZAudioPluginVST3Adapter* adapter = nullptr;
  ZGainTestPlugin* plugin = nullptr;
};

TEST_F(ZVST3Adapter, MIDIControllerParametersBecomeMessagesAtTheirSample) {
  struct Case {
    ParamID id;
    double value;
    uint32_t message;  // status lowest, then the data bytes and the adapter's mark 1
  };
  const Case cases[] = {
      {10000 + 130 * 2 + 129, 1.0, 0x017F7FE2},  // pitch bend, channel 3
      {10007, 0.5, 0x014007B0},                  // 63.5 rounds to the even 64
      {10000 + 128, 0.25, 0x010020D0},           // channel pressure
      {10000 + 130 + 7, 1.0, 0x017F07B1},        // controller 7 on the second channel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A block without samples leaves the messages queued for the next one.
    auto changes = Changes(c.id, {{5, c.value}});
    instance->Process(0, changes.get());
    EXPECT_EQ(QueuedMIDI(), (std::vector<std::pair<int32_t, uint32_t>>{{5, c.message}}));
    plugin->GetMIDIQueue().Clear();
  }
}

TEST_F(ZVST3Adapter, ProgramChangesAndBypassArriveThroughTheirOwnIds) {
  for (double value : {1.0, 0.0, 0.5}) {
    auto changes = Changes(ZAudioPluginVST3Adapter::kProgramChangeId, {{0, value}});
    instance->Process(16, changes.get());
  }
  EXPECT_EQ(plugin->Programs, (std::vector<uint8_t>{127, 0, 64}));

  auto bypass = Changes(ZAudioPluginVST3Adapter::kBypassId, {{0, 0.75}});
  instance->Process(16, bypass.get());
  EXPECT_TRUE(plugin->Bypass.IsOn());
  EXPECT_EQ(instance->controller->getParamNormalized(ZAudioPluginVST3Adapter::kBypassId), 1.0);
  // The text of the value asked about, whatever the state; it reads back to that value.
  for (const auto& [value, text] :
       {std::pair{0.0, u"Off"}, {0.5, u"Off"}, {0.75, u"On"}, {1.0, u"On"}}) {
    EXPECT_EQ(ValueText(ZAudioPluginVST3Adapter::kBypassId, value), text) << value;
  }
  EXPECT_EQ(ValueText(10007, 0.25), u"0.2500");
  EXPECT_EQ(ValueText(0, 0.5), ZVST3Text16(plugin->Gain.NormalizedToText(0.5)));
}

TEST_F(ZVST3Adapter, HostChangesAreIgnoredWhileThePluginReportsToTheHost) {
  plugin->LoadCounter().fetch_add(1);
  auto changes = Changes(0, {{0, 0.2}});
  instance->Process(16, changes.get());
  plugin->LowerLoadCounter();
  EXPECT_DOUBLE_EQ(plugin->Gain.GetNormalized(), 1.0);

  adapter->SendBypassAutomation();
  ASSERT_FALSE(instance->handler->edits.empty());
  EXPECT_EQ(instance->handler->edits.back().kind, 'p');
  EXPECT_EQ(instance->handler->edits.back().id, ZAudioPluginVST3Adapter::kBypassId);
  EXPECT_EQ(instance->handler->edits.back().value, 0.0);
  EXPECT_EQ(plugin->LoadCounter().load(), 0);
}

TEST_F(ZVST3Adapter, AValueTheHostSetIsAnsweredUntilTheNextBlock) {
  EXPECT_EQ(instance->controller->setParamNormalized(0, 0.3), kResultOk);
  EXPECT_EQ(instance->controller->getParamNormalized(0), 0.3);
  // An id without a parameter still keeps its value until the block.
  EXPECT_EQ(instance->controller->setParamNormalized(9999, 0.6), kResultFalse);
  EXPECT_EQ(instance->controller->getParamNormalized(9999), 0.6);
  EXPECT_EQ(instance->controller->setParamNormalized(0, std::nan("")), kResultFalse);
  EXPECT_EQ(instance->controller->getParamNormalized(0), 0.3);
  instance->Process(16);
  EXPECT_EQ(instance->controller->getParamNormalized(0), 1.0);
  EXPECT_EQ(instance->controller->getParamNormalized(9999), 0.0);
}

TEST_F(ZVST3Adapter, AValueSetWhileNoAudioRunsIsInTheStateSavedRightAfter) {
  ASSERT_EQ(instance->controller->setParamNormalized(0, 0.3), kResultOk);
  ASSERT_EQ(instance->controller->setParamNormalized(ZAudioPluginVST3Adapter::kBypassId, 1.0),
            kResultOk);
  auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  ASSERT_EQ(instance->component->getState(state.get()), kResultOk);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.3, 1e-9);
  EXPECT_TRUE(plugin->Bypass.IsOn());

  auto elsewhere = Changes(0, {{0, 0.8}});
  instance->Process(16, elsewhere.get());
  ASSERT_NEAR(plugin->Gain.GetNormalized(), 0.8, 1e-9);
  state->seek(0, IBStream::kIBSeekSet, nullptr);
  ASSERT_EQ(instance->component->setState(state.get()), kResultOk);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.3, 1e-9);
}

TEST_F(ZVST3Adapter, RegistersHostParametersBypassAndOneControllerBlockPerChannel) {
  const int32_t n = plugin->GetHostParameterCount();
  ASSERT_GE(n, 1);
  EXPECT_EQ(instance->controller->getParameterCount(), n + 1 + 130);
  ParameterInfo info{};
  ASSERT_EQ(instance->controller->getParameterInfo(n, info), kResultOk);
  EXPECT_EQ(info.id, ZAudioPluginVST3Adapter::kBypassId);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
  EXPECT_EQ(info.stepCount, 1);
  ASSERT_EQ(instance->controller->getParameterInfo(n + 1 + 7, info), kResultOk);
  EXPECT_EQ(info.id, 10007u);
  EXPECT_EQ(Text(info.title), u"MIDI CC 7");
  EXPECT_EQ(info.flags, 0);
  auto mapping = instance->component.Query<IMidiMapping>();
  ParamID id = 0;
  ASSERT_EQ(mapping->getMidiControllerAssignment(0, 3, 7, id), kResultOk);
  EXPECT_EQ(id, 10007u);

  // A second initialize (the other role) builds nothing twice.
  auto host = InterfacePtr<HostApplication>::Adopt(new HostApplication);
  EXPECT_EQ(instance->component->initialize(host.get()), kResultOk);
  EXPECT_EQ(instance->controller->getParameterCount(), n + 1 + 130);
}

TEST(ZVST3AdapterWithoutInputs, RegistersTheControllersOfEveryChannel) {
  auto* adapter = new ZAudioPluginVST3Adapter(std::make_unique<ZGainTestPlugin>(Context()));
  adapter->GetPlugin()->SetBusConfiguration(2, 0, 1);
  ASSERT_EQ(adapter->initialize(nullptr), kResultOk);
  const int32_t n = adapter->GetPlugin()->GetHostParameterCount();
  EXPECT_EQ(adapter->getParameterCount(), n + 1 + 2080);
  ParamID id = 0;
  adapter->getMidiControllerAssignment(0, 3, 7, id);
  EXPECT_EQ(id, 10397u);
  ParameterInfo info{};
  adapter->getParameterInfo(n + 1 + 7 * 16 + 15, info);
  EXPECT_EQ(Text(info.title), u"MIDI CC 7 channel 16");
  EXPECT_EQ(adapter->getBusCount(kAudio, kInput), 0);
  adapter->terminate();
  adapter->release();
}

// Host parameter ids would run into the controller block.
class ZCrowdedPlugin : public ZGainTestPlugin {
 public:
  ZCrowdedPlugin() : ZGainTestPlugin(Context()) {}
  int32_t GetHostParameterCount() const override { return 10000; }
};

TEST(ZVST3AdapterConstruction, RefusesAPluginWithTenThousandHostParameters) {
  std::vector<std::string> shown;
  auto previous = platform::SetWarningBoxPresenter(
      [&shown](const std::string& text) { shown.push_back(text); });
  EXPECT_THROW(new ZAudioPluginVST3Adapter(std::make_unique<ZCrowdedPlugin>()), ZException);
  platform::SetWarningBoxPresenter(previous);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("10000 host parameters"), std::string::npos) << shown[0];
}

TEST_F(ZVST3Adapter, TheHostsLargestBlockSizesTheInternalBlocks) {
  EXPECT_EQ(plugin->HostMaxBlockSize, Instance::kMaxBlock);
  EXPECT_GT(plugin->InternalBlockSize, 1);
}

TEST_F(ZVST3Adapter, AcceptsOnlyArrangementsThePluginCanServe) {
  struct Case {
    std::vector<SpeakerArrangement> inputs;
    std::vector<SpeakerArrangement> outputs;
    tresult result;
  };
  const Case cases[] = {
      {{kStereo}, {kStereo}, kResultOk},
      {{kMono}, {kMono}, kResultOk},
      {{k51}, {kStereo}, kResultFalse},
      {{kStereo}, {k51}, kResultFalse},
      {{kStereo}, {kEmpty}, kResultFalse},
      {{kEmpty}, {kStereo}, kResultFalse},
      {{kMono}, {}, kResultOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.inputs) + " " + testing::PrintToString(c.outputs));
    SpeakerArrangement before = 0;
    instance->processor->getBusArrangement(kOutput, 0, before);
    auto inputs = c.inputs;
    auto outputs = c.outputs;
    EXPECT_EQ(instance->processor->setBusArrangements(inputs.data(),
                                                      static_cast<int32>(inputs.size()),
                                                      outputs.data(),
                                                      static_cast<int32>(outputs.size())),
              c.result);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(instance->processor->getBusArrangement(kInput, 0, arrangement), kResultOk);
    if (c.result == kResultOk) {
      EXPECT_EQ(arrangement, c.inputs[0]);
    }
    instance->processor->getBusArrangement(kOutput, 0, arrangement);
    EXPECT_EQ(arrangement, c.result == kResultOk && !c.outputs.empty() ? c.outputs[0] : before);
  }
  ProcessSetup wide{kRealtime, kSample64, 512, 48000.0};
  EXPECT_EQ(instance->processor->setupProcessing(wide), kResultFalse);
  ProcessSetup noRate{kOffline, kSample32, 512, 0.0};
  EXPECT_EQ(instance->processor->setupProcessing(noRate), kResultOk);
  EXPECT_DOUBLE_EQ(plugin->GetSampleRate(), 48000.0);
  EXPECT_TRUE(plugin->IsOffline());
}

TEST_F(ZVST3Adapter, TakesTheTransportTheHostVouchesFor) {
  ProcessContext context{};
  context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                  ProcessContext::kBarPositionValid | ProcessContext::kCycleActive |
                  ProcessContext::kPlaying;
  context.tempo = 1.0;
  context.projectTimeSamples = 4800;
  context.projectTimeMusic = 99.0;  // not vouched for
  context.timeSigNumerator = 6;
  context.timeSigDenominator = 8;
  context.barPositionMusic = 3.3;
  context.cycleStartMusic = 8.0;
  context.cycleEndMusic = 8.0;
  instance->Process(16, nullptr, nullptr, &context);
  const ZTransportInfo& transport = adapter->GetTransport();
  EXPECT_EQ(transport.Tempo, -1.0);
  EXPECT_EQ(transport.Position, -1.0);
  EXPECT_EQ(transport.SamplePosition, 4800);
  EXPECT_EQ(transport.TimeSigNumerator, 6);
  EXPECT_EQ(transport.TimeSigDenominator, 8);
  EXPECT_EQ(transport.BarStart, 3.5) << "eighth notes for a denominator of 8";
  EXPECT_EQ(transport.LoopStart, -1.0) << "an empty cycle";
  EXPECT_TRUE(transport.IsPlaying());
}

TEST_F(ZVST3Adapter, HandsThePluginsMIDIToTheHostAndKeepsItsBytesUntilTheNextCall) {
  const uint8_t program[4] = {0xC3, 5, 0, 0};
  const uint8_t controller[4] = {0xB3, 74, 100, 0};
  adapter->GenerateMIDIEvent(3, program);
  adapter->GenerateMIDIEvent(9, controller);
  instance->Process(16);
  ASSERT_EQ(instance->outputEvents->getEventCount(), 2);
  Event event{};
  instance->outputEvents->getEvent(0, event);
  ASSERT_EQ(event.type, Event::kDataEvent);
  EXPECT_EQ(event.sampleOffset, 3);
  ASSERT_EQ(event.data.size, 4u);
  EXPECT_EQ(event.data.type, DataEvent::kMidiSysEx);
  // The host reads the bytes after the call returned.
  EXPECT_EQ(std::memcmp(event.data.bytes, program, 4), 0);
  instance->outputEvents->getEvent(1, event);
  ASSERT_EQ(event.type, Event::kLegacyMIDICCOutEvent);
  EXPECT_EQ(event.midiCCOut.controlNumber, 74);
  EXPECT_EQ(event.midiCCOut.channel, 3);
  EXPECT_EQ(event.midiCCOut.value, 100);

  // Without an output list the events wait for a call that has one.
  adapter->GenerateMIDIEvent(0, program);
  ProcessData data{kRealtime, kSample32, 8, 0, 0, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr};
  adapter->process(data);
  instance->Process(16);
  EXPECT_EQ(instance->outputEvents->getEventCount(), 1);
}

TEST_F(ZVST3Adapter, ReadsAValueTextOnlyWhenItNamesAValue) {
  struct Case {
    ParamID id;
    std::u16string text;
    tresult result;
    double value;
  };
  const auto gain = static_cast<ParamID>(plugin->Gain.GetHostIndex());
  const Case cases[] = {{gain, u"0.25", kResultOk, 0.25},
                        {gain, u"loud", kResultFalse, -1.0},
                        {gain, u"", kResultFalse, -1.0},
                        {gain + 1000, u"0.25", kResultFalse, -1.0},
                        {ZAudioPluginVST3Adapter::kBypassId, u"On", kResultOk, 1.0},
                        {ZAudioPluginVST3Adapter::kBypassId, u"Off", kResultOk, 0.0}};
  for (const Case& c : cases) {
    String128 text{};
    std::copy(c.text.begin(), c.text.end(), text);
    ParamValue value = -1.0;
    const std::string shown = ZString(c.text.c_str()).ToUtf8();
    EXPECT_EQ(instance->controller->getParamValueByString(c.id, text, value), c.result) << shown;
    EXPECT_EQ(value, c.value) << shown;
  }
}

TEST_F(ZVST3Adapter, MoreChannelSlotsThanTheBlockHoldsGiveSilenceNotOldBytes) {
  adapter->GetPlugin()->SetBusConfiguration(40, 2, 2);
  std::vector<float> left(8, 7.0f), right(8, 7.0f);
  float* channels[2] = {left.data(), right.data()};
  AudioBusBuffers output{2, 0, {channels}};
  ProcessData data{kRealtime, kSample32, 8,       0,       1,       nullptr,
                   &output,   nullptr,   nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(adapter->process(data), kResultOk);
  EXPECT_EQ(left, std::vector<float>(8, 0.0f));
  EXPECT_EQ(right, std::vector<float>(8, 0.0f));
}

TEST_F(ZVST3Adapter, AGainHasNoTail) { EXPECT_EQ(adapter->getTailSamples(), kNoTail); }

TEST_F(ZVST3Adapter, QueuingThePluginsMIDIAllocatesNothing) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting allocations needs a sanitizer";
  const uint8_t note[4] = {0x90, 60, 100, 0};
  const ZAllocationCounter counter;
  for (int32_t i = 0; i < 64; ++i) adapter->GenerateMIDIEvent(i, note);
  EXPECT_EQ(counter.Count(), 0);
}

// A host stream that fails after its first piece.
class BrokenStream final : public RefCounted<IBStream> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IBStream>(this, interfaceId, obj);
  }
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override {
    if (reads_++ > 0) return kInternalError;
    std::memset(buffer, 'x', static_cast<size_t>(numBytes));
    *numBytesRead = numBytes;
    return kResultOk;
  }
  tresult write(void*, int32, int32*) override { return kInternalError; }
  tresult seek(int64, int32, int64*) override { return kResultOk; }
  tresult tell(int64*) override { return kResultOk; }

 private:
  ~BrokenStream() override = default;
  int reads_ = 0;
};

TEST_F(ZVST3Adapter, AStateThatCannotBeReadWholeChangesNothing) {
  auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  ASSERT_EQ(instance->component->getState(state.get()), kResultOk);
  auto restore = Changes(0, {{0, 0.4}});
  instance->Process(16, restore.get());

  auto broken = InterfacePtr<BrokenStream>::Adopt(new BrokenStream);
  EXPECT_EQ(instance->component->setState(broken.get()), kInternalError);
  auto empty = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  EXPECT_EQ(instance->controller->setState(empty.get()), kResultFalse);
  EXPECT_DOUBLE_EQ(plugin->Gain.GetNormalized(), 0.4);
  EXPECT_EQ(instance->component->getState(broken.get()), kInternalError);

  state->seek(0, IBStream::kIBSeekSet, nullptr);
  ASSERT_EQ(instance->component->setState(state.get()), kResultOk);
  EXPECT_DOUBLE_EQ(plugin->Gain.GetNormalized(), 1.0);
}

TEST_F(ZVST3Adapter, BytesThatAreNotThisPluginsStateAreRefused) {
  auto restore = Changes(0, {{0, 0.4}});
  instance->Process(16, restore.get());
  char foreign[] = "<a/>";
  auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  state->write(foreign, 4, nullptr);
  state->seek(0, IBStream::kIBSeekSet, nullptr);
  EXPECT_EQ(instance->component->setState(state.get()), kResultFalse);
  EXPECT_DOUBLE_EQ(plugin->Gain.GetNormalized(), 0.4);
}

// The host's channel attributes.
class ChannelAttributes final : public RefCounted<IAttributeList> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IAttributeList>(this, interfaceId, obj);
  }
  tresult setInt(AttrID id, int64 value) override {
    ints[id] = value;
    return kResultOk;
  }
  tresult getInt(AttrID id, int64& value) override {
    auto found = ints.find(id);
    if (found == ints.end()) return kResultFalse;
    value = found->second;
    return kResultOk;
  }
  tresult setFloat(AttrID, double) override { return kNotImplemented; }
  tresult getFloat(AttrID, double&) override { return kResultFalse; }
  tresult setString(AttrID id, const TChar* string) override {
    strings[id] = string;
    return kResultOk;
  }
  tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) override {
    auto found = strings.find(id);
    if (found == strings.end() || sizeInBytes < (found->second.size() + 1) * 2) return kResultFalse;
    std::copy(found->second.begin(), found->second.end(), string);
    string[found->second.size()] = 0;
    return kResultOk;
  }
  tresult setBinary(AttrID, const void*, uint32) override { return kNotImplemented; }
  tresult getBinary(AttrID, const void*&, uint32&) override { return kResultFalse; }

  std::map<std::string, int64> ints;
  std::map<std::string, std::u16string> strings;

 private:
  ~ChannelAttributes() override = default;
};

TEST_F(ZVST3Adapter, TellsThePluginOnlyOfRealChannelChanges) {
  auto listener = instance->component.Query<IInfoListener>();
  auto attributes = InterfacePtr<ChannelAttributes>::Adopt(new ChannelAttributes);
  EXPECT_EQ(listener->setChannelContextInfos(nullptr), kResultFalse);
  attributes->setString(kChannelNameKey, u"Vocals");
  EXPECT_EQ(listener->setChannelContextInfos(attributes.get()), kResultOk);
  EXPECT_EQ(plugin->ChannelInfoChanges, 1);
  attributes->setString(kChannelNameKey, u"VOCALS");
  listener->setChannelContextInfos(attributes.get());
  EXPECT_EQ(plugin->ChannelInfoChanges, 1) << "letter case alone is no change";
  attributes->setInt(kChannelColorKey, 0x1FF00FF00);
  listener->setChannelContextInfos(attributes.get());
  EXPECT_EQ(plugin->ChannelInfoChanges, 2);
}

TEST_F(ZVST3Adapter, AnswersItsUnitAndProgramList) {
  auto units = instance->component.Query<IUnitInfo>();
  String128 name{};
  EXPECT_EQ(units->getProgramName(32766, 5, name), kResultOk);
  EXPECT_EQ(Text(name), u"5");
  EXPECT_EQ(units->getProgramName(0, 5, name), kResultFalse);
  for (const int32 outside : {-1, 128})
    EXPECT_EQ(units->getProgramName(32766, outside, name), kResultFalse) << outside;
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(Text(unit.name), u"Root");
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(unit.programListId, 32766);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(Text(list.name), u"Presets");
  EXPECT_EQ(list.programCount, 128);
  EXPECT_EQ(units->hasProgramPitchNames(32766, 0), kResultFalse);
}

TEST_F(ZVST3Adapter, ReportsRenamedParametersAndLatencyToTheHandler) {
  instance->handler->restarts.clear();
  adapter->UpdateParameterNames();
  adapter->ReportLatency(64);
  EXPECT_EQ(instance->handler->restarts,
            (std::vector<int32>{kParamValuesChanged | kParamTitlesChanged, kLatencyChanged}));
  instance->controller->setComponentHandler(nullptr);
  adapter->UpdateParameterNames();
  adapter->BeginEdit(0);
  EXPECT_EQ(instance->handler->restarts.size(), 2u);
  EXPECT_TRUE(instance->handler->edits.empty());
}

}  // namespace
