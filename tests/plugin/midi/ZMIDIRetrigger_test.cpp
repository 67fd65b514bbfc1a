#include "plugin/midi/ZMIDIRetrigger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "io/ZXMLItem.h"
#include "plugin/midi/ZMIDIProcessor.h"

namespace {

class ZCountingRetrigger : public ZMIDIRetrigger {
 public:
  void Trigger() override { ++triggers; }
  int triggers = 0;
};

struct Message {
  uint8_t status, data1, data2;
};

// Feeds the messages through a parent processor, as a module's retrigger receives them, and
// returns the triggers after each message.
std::vector<int> Play(ZCountingRetrigger& retrigger, const std::vector<Message>& messages) {
  ZMIDIProcessor parent;
  parent.AttachChild(&retrigger);
  std::vector<int> after;
  for (const Message& m : messages) {
    const uint8_t bytes[4] = {m.status, m.data1, m.data2, 0};
    parent.ProcessMIDIEvent(0, bytes);
    after.push_back(retrigger.triggers);
  }
  parent.DetachChild(&retrigger);
  return after;
}

struct Case {
  const char* what;
  void (*configure)(ZMIDIRetrigger&);
  std::vector<Message> messages;
  std::vector<int> triggers;
};

TEST(ZMIDIRetriggerTest, FiltersNotesAsConfigured) {
  const Case cases[] = {
      {"disabled never triggers", [](ZMIDIRetrigger& r) { r.Enabled = false; },
       {{0x90, 60, 100}, {0x80, 60, 0}}, {0, 0}},
      {"defaults: every note-on, any channel and velocity, no note-off",
       [](ZMIDIRetrigger&) {},
       {{0x90, 60, 1}, {0x95, 10, 127}, {0x80, 60, 0}, {0x90, 61, 0}}, {1, 2, 2, 2}},
      {"first note only: a second key on the channel does not trigger, another channel does",
       [](ZMIDIRetrigger& r) { r.NoteOnOnlyFirst = true; },
       {{0x90, 60, 100}, {0x90, 64, 100}, {0x91, 67, 100}, {0x80, 60, 0}, {0x80, 64, 0},
        {0x90, 62, 100}},
       {1, 1, 2, 2, 2, 3}},
      {"last note-off only",
       [](ZMIDIRetrigger& r) {
         r.NoteOn = false;
         r.NoteOff = true;
         r.NoteOffOnlyLast = true;
       },
       {{0x90, 60, 100}, {0x90, 64, 100}, {0x80, 60, 0}, {0x80, 64, 0}}, {0, 0, 0, 1}},
      {"held by the sustain pedal: the release triggers when the pedal goes up",
       [](ZMIDIRetrigger& r) {
         r.NoteOn = false;
         r.NoteOff = true;
         r.NoteOffOnlyLast = true;
       },
       {{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}, {0xB0, 64, 0}}, {0, 0, 0, 1}},
      {"channel 1 takes only channel index 0", [](ZMIDIRetrigger& r) { r.Channel = 1; },
       {{0x91, 60, 100}, {0x90, 60, 100}}, {0, 1}},
      {"note range inclusive",
       [](ZMIDIRetrigger& r) {
         r.MinNote = 48;
         r.MaxNote = 60;
       },
       {{0x90, 47, 100}, {0x90, 48, 100}, {0x90, 60, 100}, {0x90, 61, 100}}, {0, 1, 2, 2}},
      {"velocity range includes its ends",
       [](ZMIDIRetrigger& r) {
         r.MinVelocity = 64.0 / 127.0;
         r.MaxVelocity = 100.0 / 127.0;
       },
       {{0x90, 60, 63}, {0x90, 61, 64}, {0x90, 62, 100}, {0x90, 63, 101}}, {0, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZCountingRetrigger retrigger;
    retrigger.Enabled = true;
    c.configure(retrigger);
    EXPECT_EQ(Play(retrigger, c.messages), c.triggers);
  }
}

TEST(ZMIDIRetriggerTest, SettingsRoundTripAndEmptyDocumentReadsDefaults) {
  ZCountingRetrigger stored;
  EXPECT_EQ(stored.GetName(), ZString("MIDI reset - (Re)Trigger"));
  ZXMLItem defaults(ZString("LFO"));
  stored.Store({ZStoreContext::kStoring, &defaults});
  EXPECT_EQ(defaults.Attributes().Count(), 0);

  stored.Enabled = true;
  stored.NoteOn = false;
  stored.NoteOnOnlyFirst = true;
  stored.NoteOff = true;
  stored.NoteOffOnlyLast = true;
  stored.MinVelocity = 0.25;
  stored.MaxVelocity = 0.75;
  stored.Channel = 3;
  stored.MinNote = 12;
  stored.MaxNote = 100;
  stored.Phase = 0.5;
  stored.SingleShot = true;
  stored.SingleShotReset = false;
  ZXMLItem item(ZString("LFO"));
  stored.Store({ZStoreContext::kStoring, &item});
  EXPECT_EQ(item.Attributes().Count(), 13);

  ZCountingRetrigger loaded;
  loaded.Store({0, &item});
  EXPECT_TRUE(loaded.Enabled);
  EXPECT_FALSE(loaded.NoteOn);
  EXPECT_TRUE(loaded.NoteOnOnlyFirst && loaded.NoteOff && loaded.NoteOffOnlyLast);
  EXPECT_EQ(loaded.MinVelocity, 0.25);
  EXPECT_EQ(loaded.MaxVelocity, 0.75);
  EXPECT_EQ(loaded.Channel, 3);
  EXPECT_EQ(loaded.MinNote, 12);
  EXPECT_EQ(loaded.MaxNote, 100);
  EXPECT_EQ(loaded.Phase, 0.5);
  EXPECT_TRUE(loaded.SingleShot);
  EXPECT_EQ(loaded.GetSmoothingFactor(), 1.0 - 1.0 / 8192.0);

  loaded.Store({0, &defaults});
  EXPECT_FALSE(loaded.Enabled);
  EXPECT_TRUE(loaded.NoteOn);
  EXPECT_FALSE(loaded.NoteOff);
  EXPECT_EQ(loaded.MaxVelocity, 1.0);
  EXPECT_EQ(loaded.MaxNote, 127);
  EXPECT_TRUE(loaded.SingleShotReset);
  EXPECT_EQ(loaded.GetSmoothingFactor(), 1.0);
}

}  // namespace
