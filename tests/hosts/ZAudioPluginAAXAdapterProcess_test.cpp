#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/ZException.h"
#include "hosts/aax/ZAAXEntry.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "tests/core/ZTempHome.h"
#include "tests/hosts/ZAAXTestHost.h"

namespace {

using namespace platform::aax;

AAX_CMidiPacket Packet(uint32_t timestamp, uint8_t status, uint8_t data1, uint8_t data2) {
  AAX_CMidiPacket packet{};
  packet.mTimestamp = timestamp;
  packet.mLength = 3;
  packet.mData[0] = status;
  packet.mData[1] = data1;
  packet.mData[2] = data2;
  return packet;
}

// A MIDI node whose buffer cannot be read.
class FailingNode final : public AAX_IMIDINode {
 public:
  AAX_CMidiStream* GetNodeBuffer() override {
    throw ZException(ZString("FailingNode"), ZString("no buffer"), 0);
  }
  AAX_Result PostMIDIPacket(AAX_CMidiPacket*) override { return AAX_SUCCESS; }
};

// A view container that records what the adapter asked of it.
class RecordingView final : public AAX_IViewContainer {
 public:
  int32_t GetViewContainerType() override { return AAX_eViewContainer_Type_HWND; }
  void* GetViewContainerPtr() override { return nullptr; }
  AAX_Result GetModifiers(uint32_t* value) override {
    *value = modifiers;
    return AAX_SUCCESS;
  }
  AAX_Result SetViewSize(AAX_Point& size) override {
    sizes.push_back(size);
    return AAX_SUCCESS;
  }
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t value) override {
    events.emplace_back("down", id, value);
    return AAX_SUCCESS;
  }
  AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t value) override {
    events.emplace_back("up", id, value);
    return AAX_SUCCESS;
  }

  uint32_t modifiers = 0x4;
  std::vector<AAX_Point> sizes;
  std::vector<std::tuple<std::string, std::string, uint32_t>> events;
};

TEST(ZAAXProcess, OneCallProcessesEveryInstanceInOrderOverSeveralCalls) {
  ZAAXTestInstance first;
  ZAAXTestInstance second;
  for (int call = 1; call <= 3; ++call) {
    ZAAXProcess({first.Record(), second.Record()});
    EXPECT_EQ(first.plugin->blocks, call);
    EXPECT_EQ(second.plugin->blocks, call);
  }
  for (ZAAXTestInstance* instance : {&first, &second}) {
    EXPECT_FLOAT_EQ(instance->outputs[0][ZAAXTestInstance::kBlock - 1], 0.5f);
    EXPECT_FLOAT_EQ(instance->outputs[1][0], 1.0f);
  }
}

TEST(ZAAXProcess, AnExceptionEndsTheCallForTheInstancesAfterIt) {
  ZAAXTestInstance first;
  ZAAXTestInstance second;
  FailingNode failing;
  first.record[ZAudioPluginAAXAdapter::kFieldMIDIIn] = static_cast<AAX_IMIDINode*>(&failing);
  ZAAXProcess({first.Record(), second.Record()});
  EXPECT_EQ(first.plugin->blocks, 0);
  EXPECT_EQ(second.plugin->blocks, 0);
  ZAAXProcess({second.Record()});
  EXPECT_EQ(second.plugin->blocks, 1);
}

TEST(ZAAXProcess, ARecordWithoutItsFieldsIsSkipped) {
  ZAAXTestInstance instance;
  std::array<void*, 8> empty{};
  ZAAXProcess({empty.data(), nullptr, instance.Record()});
  EXPECT_EQ(instance.plugin->blocks, 1);
  instance.record[ZAudioPluginAAXAdapter::kFieldBufferLength] = nullptr;
  ZAAXProcess({instance.Record()});
  EXPECT_EQ(instance.plugin->blocks, 1);
}

