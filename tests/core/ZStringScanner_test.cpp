#include "core/ZStringScanner.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZStringFormatter.h"
#include "tests/core/ZCaught.h"

namespace {

constexpr int32_t kUntouched = -77;

struct IntCase {
  const char* format;
  const char* text;
  int32_t available;
  int32_t expected[4];  // kUntouched: the read left its target alone
};

TEST(ZStringScanner, ReadsIntegersAndKeepsDefaultsBeyondTheCapturedValues) {
  const IntCase cases[] = {
      {"{0:02}:{1:02}:{2:02}.{3}", "12:34:56.789", 4, {12, 34, 56, 789}},
      {"{0:02}:{1:02}:{2:02}.{3}", "12:34", 2, {12, 34, kUntouched, kUntouched}},
      {"{0:04}-{1:02}-{2:02}", "2024-1x-05", 3, {2024, 1, 5, kUntouched}},
      // A blank run in the text is skipped as one, however long.
      {"{0} {1}", "7  \t 8", 2, {7, 8, kUntouched, kUntouched}},
      {"{0x}", "ff", 1, {255, kUntouched, kUntouched, kUntouched}},
      {"{0x}", "FF", 1, {255, kUntouched, kUntouched, kUntouched}},
      // Without x the text is not numeric: 0, and the reading ends.
      {"{0}{1}", "ff", 1, {0, kUntouched, kUntouched, kUntouched}},
      {"{0} {1}", "x 5", 2, {0, kUntouched, kUntouched, kUntouched}},
      // No colon comes, so the capture runs to the end; matching then stops.
      {"{0}:{1}", "12.34", 1, {12, kUntouched, kUntouched, kUntouched}},
      // A different literal stops matching before the second placeholder.
      {"{0}/{1}", "3-4", 1, {3, kUntouched, kUntouched, kUntouched}},
      // Values come back in number order, not in the order they stand in the format.
      {"{1} of {0}", "7 of 3", 2, {3, 7, kUntouched, kUntouched}},
      // A lone "-" is numeric and reads as 0; digits stop at the first other character.
      {"{0},{1},{2}", "-,-12a,9", 3, {0, -12, 9, kUntouched}},
      // Literal escapes: "{{" and "}}" stand for braces.
      {"{{{0}}}", "{42}", 1, {42, kUntouched, kUntouched, kUntouched}},
      {"{0}", "", 0, {kUntouched, kUntouched, kUntouched, kUntouched}},
      // Integers wrap to 32 bits.
      {"{0}", "4294967297", 1, {1, kUntouched, kUntouched, kUntouched}},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " against " << c.text);
    ZStringScanner scanner(ZString::FromCString(c.format), ZString::FromCString(c.text));
    EXPECT_EQ(scanner.GetAvailable(), c.available);
    int32_t values[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    scanner.GetInt(values[0]).GetInt(values[1]).GetInt(values[2]).GetInt(values[3]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(values[k], c.expected[k]) << "value " << k;
  }
}

TEST(ZStringScanner, ReadsEveryWidthWithItsOwnRuleForMissingDigits) {
  ZStringScanner scanner("{0} {1} {2} {3x} {4}", "-9000000000 x 300 -80 q");
  int64_t wide = 0;
  int64_t notNumeric = 5;
  int16_t narrow = 0;
  int8_t tiny = 0;
  int8_t unread = 3;
  scanner.GetInt64(wide).GetInt64(notNumeric).GetInt16(narrow).GetInt8(tiny).GetInt8(unread);
  EXPECT_EQ(wide, -9000000000);
  EXPECT_EQ(notNumeric, 0);  // a 64-bit read goes on after a text without digits
  EXPECT_EQ(narrow, 300);
  EXPECT_EQ(tiny, static_cast<int8_t>(-0x80));
  EXPECT_EQ(unread, 0);  // written 0, and the reading ends there
  EXPECT_EQ(scanner.GetAvailable(), 4);
}

TEST(ZStringScanner, ReadsDecimalNumbersAndEmptyCapturesAsZero) {
  ZStringScanner scanner("{0}:{1}:{2}:{3}", "2,5::-1e3:abc");
  double a = 9, b = 9, c = 9;
  float d = 9, beyond = 9;
  scanner.GetDouble(a).GetDouble(b).GetDouble(c).GetFloat(d).GetFloat(beyond);
  EXPECT_EQ(a, 2.5);  // a decimal comma reads like a point
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, -1000.0);
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(beyond, 9.0f);
  EXPECT_EQ(scanner.GetCount(), 4);
}

TEST(ZStringScanner, ReadsBackWhatTheFormatterWrote) {
  const ZString format = "{0:02}:{1:02}:{2:02}.{3} {4x;04} {5+.3}";
  ZStringFormatter formatter(format);
  formatter.AppendInt(7).AppendInt(5).AppendInt(0).AppendInt(250).AppendInt(0xBEEF)
      .AppendDouble(-12.625);
  ZStringScanner scanner(format, formatter.GetOutput());
  int32_t h = 0, m = 0, s = 0, ms = 0, hex = 0;
  double gain = 0;
  scanner.GetInt(h).GetInt(m).GetInt(s).GetInt(ms).GetInt(hex).GetDouble(gain);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(ms, 250);
  EXPECT_EQ(hex, 0xBEEF);
  EXPECT_EQ(gain, -12.625);
}

TEST(ZStringScanner, PlaceholderDetailsFollowTheFormatter) {
  // A number that occurs twice keeps the later capture.
  int32_t twice = 0;
  ZStringScanner("{0}-{0}", "1-2").GetInt(twice);
  EXPECT_EQ(twice, 2);
  // Numbers outside the 32 records consume their text and capture nothing.
  ZStringScanner outside("{40}/{0}", "5/6");
  int32_t value = 0;
  outside.GetInt(value);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(outside.GetAvailable(), 1);
}

TEST(ZStringScanner, AnUnclosedPlaceholderThrowsOnlyWhenMatchingReachesIt) {
  const ZException e = Caught([] { ZStringScanner("{0}:{1", "1:2"); });
  EXPECT_EQ(e.GetMessage(), ZString("Formatting string ends inside a placeholder."));
  EXPECT_EQ(e.GetCode(), 0);
  EXPECT_NO_THROW(ZStringScanner("{0}:{1", "1-2"));  // the mismatch stops it first
}

}  // namespace
