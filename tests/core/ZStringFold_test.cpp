#include <gtest/gtest.h>

#include "core/ZString.h"

namespace {

TEST(ZStringFold, FindNoCaseFromTheStartAndFromTheEnd) {
  const ZString text("Hello World");
  EXPECT_EQ(text.FindNoCase("WORLD", 0), 6);
  EXPECT_EQ(text.FindNoCase("WORLD", 7), -1);
  EXPECT_EQ(text.FindNoCase("world!", 0), -1);
  EXPECT_EQ(text.FindLastNoCase("O", 10), 7);
  EXPECT_EQ(text.FindLastNoCase("O", 6), 4);
  EXPECT_EQ(text.FindLastNoCase("H", 100), 0);
  EXPECT_EQ(text.FindLastNoCase("x", 10), -1);
  EXPECT_EQ(text.FindNoCase("", 3), 3);
  EXPECT_EQ(ZString(u"\u00C9t\u00E9").FindNoCase(u"\u00C9", 1), -1);  // no accent folding here
}

TEST(ZStringFold, ReplaceCharacterReplacesBothCasesAndDoesNotLoop) {
  ZString banana("Banana");
  EXPECT_EQ(banana.ReplaceCharacter(u'a', "xy"), 3);
  EXPECT_EQ(banana, ZString("Bxynxynxy"));
  ZString upper("AAA");
  EXPECT_EQ(upper.ReplaceCharacter(u'a', "a"), 3);
  EXPECT_EQ(upper, ZString("aaa"));
}

TEST(ZStringFold, TrimmingAndRemovingUnits) {
  const struct {
    ZString text;
    void (ZString::*change)();
    ZString expected;
  } cases[] = {
      {ZString(" \t \t"), &ZString::TrimLeft, ZString("")},
      {ZString(" \t \t"), &ZString::TrimRight, ZString("")},
      {ZString(" \t a b \n"), &ZString::TrimLeft, ZString("a b \n")},
      {ZString(" \t a b \n"), &ZString::TrimRight, ZString(" \t a b")},
      {ZString(" a\tb\r\nc "), &ZString::RemoveWhitespace, ZString("abc")},
      {ZString("one\r\ntwo\r\n\x01\x1F\t"), &ZString::RemoveControlChars, ZString("one\ntwo\n\t")},
      {ZString(u"\u00C4rger \u00D6L"), &ZString::MakeLower, ZString(u"\u00C4rger \u00D6l")},
      {ZString(u"\u00C4rger \u00D6L"), &ZString::FoldAccents, ZString("Arger OL")},
  };
  for (const auto& c : cases) {
    ZString text(c.text);
    (text.*c.change)();
    EXPECT_EQ(text, c.expected) << text.ToUtf8();
  }
}

TEST(ZStringFold, ChangesNeverWriteThroughASharedBlock) {
  ZString original(u"A LONG TEXT THAT DOES NOT FIT INSIDE THE STRING OBJECT, SO IT IS SHARED");
  ZString copy(original);
  copy.MakeLower();
  EXPECT_EQ(original.At(0), u'A');
  EXPECT_EQ(copy.At(0), u'a');
}

TEST(ZStringFold, ControlUnitsInsideUtf16Text) {
  const char16_t units[] = {u'a', 0, u'\r', u'b'};
  ZString text(units, 4);
  text.RemoveControlChars();
  EXPECT_EQ(text.Length(), 3);
  EXPECT_EQ(text.At(1), 0);
  EXPECT_EQ(text.At(2), u'b');
}

TEST(ZStringFold, KeepAlphanumericKeepsAsciiLettersAndDigitsOnly) {
  const struct {
    ZString text;
    const char* kept;
  } cases[] = {
      {"Select a color", "Selectacolor"},
      {"", ""},
      {"!?., -_@[`{~", ""},
      {u"Gain 2 (\u00e9t\u00e9) 3dB", "Gain2t3dB"},
      {u"A LONG SHARED TEXT, WELL OVER THE INLINE ROOM OF SIXTY UNITS: 12345 ...", "ALONGSHAREDTEXTWELLOVERTHEINLINEROOMOFSIXTYUNITS12345"},
  };
  for (const auto& c : cases) {
    ZString copy(c.text);
    copy.KeepAlphanumeric();
    EXPECT_EQ(copy.ToUtf8(), c.kept);
  }
  // A shared text is copied first: the original keeps its units.
  ZString shared(u"A LONG TEXT THAT DOES NOT FIT INSIDE THE STRING OBJECT, SO IT IS SHARED");
  ZString copy(shared);
  copy.KeepAlphanumeric();
  EXPECT_EQ(shared.At(1), u' ');
}

}  // namespace