TEST(ZAAXProcess, HostMIDIReachesThePluginAndPluginMIDIReachesTheHost) {
  ZAAXTestInstance instance;
  instance.midiIn.Deliver({Packet(3, 0xC0, 5, 0), Packet(9, 0xC0, 6, 0)});
  instance.plugin->midiToSend = {{0x90, 60, 100, 0}, {0x80, 60, 0, 0}};
  ZAAXProcess({instance.Record()});
  EXPECT_EQ(instance.plugin->programs, (std::vector<int>{5, 6}));
  const std::vector<AAX_CMidiPacket>& posted = instance.midiOut.Posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].mTimestamp, 7u);
  EXPECT_EQ(posted[0].mLength, 4u);
  EXPECT_EQ(posted[0].mData[0], 0x90);
  EXPECT_EQ(posted[0].mData[1], 60);
  EXPECT_FALSE(posted[0].mIsImmediate);
  EXPECT_EQ(posted[1].mData[0], 0x80);

  // What was posted is not posted again by the next call.
  instance.midiIn.Deliver({});
  instance.midiOut.ClearPosted();
  ZAAXProcess({instance.Record()});
  EXPECT_TRUE(instance.midiOut.Posted().empty());
  EXPECT_EQ(instance.plugin->programs.size(), 2u);
}

struct TransportCase {
  double quarters;
  int32_t numerator;
  int32_t denominator;
  int32_t storedNumerator;
  int32_t storedDenominator;
  double barStart;
};

class ZAAXTransport : public ::testing::TestWithParam<TransportCase> {};

TEST_P(ZAAXTransport, TheBarStartFollowsTheTimeSignature) {
  const TransportCase& c = GetParam();
  ZAAXTestInstance instance;
  TransportState& state = instance.transport.state;
  state.tickPosition = static_cast<int64_t>(c.quarters * kTicksPerQuarterNote);
  state.meterNumerator = c.numerator;
  state.meterDenominator = c.denominator;
  instance.adapter->GetPlaybackInfo();
  const ZTransportInfo& info = instance.adapter->GetTransport();
  EXPECT_DOUBLE_EQ(info.Position, c.quarters);
  EXPECT_EQ(info.TimeSigNumerator, c.storedNumerator);
  EXPECT_EQ(info.TimeSigDenominator, c.storedDenominator);
  EXPECT_DOUBLE_EQ(info.BarStart, c.barStart);
}

INSTANTIATE_TEST_SUITE_P(Meters, ZAAXTransport,
                         ::testing::Values(TransportCase{4.5, 3, 4, 3, 4, 3.0},
                                           TransportCase{9.0, 4, 4, 4, 4, 8.0},
                                           TransportCase{7.5, 6, 8, 6, 8, 6.0},
                                           TransportCase{4.0, 7, 8, 7, 8, 3.5},
                                           TransportCase{5.0, 2, 2, 2, 2, 4.0},
                                           TransportCase{5.0, 0, 4, 4, 4, 4.0},
                                           TransportCase{5.0, 3, 0, 4, 4, 4.0},
                                           TransportCase{-1.0, 4, 4, 4, 4, -4.0}));

TEST(ZAAXProcess, EachCallSeesOnlyItsOwnTransport) {
  ZAAXTestInstance instance;
  TransportState& state = instance.transport.state;
  state.sampleLocation = 96000;
  state.tempo = 90.0;
  state.tickPosition = 8 * kTicksPerQuarterNote;
  state.playing = true;
  state.looping = true;
  state.loopStartTick = 4 * kTicksPerQuarterNote;
  state.loopEndTick = 12 * kTicksPerQuarterNote;
  ZAAXProcess({instance.Record()});
  const ZTransportInfo& info = instance.adapter->GetTransport();
  EXPECT_EQ(info.SamplePosition, 96000);
  EXPECT_DOUBLE_EQ(info.Tempo, 90.0);
  EXPECT_DOUBLE_EQ(info.Position, 8.0);
  EXPECT_DOUBLE_EQ(info.LoopStart, 4.0);
  EXPECT_DOUBLE_EQ(info.LoopEnd, 12.0);
  EXPECT_TRUE(info.IsPlaying());
  EXPECT_DOUBLE_EQ(instance.plugin->GetTransport().Tempo, 90.0);

  state.playing = false;
  state.looping = false;
  ZAAXProcess({instance.Record()});
  EXPECT_FALSE(info.IsPlaying());
  EXPECT_EQ(info.LoopStart, -1.0);
  EXPECT_EQ(info.LoopEnd, -1.0);
}

