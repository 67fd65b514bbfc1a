#include "plugin/midi/ZMIDIProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/ZLockable.h"

namespace {

struct Controller {
  int8_t number;
  double value;
};

// Records what reaches the overridable operations.
class RecordingProcessor : public ZMIDIProcessor {
 public:
  void ProcessNote(ZMIDINoteEvent* event) override {
    notes.push_back(*event);
    ZMIDIProcessor::ProcessNote(event);
  }
  void ProcessAftertouch(ZMIDINoteEvent* event) override {
    pressures.push_back(*event);
    ZMIDIProcessor::ProcessAftertouch(event);
  }
  bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller,
                             double value) override {
    controllers.push_back({controller, value});
    return ZMIDIProcessor::ProcessMIDIController(offset, time, channel, controller, value);
  }
  void SendMIDIEvent(int32_t offset, const uint8_t* message) override {
    sentOffset = offset;
    sent.assign(message, message + 4);
  }

  void Send(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset = 0) {
    const uint8_t message[4] = {status, data1, data2, 1};
    ProcessMIDIEvent(offset, message);
  }

  std::vector<ZMIDINoteEvent> notes;
  std::vector<ZMIDINoteEvent> pressures;
  std::vector<Controller> controllers;
  std::vector<uint8_t> sent;
  int32_t sentOffset = -1;
};

class ZMIDIProcessorTest : public ::testing::Test {
 protected:
  ZMIDIProcessorTest() { midi.SetMIDILock(&lock); }
  ZCriticalSection lock;
  RecordingProcessor midi;
};

TEST_F(ZMIDIProcessorTest, NoteOnWithVelocityZeroIsANoteOff) {
  midi.Send(0x91, 60, 100);
  midi.Send(0x91, 60, 0);
  midi.Send(0x91, 62, 100);
  midi.Send(0x81, 62, 0);
  ASSERT_EQ(midi.notes.size(), 4u);
  for (int i : {1, 3}) {
    EXPECT_EQ(midi.notes[i].Kind, ZMIDINoteEvent::kNoteOff);
    EXPECT_EQ(midi.notes[i].Velocity, 0.0);
    EXPECT_EQ(midi.notes[i].Deferred, 0);
    EXPECT_EQ(midi.notes[i].NoteCount, 0);
  }
  EXPECT_EQ(midi.notes[0].Channel, 1);
  EXPECT_DOUBLE_EQ(midi.notes[0].Velocity, 100 / 127.0);
  EXPECT_EQ(midi.GetHeldInAll(), 0);
}

TEST_F(ZMIDIProcessorTest, UnmatchedNoteOffIsDeferredAndLeavesNothingBehind) {
  midi.Send(0x80, 60, 0);
  ASSERT_EQ(midi.notes.size(), 1u);
  EXPECT_EQ(midi.notes[0].Deferred, 1);
  EXPECT_EQ(midi.GetHeld(0, 60), 0);
  midi.Send(0xB0, 64, 127);
  midi.Send(0xB0, 64, 0);
  EXPECT_EQ(midi.notes.size(), 1u);
}

TEST_F(ZMIDIProcessorTest, SustainDefersTheNoteOffUntilThePedalRises) {
  midi.Send(0xB0, 64, 127);
  midi.Send(0x90, 60, 100);
  midi.Send(0x80, 60, 0);
  ASSERT_EQ(midi.notes.size(), 2u);
  EXPECT_EQ(midi.notes[0].Deferred, 1);  // the pedal was down at the note on
  EXPECT_EQ(midi.notes[1].Deferred, 1);
  EXPECT_EQ(midi.GetHeld(0, 60), 1);
  EXPECT_EQ(midi.GetDeferredTotal(60), 1);
  midi.GetTransport().Position = 8.0;
  midi.Send(0xB5, 64, 0, 480);  // on another channel: the pedal acts on all of them
  ASSERT_EQ(midi.notes.size(), 3u);
  const ZMIDINoteEvent& off = midi.notes[2];
  EXPECT_EQ(off.Kind, ZMIDINoteEvent::kNoteOff);
  EXPECT_EQ(off.Offset, 480);
  EXPECT_DOUBLE_EQ(off.Time, 8.0 + 480 * 120.0 / (48000.0 * 60.0));
  EXPECT_EQ(off.Note, 60);
  EXPECT_EQ(off.NoteCount, 0);
  EXPECT_EQ(midi.GetHeldInAll(), 0);
  EXPECT_EQ(midi.GetDeferredTotal(60), 0);
}

