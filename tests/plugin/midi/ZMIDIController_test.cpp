#include "plugin/midi/ZMIDIController.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZMIDITestPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"

namespace {

// A controller value byte for a position x in 0..1 (x = (v - 1) / 126).
uint8_t CC(double x) { return static_cast<uint8_t>(x * 126.0 + 1.0 + 0.5); }

class ZMIDIControllerTest : public ::testing::Test {
 protected:
  ZMIDIControllerTest() : plugin(4) {
    plugin.Add("Gain", gain);
    plugin.Add("Mix", mix);
    mapping().ControllersEnabled = true;
  }
  ZPluginMIDIMapping& mapping() { return plugin.GetMIDIMapping(); }
  // Record 0 on controller 20, enabled, driving Gain.
  ZMIDIController& Assign(int32_t source = 20) {
    ZMIDIController& record = mapping().GetController(0);
    record.Enabled().SetOn(true);
    record.Controller().GetValue().SetIndex(source);
    record.SetTarget(ZString("Gain"));
    return record;
  }

  ZPercentParameter gain{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZPercentParameter mix{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZMIDITestPlugin plugin;
};

struct MapCase {
  int32_t mode;
  double value, maxValue, range;
  bool invert;
  double x, expected;
};

TEST_F(ZMIDIControllerTest, ModesMapTheSourceIntoTheRange) {
  const MapCase cases[] = {
      {0, 0.5, 1.0, 1.0, false, 0.0, 0.0}, {0, 0.5, 1.0, 1.0, false, 1.0, 1.0},
      {0, 0.9, 1.0, 1.0, false, 1.0, 1.0}, {0, 0.9, 1.0, 1.0, false, 0.0, 0.8},
      {1, 0.9, 1.0, 0.4, false, 1.0, 1.0}, {1, 0.9, 1.0, 0.4, false, 0.0, 0.6},
      {2, 0.7, 1.0, 0.5, false, 1.0, 1.0}, {2, 0.7, 1.0, 0.5, false, 0.0, 0.7},
      {3, 0.2, 1.0, 0.5, false, 1.0, 0.0}, {3, 0.2, 1.0, 0.1, false, 1.0, 0.1},
      {4, 0.8, 0.2, 1.0, false, 1.0, 0.2}, {4, 0.8, 0.2, 1.0, true, 0.0, 0.2},
      {4, 0.8, 0.2, 1.0, true, 1.0, 0.8}, {7, 0.3, 1.0, 1.0, false, 1.0, 0.3},
      {-1, 0.3, 1.0, 1.0, false, 0.0, 0.3},
  };
  ZMIDIController& record = Assign();
  for (const MapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " x " << c.x);
    record.SetMode(c.mode);
    record.Value().GetValue().Set(c.value);
    record.MaxValue().GetValue().Set(c.maxValue);
    record.Range().GetValue().Set(c.range);
    record.Invert().SetOn(c.invert);
    record.SetInterpolated(false);
    plugin.Send({0xB0, 20, CC(c.x)});
    EXPECT_NEAR(gain.GetNormalized(), c.expected, 1e-12);
    ASSERT_FALSE(plugin.edits.empty());
    EXPECT_EQ(plugin.edits.back().first, 0);
    EXPECT_NEAR(plugin.edits.back().second, c.expected, 1e-12);
  }
  EXPECT_TRUE(plugin.moves.empty());
}

TEST_F(ZMIDIControllerTest, InterpolatedMovesGoThroughTheMIDIPath) {
  Assign();
  plugin.Send({0xB0, 20, 64});
  ASSERT_EQ(plugin.moves.size(), 1u);
  EXPECT_DOUBLE_EQ(plugin.moves[0].second, 0.5);
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.5);
}

TEST_F(ZMIDIControllerTest, ToggleActsOnRisingGateOnly) {
  ZMIDIController& record = Assign();
  record.SetToggle(true);
  std::vector<double> seen;
  for (double x : {0.2, 0.7, 0.9, 0.1, 0.6}) {
    plugin.Send({0xB0, 20, CC(x)});
    seen.push_back(gain.GetNormalized());
  }
  EXPECT_EQ(seen, (std::vector<double>{0.0, 1.0, 1.0, 1.0, 0.0}));

  record.SetTrigger(true);
  plugin.Send({0xB0, 20, CC(0.1)});
  plugin.Send({0xB0, 20, CC(0.2)});
  EXPECT_EQ(gain.GetNormalized(), 0.0);
  EXPECT_TRUE(plugin.Queued().empty());
}

TEST_F(ZMIDIControllerTest, TriggerFallsBackWhenTheQueuedReleaseArrives) {
  ZMIDIController& record = Assign();
  record.SetTrigger(true);
  record.Value().GetValue().Set(0.2);
  record.MaxValue().GetValue().Set(0.8);
  plugin.Send({0xB3, 20, 127});
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.8);
  ASSERT_EQ(plugin.Queued().size(), 1u);
  EXPECT_EQ(plugin.queuedOffsets[0], 1024);
  EXPECT_EQ(plugin.Queued()[0], (std::array<uint8_t, 4>{0xB3, 20, 0, 1}));
  plugin.DeliverQueued();
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.2);
  EXPECT_TRUE(plugin.Queued().empty());
}