TEST(ZAAXProcess, TheSideChainChannelFillsTheFirstSlotOfTheSecondBus) {
  ZAAXTestInstance instance(2);
  ASSERT_EQ(instance.plugin->GetInputBusCount(), 2);
  ZAAXProcess({instance.Record()});
  ASSERT_EQ(instance.plugin->blocks, 1);
  EXPECT_FLOAT_EQ(instance.plugin->sideChain, 0.75f);
  EXPECT_FLOAT_EQ(instance.outputs[0][0], 0.5f);
  EXPECT_FLOAT_EQ(instance.outputs[1][0], 1.0f);
}

TEST(ZAAXCallbacks, EditsGoThroughTheHostsAutomation) {
  ZAAXTestInstance instance;
  ZAudioPluginAAXAdapter& adapter = *instance.adapter;
  const std::string id = std::to_string(instance.plugin->FindParameterIndexByObject(&instance.plugin->gain));
  adapter.SetParameterAutomated(std::stoi(id), 0.65);
  EXPECT_DOUBLE_EQ(adapter.Parameters().GetParameterByID(id.c_str())->GetNormalizedValue(), 0.65);
  EXPECT_DOUBLE_EQ(instance.plugin->gain.GetNormalized(), 0.65);

  instance.plugin->SetBypass(true);
  adapter.SendBypassAutomation();
  EXPECT_DOUBLE_EQ(adapter.Parameters().GetParameterByID(MasterBypassID)->GetNormalizedValue(), 1.0);
  EXPECT_EQ(instance.plugin->LoadCounter().load(), 0);
}

TEST(ZAAXCallbacks, LatencyReachesTheControllerOnceConstructed) {
  ZAAXTestInstance instance;
  instance.adapter->ReportLatency(321);
  EXPECT_EQ(instance.controller.signalLatency, 321);
  EXPECT_EQ(instance.adapter->GetReportedLatency(), 321);
}

TEST(ZAAXCallbacks, WithoutAGUITouchesAndResizesDoNothing) {
  ZAAXTestInstance instance;
  instance.adapter->TouchAutomation(0, ZAudioPluginInterface::kPress);
  EXPECT_FALSE(instance.adapter->GetGestures().HasOpenGestures());
  EXPECT_FALSE(instance.adapter->ChangeEditorSize(300, 200));
}

TEST(ZAAXCallbacks, TouchesGoToTheHostsViewAndOpenTheGesture) {
  ZAAXTestInstance instance;
  RecordingView view;
  instance.adapter->AttachGUIView(&view);
  for (int32_t kind = 0; kind <= 6; ++kind) instance.adapter->TouchAutomation(1, kind);
  const std::vector<std::tuple<std::string, std::string, uint32_t>> expected{
      {"down", "1", 0x4}, {"down", "1", 0x14}, {"down", "1", 0x14},
      {"up", "1", 0x4},   {"up", "1", 0x14},   {"up", "1", 0x14}};
  EXPECT_EQ(view.events, expected);
  EXPECT_FALSE(instance.adapter->GetGestures().HasOpenGestures());
  instance.adapter->TouchAutomation(1, ZAudioPluginInterface::kPress);
  EXPECT_TRUE(instance.adapter->GetGestures().HasOpenGestures());

  view.events.clear();
  instance.adapter->TouchAutomation(instance.plugin->GetHostParameterCount(), 0);
  EXPECT_TRUE(view.events.empty());

  EXPECT_FALSE(instance.adapter->ChangeEditorSize(300, 200));
  ASSERT_EQ(view.sizes.size(), 1u);
  EXPECT_EQ(view.sizes[0].horz, 300.0f);
  EXPECT_EQ(view.sizes[0].vert, 200.0f);
  EXPECT_EQ(instance.adapter->ResizeGuard().load(), 0);
  instance.adapter->ResizeGuard().store(1);
  EXPECT_FALSE(instance.adapter->ChangeEditorSize(10, 10));
  EXPECT_EQ(view.sizes.size(), 1u);
  instance.adapter->AttachGUIView(nullptr);
}

}  // namespace