TEST_F(ZMIDIProcessorTest, EachInstanceOfANoteNeedsItsOwnNoteOff) {
  midi.Send(0x90, 60, 100);
  midi.Send(0x90, 60, 100);
  EXPECT_EQ(midi.notes[1].NoteCount, 2);
  EXPECT_EQ(midi.notes[1].ChannelCount, 2);
  midi.Send(0x80, 60, 0);
  EXPECT_EQ(midi.GetHeld(0, 60), 1);
  midi.Send(0x80, 60, 0);
  EXPECT_EQ(midi.GetHeld(0, 60), 0);
  EXPECT_EQ(midi.GetHeldTotal(60), 0);
}

TEST_F(ZMIDIProcessorTest, PedalThresholdAndDisabledSustain) {
  midi.ProcessMIDIController(0, 0.0, 0, 64, 0.5);
  EXPECT_TRUE(midi.IsSustainDown());
  midi.ProcessMIDIController(0, 0.0, 0, 64, 0.499);
  EXPECT_FALSE(midi.IsSustainDown());

  midi.ProcessMIDIController(0, 0.0, 0, 64, 1.0);
  midi.Send(0x90, 60, 100);
  midi.Send(0x80, 60, 0);
  midi.SetSustainEnabled(false);
  midi.ProcessMIDIController(0, 0.0, 0, 64, 1.0);  // down, yet releases what was deferred
  EXPECT_FALSE(midi.IsSustainDown());
  EXPECT_EQ(midi.notes.size(), 3u);
  EXPECT_EQ(midi.GetHeldInAll(), 0);
}

TEST_F(ZMIDIProcessorTest, SostenutoCapturesOneChannelAndReleasesAll) {
  midi.Send(0x90, 60, 100);
  midi.Send(0x91, 62, 100);
  midi.Send(0xB0, 66, 127);
  EXPECT_EQ(midi.GetCaptured(0, 60), 1);
  EXPECT_EQ(midi.GetCaptured(1, 62), 0);
  midi.Send(0x80, 60, 0);  // held by the pedal
  EXPECT_EQ(midi.notes.back().Deferred, 1);
  EXPECT_EQ(midi.GetHeld(0, 60), 1);
  midi.Send(0x90, 64, 100);  // played after the pedal went down: not captured
  midi.Send(0xB1, 66, 0);
  EXPECT_EQ(midi.notes.back().Note, 60);
  EXPECT_EQ(midi.notes.back().Kind, ZMIDINoteEvent::kNoteOff);
  EXPECT_EQ(midi.GetHeld(0, 60), 0);
  EXPECT_EQ(midi.GetHeld(0, 64), 1);
  EXPECT_EQ(midi.GetHeld(1, 62), 1);
}

TEST_F(ZMIDIProcessorTest, SostenutoReleasesACapturedNoteWhoseKeyIsStillDown) {
  midi.Send(0x90, 60, 100);
  midi.Send(0xB0, 66, 127);
  midi.Send(0xB0, 66, 0);
  ASSERT_EQ(midi.notes.size(), 2u);
  EXPECT_EQ(midi.GetHeld(0, 60), 0);
}

TEST_F(ZMIDIProcessorTest, ControllerScalingAndFourteenBitPairs) {
  struct Case {
    std::vector<std::pair<uint8_t, uint8_t>> messages;
    std::vector<Controller> expected;
  };
  const Case cases[] = {
      {{{1, 64}, {33, 0}}, {{1, 0.5}, {1, 8191 / 16382.0}}},
      {{{33, 5}}, {{33, 4 / 126.0}}},
      {{{1, 0}, {1, 1}, {1, 127}}, {{1, 0.0}, {1, 0.0}, {1, 1.0}}},
      {{{2, 127}, {34, 127}}, {{2, 1.0}, {2, 1.0}}},
      {{{1, 64}, {2, 0}, {33, 0}}, {{1, 0.5}, {2, 0.0}, {33, 0.0}}},
  };
  for (const Case& c : cases) {
    RecordingProcessor fresh;
    for (const auto& [number, value] : c.messages) fresh.Send(0xB0, number, value);
    ASSERT_EQ(fresh.controllers.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(fresh.controllers[i].number, c.expected[i].number) << i;
      EXPECT_DOUBLE_EQ(fresh.controllers[i].value, c.expected[i].value) << i;
    }
  }
}

