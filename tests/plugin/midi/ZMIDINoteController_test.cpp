#include "plugin/midi/ZMIDINoteController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZMIDITestPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"

namespace {

struct NoteMapCase {
  int32_t mode;
  int32_t noteMin, noteMax;
  bool fonr;
  int8_t note;
  double bend;
  bool mapped;
  double expected;
};

TEST(ZMIDINoteControllerTest, MapNoteByKeyAndFrequency) {
  const NoteMapCase cases[] = {
      {3, 0, 127, false, 69, 0.0, true, std::log10(22.0) / 3.0},
      {3, 0, 127, false, 0, 0.0, true, 0.0},
      {2, 0, 127, false, 69, 0.0, true, 420.0 / 19980.0},
      {2, 0, 127, false, 57, 12.0, true, 420.0 / 19980.0},
      {3, 57, 81, false, 69, 0.0, true, 0.5},
      {2, 57, 81, false, 81, 0.0, true, 1.0},
      {1, 0, 127, false, 60, 0.0, true, 0.0},
      {1, 0, 127, false, 72, 0.0, true, 0.0},
      {1, 0, 127, false, 71, 0.0, true, 1.0},
      {0, 60, 72, false, 66, 0.0, true, 0.5},
      {0, 60, 72, false, 80, 0.0, false, 0.0},
      {0, 60, 72, true, 80, 0.0, true, 1.0},
      {8, 0, 127, false, 60, 0.0, false, 0.0},
  };
  ZMIDINoteController record(nullptr, 0);
  for (const NoteMapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " note " << int(c.note));
    record.SetMode(c.mode);
    record.SetNoteRange(c.noteMin, c.noteMax);
    record.SetFONR(c.fonr);
    double position = -1.0;
    EXPECT_EQ(record.MapNote(c.note, c.bend, position), c.mapped);
    if (c.mapped) {
      EXPECT_NEAR(position, c.expected, 1e-9);
    }
  }
}

class ZNoteControllerPluginTest : public ::testing::Test {
 protected:
  ZNoteControllerPluginTest() : plugin(2) {
    plugin.Add("Gain", gain);
    plugin.GetMIDIMapping().NoteControllersEnabled = true;
    record().Enabled().SetOn(true);
    record().SetTarget(ZString("Gain"));
  }
  ZMIDINoteController& record() { return plugin.GetMIDIMapping().GetNoteController(0); }

  ZPercentParameter gain{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  ZMIDITestPlugin plugin;
};

struct ReactCase {
  int32_t mode;
  std::vector<std::array<uint8_t, 3>> messages;
  std::vector<double> after;
};

TEST_F(ZNoteControllerPluginTest, ModesReactToNotes) {
  const ReactCase cases[] = {
      {4, {{0x90, 48, 100}, {0x80, 48, 0}, {0x90, 60, 100}}, {1.0, 0.0, 0.0}},
      {5, {{0x90, 60, 100}, {0x80, 60, 0}, {0x90, 61, 100}}, {1.0, 0.0, 0.0}},
      {6, {{0x90, 48, 100}, {0x80, 48, 0}, {0x90, 48, 100}, {0x90, 50, 100}}, {1.0, 1.0, 0.0, 0.0}},
      {7, {{0x90, 60, 100}, {0x90, 72, 100}}, {1.0, 0.0}},
      {8, {{0x90, 60, 127}, {0x80, 60, 0}}, {1.0, 0.0}},
      {9, {{0x90, 60, 127}, {0x80, 60, 0}}, {1.0, 1.0}},
      {10, {{0x90, 60, 127}, {0x80, 60, 64}}, {0.25, 64.0 / 127.0}},
  };
  for (const ReactCase& c : cases) {
    SCOPED_TRACE(c.mode);
    record().SetMode(c.mode);
    gain.GetValue().Set(0.25);
    std::vector<double> after;
    for (const auto& m : c.messages) {
      plugin.Send({m[0], m[1], m[2]});
      after.push_back(gain.GetNormalized());
    }
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], c.after[i], 1e-12) << i;
    plugin.ResetAll();
  }
}

TEST_F(ZNoteControllerPluginTest, PitchBendFollowsOnlyWhileNotesAreCounted) {
  record().SetMode(ZMIDINoteController::kLinear);
  record().SetNoteRange(57, 81);
  plugin.Send({0xE0, 0x00, 0x40});
  EXPECT_EQ(gain.GetNormalized(), 0.5);
  plugin.Send({0x90, 69, 100});
  const double held = gain.GetNormalized();
  EXPECT_NEAR(held, (440.0 - 220.0) / (880.0 - 220.0), 1e-9);
  plugin.Send({0xE0, 0x7F, 0x7F});
  EXPECT_GT(gain.GetNormalized(), held);
  record().SetMode(ZMIDINoteController::kVelocity);
  gain.GetValue().Set(0.3);
  plugin.Send({0xE0, 0x00, 0x00});
  EXPECT_EQ(gain.GetNormalized(), 0.3);
}

TEST_F(ZNoteControllerPluginTest, SustainedNoteOffIsCountedWhenThePedalReleasesIt) {
  record().SetMode(ZMIDINoteController::kOnOff);
  record().SetNote(60);
  plugin.Send({0xB0, 64, 127});
  plugin.Send({0x90, 60, 100});
  EXPECT_EQ(plugin.GetHeld(0, 60), 1);
  EXPECT_EQ(plugin.GetMIDIMapping().GetNoteEventCount(), 1);
  plugin.Send({0x80, 60, 0});
  EXPECT_EQ(plugin.GetHeld(0, 60), 1);
  EXPECT_EQ(plugin.GetDeferred(0, 60), 1);
  EXPECT_EQ(plugin.GetMIDIMapping().GetNoteEventCount(), 1);
  plugin.Send({0xB0, 64, 0});
  EXPECT_EQ(plugin.GetHeld(0, 60), 0);
  EXPECT_EQ(plugin.GetHeldOnChannel(0), 0);
  EXPECT_EQ(plugin.GetMIDIMapping().GetNoteEventCount(), 0);
  EXPECT_EQ(gain.GetNormalized(), 0.0);
}

// An arpeggiator that is on and counts the notes it takes.
class ZTestArpeggiator : public ZMIDIArpeggiatorLink {
 public:
  bool IsArpeggiatorOn() const override { return true; }
  int32_t GetArpeggiatorChannel() const override { return channel; }
  ZMIDIProcessorBase& GetArpeggiatorProcessor() override { return processor; }
  int32_t channel = 0;
  ZMIDIProcessor processor;
};

TEST_F(ZNoteControllerPluginTest, ArpeggiatorTakesPlayedNotes) {
  ZTestArpeggiator arpeggiator;
  plugin.GetMIDIMapping().SetArpeggiator(&arpeggiator);
  record().SetMode(ZMIDINoteController::kVelocity);
  plugin.Send({0x90, 60, 127});
  EXPECT_EQ(gain.GetNormalized(), 0.5);
  EXPECT_EQ(arpeggiator.processor.GetHeld(0, 60), 1);
  EXPECT_EQ(plugin.GetHeld(0, 60), 0);
  // The children see the pedal up; the arpeggiator holds its note-offs back.
  plugin.Send({0xB0, 64, 127});
  EXPECT_TRUE(arpeggiator.processor.IsSustainDown());
  plugin.Send({0xB0, 64, 0});

  arpeggiator.channel = 1;
  plugin.Send({0x90, 62, 127});
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  EXPECT_EQ(plugin.GetHeld(0, 62), 1);
  EXPECT_EQ(arpeggiator.processor.GetHeld(0, 62), 1);
}

}  // namespace
