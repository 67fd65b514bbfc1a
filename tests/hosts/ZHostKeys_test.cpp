#include "hosts/ZHostKeys.h"

#include <gtest/gtest.h>

#include <vector>

#include "plugin/base/ZHostQuirks.h"
#include "tests/hosts/ZRecordingView.h"

namespace {

using Key = ZRecordingView::KeyEvent;

struct KeyCase {
  const char* name;
  int32_t character;
  int32_t virtualKey;
  uint8_t modifiers;
  bool down;
  std::vector<Key> expected;
};

class ZHostKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ZHostKeysTest, SendsTheCharacterAndKeyEventsOfTheTable) {
  const KeyCase& c = GetParam();
  ZRecordingView view;
  view.modifiers = c.modifiers;
  EXPECT_EQ(ProcessVSTKeyDown(c.character, c.virtualKey, view, c.down), !c.expected.empty());
  EXPECT_EQ(view.keys, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ZHostKeysTest,
    ::testing::Values(
        KeyCase{"ShiftDigitTwoIsAtAlone", '2', 0, 0x40, true, {{15, 0, u'@'}}},
        KeyCase{"LetterSendsCharacterAndKey", 'a', 0, 0, true, {{15, 0, u'a'}, {13, 65, 0}}},
        KeyCase{"ShiftLetterIsUpperCase", 'a', 0, 0x40, true, {{15, 0, u'A'}, {13, 65, 0}}},
        KeyCase{"UpperCaseWithoutShiftIsLower", 'Q', 0, 0, true, {{15, 0, u'q'}, {13, 81, 0}}},
        KeyCase{"DigitSendsItsKey", '7', 0, 0, true, {{15, 0, u'7'}, {13, 55, 0}}},
        KeyCase{"LeftIsAKeyOnly", 0, 11, 0, true, {{13, 37, 0}}},
        KeyCase{"EnterAndReturnAreThirteen", 0, 19, 0, true, {{13, 13, 0}}},
        KeyCase{"DeleteUp", 0, 22, 0, false, {{14, 46, 0}}},
        KeyCase{"ClearIsNotTranslated", 0, 3, 0, true, {}},
        KeyCase{"SpaceIsACharacter", 0, 7, 0, true, {{15, 0, u' '}}},
        KeyCase{"BackspaceCharacterIsAKey", 8, 0, 0, true, {{13, 8, 0}}},
        KeyCase{"KeyUpSendsNoCharacter", 'a', 0, 0, false, {{14, 65, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZHostKeys, AnUnusedKeyIsTheHosts) {
  ZRecordingView view;
  view.usesKeys = false;
  EXPECT_FALSE(ProcessVSTKeyDown('a', 0, view, true));
  EXPECT_EQ(view.keys.size(), 2u);
}

TEST(ZHostQuirks, HostsAreKnownByTheFirstLettersOfTheirName) {
  struct Case {
    const char* host;
    ZHostQuirk quirk;
    bool expected;
  };
  for (const Case& c : {Case{"Reason", ZHostQuirk::NoPluginKeyboardInput, true},
                        Case{"REASON 12", ZHostQuirk::NoPluginKeyboardInput, true},
                        Case{"Reas", ZHostQuirk::NoPluginKeyboardInput, false},
                        Case{"", ZHostQuirk::NoPluginKeyboardInput, false},
                        Case{"Reason", ZHostQuirk::NoHostParameterMenu, false},
                        Case{"Bitwig Studio", ZHostQuirk::NoHostParameterMenu, true},
                        Case{"Bitwig Studio", ZHostQuirk::NoPluginKeyboardInput, false}}) {
    EXPECT_EQ(HostHasQuirk(ZString::FromCString(c.host), c.quirk), c.expected) << c.host;
  }
}

}  // namespace