TEST_F(ZMIDIProcessorTest, BankSelectKeepsTheRawValuePerChannel) {
  midi.Send(0xB3, 0, 5);
  EXPECT_EQ(midi.GetBankSelect(3), 5);
  midi.Send(0xB3, 32, 2);
  EXPECT_EQ(midi.GetBankSelect(3), (5 << 7) | 2);
  EXPECT_EQ(midi.GetBankSelect(0), 0);
}

TEST_F(ZMIDIProcessorTest, PitchBendPanAndVolume) {
  const struct {
    uint8_t lsb, msb;
    double bend;
  } bends[] = {{0x00, 0x40, 0.0}, {0x00, 0x00, -1.0}, {0x7F, 0x7F, 8191 / 8192.0}};
  for (const auto& b : bends) {
    midi.Send(0xE0, b.lsb, b.msb);
    EXPECT_DOUBLE_EQ(midi.GetPitchBend(), b.bend);
  }
  midi.ProcessMIDIController(0, 0.0, 0, 10, 0.0);
  EXPECT_EQ(midi.GetPan(), -1.0);
  midi.ProcessMIDIController(0, 0.0, 0, 10, 1.0);
  EXPECT_EQ(midi.GetPan(), 1.0);
  midi.Send(0xB0, 10, 64);
  EXPECT_EQ(midi.GetPan(), 0.0);
  midi.Send(0xB0, 7, 127);
  EXPECT_EQ(midi.GetVolume(), 1.0);
}

TEST_F(ZMIDIProcessorTest, PressureReachesFullScale) {
  midi.Send(0xD2, 127, 0);
  midi.Send(0xA2, 61, 0);
  midi.Send(0xA2, 61, 64);
  ASSERT_EQ(midi.pressures.size(), 3u);
  EXPECT_EQ(midi.pressures[0].Velocity, 1.0);
  EXPECT_EQ(midi.pressures[0].Note, ZMIDINoteEvent::kNoNote);
  EXPECT_EQ(midi.pressures[0].Kind, ZMIDINoteEvent::kPressure);
  EXPECT_EQ(midi.pressures[1].Velocity, 0.0);
  EXPECT_DOUBLE_EQ(midi.pressures[2].Velocity, 64 / 127.0);
  EXPECT_EQ(midi.pressures[2].Note, 61);
}

TEST_F(ZMIDIProcessorTest, SystemMessagesAndStrayDataBytesAreIgnored) {
  midi.Send(0xF8, 0, 0);
  midi.Send(0x3C, 100, 0);
  midi.Send(0xF0, 0x90, 60);
  EXPECT_TRUE(midi.notes.empty());
  EXPECT_TRUE(midi.controllers.empty());
  EXPECT_EQ(midi.GetHeldInAll(), 0);
}

TEST_F(ZMIDIProcessorTest, AllNotesOffReleasesEveryInstanceAndClearsPedals) {
  midi.Send(0x90, 60, 100);
  midi.Send(0x90, 60, 100);
  midi.Send(0x92, 70, 100);
  midi.Send(0xB0, 64, 127);
  midi.Send(0xB0, 123, 0);
  EXPECT_EQ(midi.notes.size(), 6u);
  EXPECT_EQ(midi.GetHeldInAll(), 0);
  EXPECT_FALSE(midi.IsSustainDown());
  midi.Send(0x90, 61, 100);
  midi.Send(0xB0, 126, 0);  // mono mode ends all notes too
  EXPECT_EQ(midi.notes.back().Kind, ZMIDINoteEvent::kNoteOff);
  EXPECT_EQ(midi.GetHeldInAll(), 0);
}