TEST_F(ZMIDIControllerTest, FourteenBitPairsReportTwice) {
  Assign(1);
  std::vector<double> seen;
  plugin.Send({0xB0, 1, 64});
  seen.push_back(gain.GetNormalized());
  plugin.Send({0xB0, 33, 0});
  seen.push_back(gain.GetNormalized());
  EXPECT_DOUBLE_EQ(seen[0], 0.5);
  EXPECT_DOUBLE_EQ(seen[1], 8191.0 / 16382.0);
  // Alone, controller 33 is its own source with 7-bit scaling.
  mapping().GetController(0).Controller().GetValue().SetIndex(33);
  plugin.Send({0xB0, 33, 127});
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 1.0);
}

TEST_F(ZMIDIControllerTest, ChannelRules) {
  ZMIDIController& record = Assign();
  record.SetInterpolated(false);
  // Before any note-on, channel 0 follows every channel.
  plugin.Send({0xB5, 20, 127});
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  plugin.Send({0x93, 60, 100});
  plugin.Send({0xB5, 20, 1});
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  plugin.Send({0xB3, 20, 1});
  EXPECT_EQ(gain.GetNormalized(), 0.0);
  mapping().SingleChannel = false;
  plugin.Send({0xB5, 20, 127});
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  // An assignment to channel 2 takes channel index 1 only, whatever SingleChannel says.
  mapping().SingleChannel = true;
  record.SetChannel(2);
  plugin.Send({0xB3, 20, 1});
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  plugin.Send({0xB1, 20, 1});
  EXPECT_EQ(gain.GetNormalized(), 0.0);
}

TEST_F(ZMIDIControllerTest, SourcesBeyondControllerNumbers) {
  struct SourceCase {
    int32_t source;
    std::vector<std::array<uint8_t, 3>> messages;
    double expected;
  };
  const SourceCase cases[] = {
      {ZMIDIController::kPressure, {{0xD0, 64, 0}}, 64.0 / 127.0},
      {ZMIDIController::kPressure, {{0xA0, 60, 127}}, 1.0},
      {ZMIDIController::kPressure, {{0xA0, 60, 0}}, 0.0},
      {ZMIDIController::kPitchBend, {{0xE0, 0x00, 0x60}}, 0.75},
      {ZMIDIController::kVelocity, {{0x90, 60, 127}, {0x80, 60, 0}}, 0.0},
      {ZMIDIController::kVelocityOn, {{0x90, 60, 127}, {0x80, 60, 0}}, 1.0},
      {ZMIDIController::kNoteOnOff, {{0x90, 60, 127}}, 1.0},
      {ZMIDIController::kNoteIndex, {{0x90, 127, 100}, {0x80, 0, 0}}, 0.0},
      {ZMIDIController::kNoteIndexOn, {{0x90, 127, 100}, {0x80, 0, 0}}, 1.0},
      // Main 1 stands for controller 1; main 4 is unassigned (135) and never reacts.
      {ZMIDIController::kFirstMain, {{0xB0, 1, 127}}, 1.0},
      {ZMIDIController::kFirstMain + 3, {{0xB0, 1, 127}, {0x90, 60, 100}}, 0.25},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.source);
    ZMIDIController& record = Assign(c.source);
    record.SetInterpolated(false);
    gain.GetValue().Set(0.25);
    for (const auto& m : c.messages) plugin.Send({m[0], m[1], m[2]});
    EXPECT_NEAR(gain.GetNormalized(), c.expected, 1e-12);
    plugin.ResetAll();
  }
}

TEST_F(ZMIDIControllerTest, DisabledOrUntargetedRecordsMoveNothing) {
  ZMIDIController& record = Assign();
  record.Enabled().SetOn(false);
  plugin.Send({0xB0, 20, 127});
  record.Enabled().SetOn(true);
  mapping().ControllersEnabled = false;
  plugin.Send({0xB0, 20, 127});
  mapping().ControllersEnabled = true;
  record.SetTarget(ZString("Nowhere"));
  EXPECT_EQ(record.GetTargetIndex(), -1);
  plugin.Send({0xB0, 20, 127});
  EXPECT_EQ(gain.GetNormalized(), 0.0);
  EXPECT_TRUE(plugin.edits.empty());
}

TEST_F(ZMIDIControllerTest, RegistersTheFirst32RecordsForTheHost) {
  ZMIDITestPlugin big(40);
  big.GetMIDIMapping().RegisterMIDIControllerParameters();
  ASSERT_EQ(big.registered.size(), 32u * 6 + 32u * 4);
  EXPECT_EQ(big.registered[0], "MIDI controllers - 1 Enabled");
  EXPECT_EQ(big.registered[5], "MIDI controllers - 1 Controller");
  EXPECT_EQ(big.versions[5], 121100);
  EXPECT_EQ(big.registered[32 * 6 - 1], "MIDI controllers - 32 Controller");
  EXPECT_EQ(big.registered[32 * 6], "MIDI note controllers - 1 Enabled");
  EXPECT_EQ(big.registered[32 * 6 + 3], "MIDI note controllers - 1 Shift");
  EXPECT_EQ(big.versions[32 * 6 + 3], 110000);
  EXPECT_EQ(big.versions[32 * 6 + 1], 73);
}

}  // namespace
