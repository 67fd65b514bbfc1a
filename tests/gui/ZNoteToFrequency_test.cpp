#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/ZNoteToFrequency.h"

namespace {

TEST(ZNoteToFrequency, ReadsTheShownFrequencyWithinItsLimits) {
  struct Case {
    const char* text;
    double frequency;
  } cases[] = {
      {"440", 440.0},    {"1.5kHz", 1500.0}, {"2 KHZ", 2000.0}, {"0.25 khz", 250.0},
      {"0", 1e-05},      {"", 1e-05},        {"30000", 20000.0}, {"25 kHz", 20000.0},
      {"-5", 1e-05},     {"nan", 1e-05},     {"inf", 20000.0},   {"Hz", 1e-05},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZNoteToFrequency::GetFrequency(ZString::FromUtf8(c.text)), c.frequency) << c.text;
  }
}

TEST(ZNoteToFrequency, KeysAndOctavesWriteFourDecimals) {
  EXPECT_EQ(ZNoteToFrequency::KeyText(69, 440.0).ToUtf8(), "440.0000");
  EXPECT_EQ(ZNoteToFrequency::KeyText(81, 440.0).ToUtf8(), "880.0000");
  EXPECT_EQ(ZNoteToFrequency::KeyText(70, 440.0).ToUtf8(), "466.1638");
  const ZString up = ZNoteToFrequency::OctaveText(ZString("15000"), true);
  EXPECT_EQ(up.ToUtf8(), "30000.0000");
  EXPECT_EQ(ZNoteToFrequency::GetFrequency(up), 20000.0);
  EXPECT_EQ(ZNoteToFrequency::OctaveText(ZString("1 kHz"), false).ToUtf8(), "500.0000");
}

TEST(ZNoteToFrequency, AFrequencySelectsTheNearestKey) {
  EXPECT_EQ(ZNoteToFrequency::KeyFor(440.0, 440.0), 69);
  EXPECT_EQ(ZNoteToFrequency::KeyFor(880.0, 440.0), 81);
  // Half way between 69 and 70 (a quarter tone up) goes to the even key.
  EXPECT_EQ(ZNoteToFrequency::KeyFor(440.0 * std::pow(2.0, 0.5 / 12.0) * (1 + 1e-15), 440.0),
            70);
  EXPECT_EQ(ZNoteToFrequency::KeyFor(1e-05, 440.0), 0);
  EXPECT_EQ(ZNoteToFrequency::KeyFor(20000.0, 1.0), 127);
}

TEST(ZEditText, AccentsAloneChangeNothingButLetterCaseDoes) {
  ZEditText edit;
  edit.text = ZString::FromUtf8("Caf\xc3\xa9 au lait");
  edit.caret = 12;
  edit.selectionAnchor = 2;
  ZEditText::Change change = edit.SetText(ZString("Cafe au lait"));
  EXPECT_FALSE(change.changed);
  EXPECT_EQ(edit.modified, 0);
  change = edit.SetText(ZString("cafe"));
  EXPECT_TRUE(change.changed);
  EXPECT_TRUE(change.caretMoved);
  EXPECT_TRUE(change.selectionDropped);
  EXPECT_EQ(edit.text.ToUtf8(), "cafe");
  EXPECT_EQ(edit.caret, 4);
  EXPECT_EQ(edit.selectionStart, 4);
  EXPECT_EQ(edit.selectionAnchor, -1);
  EXPECT_EQ(edit.modified, 1);
  change = edit.SetText(ZString("Cafe"));
  EXPECT_TRUE(change.changed);
  EXPECT_FALSE(change.caretMoved);
  EXPECT_FALSE(change.selectionDropped);
}

TEST(ZNoteToFrequency, NoteFieldShowsNumberAndNameAndReadsAClampedNote) {
  EXPECT_EQ(ZNoteToFrequency::NoteText(60).ToUtf8(), "60 (C4)");
  EXPECT_EQ(ZNoteToFrequency::NoteText(69).ToUtf8(), "69 (A4)");
  const struct {
    const char* text;
    int32_t note;
  } cases[] = {{"-5", 0},   {"200", 127},   {"64abc", 64},         {"", 0},  {"abc", 0},
               {"-", 0},    {"60 (C4)", 60}, {"99999999999999", 127}, {" 12", 0}, {"127", 127}};
  for (const auto& c : cases)
    EXPECT_EQ(ZNoteToFrequency::NoteFromText(ZString::FromUtf8(c.text)), c.note) << c.text;
}

}  // namespace