TEST_F(ZMIDIProcessorTest, ChildrenAreFilteredByFlagMaskAndRange) {
  RecordingProcessor lowOnly, channelTwo, disabled;
  lowOnly.SetNoteRange(0, 59);
  channelTwo.SetChannelMask(1u << 2);
  std::atomic<bool> off{false};
  disabled.SetEnableFlag(&off);
  for (RecordingProcessor* child : {&lowOnly, &channelTwo, &disabled}) midi.AttachChild(child);
  EXPECT_EQ(midi.GetChildCount(), 3);

  midi.Send(0x90, 40, 100);
  midi.Send(0x92, 70, 100);
  midi.Send(0xB2, 20, 10);
  EXPECT_EQ(lowOnly.notes.size(), 1u);
  EXPECT_EQ(channelTwo.notes.size(), 1u);
  EXPECT_EQ(channelTwo.controllers.size(), 1u);
  EXPECT_TRUE(disabled.notes.empty());

  // All-notes-off reaches every child, enabled or not.
  disabled.ProcessNotePerformCore(&lowOnly.notes[0], false);
  midi.ProcessAllNotesOff(0, 0.0);
  EXPECT_EQ(disabled.GetHeldInAll(), 0);
  EXPECT_EQ(lowOnly.GetHeldInAll(), 0);

  midi.DetachChild(&lowOnly);
  EXPECT_EQ(midi.GetChildCount(), 2);
}

TEST_F(ZMIDIProcessorTest, ResetForgetsNotesButKeepsControllers) {
  midi.Send(0x90, 60, 100);
  midi.Send(0xB0, 7, 64);
  midi.Send(0xB0, 64, 127);
  midi.ResetNotes();
  EXPECT_EQ(midi.GetHeld(0, 60), 0);
  EXPECT_EQ(midi.GetHeldInAll(), 0);
  EXPECT_FALSE(midi.IsSustainDown());
  EXPECT_DOUBLE_EQ(midi.GetVolume(), 0.5);
  midi.Send(0x80, 60, 0);  // its note on was forgotten
  EXPECT_EQ(midi.notes.back().Deferred, 1);
}

TEST_F(ZMIDIProcessorTest, SendNoteBuildsTheMessage) {
  midi.SendNote(12, 3, 64, 0.5, true);
  EXPECT_EQ(midi.sentOffset, 12);
  EXPECT_EQ(midi.sent, (std::vector<uint8_t>{0x93, 64, 64, 1}));  // 63.5 rounds to even
  midi.SendNote(0, 15, 1, 1.0, false);
  EXPECT_EQ(midi.sent, (std::vector<uint8_t>{0x8F, 1, 127, 1}));
}

// A container's set-up on another thread resets the notes of a processor and its child while the
// audio thread plays: only the audio thread writes the counters, and a reset lands between two
// of its events, the readers seeing it at once.
TEST(ZMIDIProcessorThreads, AResetFromAnotherThreadLandsBeforeTheNextEvent) {
  RecordingProcessor parent;
  RecordingProcessor child;
  parent.AttachChild(&child);
  std::thread setup([&] {
    for (int i = 0; i < 500; ++i) parent.ResetNotes();
  });
  for (int i = 0; i < 500; ++i) {
    parent.Send(0x90, 60, 100);
    parent.Send(0xB0, 64, 127);
    parent.Send(0x80, 60, 0);
    parent.Send(0xB0, 64, 0);
  }
  setup.join();
  parent.Send(0x90, 60, 100);
  parent.Send(0xB0, 64, 127);
  ASSERT_EQ(child.GetHeld(0, 60), 1);
  std::thread([&] { parent.ResetNotes(); }).join();
  for (const RecordingProcessor* p : {&parent, &child}) {
    EXPECT_EQ(p->GetHeld(0, 60), 0);
    EXPECT_EQ(p->GetHeldInAll(), 0);
    EXPECT_FALSE(p->IsSustainDown());
  }
  parent.Send(0x90, 62, 100);
  for (const RecordingProcessor* p : {&parent, &child}) {
    EXPECT_EQ(p->GetHeld(0, 60), 0);
    EXPECT_EQ(p->GetHeld(0, 62), 1);
    EXPECT_EQ(p->GetHeldInAll(), 1);
  }
}

TEST(ZTransportInfo, PlayingFlagClearsItsStateBits) {
  ZTransportInfo info;
  EXPECT_EQ(info.Tempo, -1.0);
  info.Flags = 0x0F;
  info.SetPlaying(false);
  EXPECT_EQ(info.Flags, 0x08);
  info.SetPlaying(true);
  EXPECT_TRUE(info.IsPlaying());
}

}  // namespace
