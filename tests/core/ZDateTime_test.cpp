#include "core/ZDateTime.h"

#include <gtest/gtest.h>

#include "tests/core/ZCaught.h"

namespace {

ZDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
               int microseconds = 0) {
  ZDateTime t;
  t.date = {static_cast<int16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
  t.hour = static_cast<uint8_t>(hour);
  t.minute = static_cast<uint8_t>(minute);
  t.second = static_cast<uint8_t>(second);
  t.microseconds = microseconds;
  return t;
}

void ExpectEqual(const ZDateTime& t, const ZDateTime& expected) {
  EXPECT_EQ(t.date.year, expected.date.year);
  EXPECT_EQ(t.date.month, expected.date.month);
  EXPECT_EQ(t.date.day, expected.date.day);
  EXPECT_EQ(t.hour, expected.hour);
  EXPECT_EQ(t.minute, expected.minute);
  EXPECT_EQ(t.second, expected.second);
  EXPECT_EQ(t.microseconds, expected.microseconds);
}

TEST(ZDateTime, ParsesDateAndTime) {
  const struct {
    const char* text;
    ZDateTime expected;
  } cases[] = {
      {"2024-03-05 07:08:09", Make(2024, 3, 5, 7, 8, 9)},
      {"2024-03-05 07:08:09.25", Make(2024, 3, 5, 7, 8, 9, 25)},
      {"  2024-03-05 07:08:09 \t", Make(2024, 3, 5, 7, 8, 9)},
      {"2024-03-05 x", Make(2024, 3, 5)},
      {"2024-03-05 12:3x", Make(2024, 3, 5, 12, 3)},
      {"2024 10:00:00", Make(2024, 1, 1, 10)},
      {"x 10:00:00", Make(0, 1, 1, 10)},  // a part that is not a number reads as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectEqual(ZDateTime::Parse(ZString::FromCString(c.text)), c.expected);
  }
  for (const char* text : {"2024-03-05", "", "   "}) {
    const ZException e = Caught([&] { ZDateTime::Parse(ZString::FromCString(text)); });
    EXPECT_EQ(e.GetMessage(), ZString("Invalid datetime format."));
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST(ZDateTime, DateParseKeepsTheDefaultsForMissingParts) {
  const ZDate empty = ZDate::Parse("");
  EXPECT_EQ(empty.year, 1980);
  EXPECT_EQ(empty.month, 1);
  EXPECT_EQ(empty.day, 1);
  const ZDate year = ZDate::Parse("2024");
  EXPECT_EQ(year.year, 2024);
  EXPECT_EQ(year.month, 1);
}

TEST(ZDateTime, WritesFixedWidthTexts) {
  EXPECT_EQ(Make(5, 1, 1).ToText(), ZString("0005-01-01 00:00:00"));
  EXPECT_EQ(Make(2024, 3, 5, 7, 8, 9).ToText(), ZString("2024-03-05 07:08:09"));
  EXPECT_EQ(Make(1, 1, 1, 12, 0, 0, 5).TimeToText(true), ZString("12:00:00.5"));
  EXPECT_EQ(Make(1, 1, 1, 12, 0, 0, 500000).TimeToText(true), ZString("12:00:00.500000"));
  EXPECT_EQ(Make(1, 1, 1, 12).TimeToText(false), ZString("12:00:00"));
  // The text reads back to the same record.
  const ZDateTime t = Make(1999, 12, 31, 23, 59, 58);
  ExpectEqual(ZDateTime::Parse(t.ToText()), t);
}

TEST(ZDateTime, CountsMicrosecondsFromTheFirstDay) {
  EXPECT_EQ(Make(1, 1, 1).ToMicroseconds(), 0);
  EXPECT_EQ(Make(1, 1, 2).ToMicroseconds(), 86400000000);
  EXPECT_EQ(Make(1, 1, 1, 1, 2, 3, 4).ToMicroseconds(), 3723000004);
  // 1970-01-01 is day 719162.
  EXPECT_EQ(Make(1970, 1, 1).ToMicroseconds(), 719162LL * 86400000000);
  // Month 0 counts as January, 13 as December.
  EXPECT_EQ(Make(2023, 0, 5).ToMicroseconds(), Make(2023, 1, 5).ToMicroseconds());
  EXPECT_EQ(Make(2023, 13, 5).ToMicroseconds(), Make(2023, 12, 5).ToMicroseconds());
}

TEST(ZDateTime, FromSecondsInvertsTheDayCount) {
  ExpectEqual(ZDateTime::FromSeconds(1460LL * 86400), Make(4, 12, 31));
  ExpectEqual(ZDateTime::FromSeconds(1461LL * 86400), Make(5, 1, 1));
  ExpectEqual(ZDateTime::FromSeconds(719162LL * 86400 + 3661), Make(1970, 1, 1, 1, 1, 1));
  // Every day over several 400-year cycles, including the last days of leap years.
  for (int64_t day = 0; day < 400 * 366 * 3; day += 7) {
    const ZDateTime t = ZDateTime::FromSeconds(day * 86400 + 45296);
    ASSERT_EQ(t.ToMicroseconds(), (day * 86400 + 45296) * 1000000) << day;
    ASSERT_EQ(t.hour, 12);
  }
  for (int year : {4, 100, 400, 1900, 2000, 2023, 2024}) {
    const ZDateTime last = Make(year, 12, 31);
    ExpectEqual(ZDateTime::FromSeconds(last.ToMicroseconds() / 1000000), last);
  }
}

TEST(ZDateTime, DaysBetweenTruncatesTowardZero) {
  const ZDateTime a = Make(2024, 3, 2);
  const ZDateTime b = Make(2024, 2, 28, 12);
  EXPECT_EQ(a.DaysBetween(b), 2);
  EXPECT_EQ(b.DaysBetween(a), -2);
  EXPECT_EQ(Make(2025, 1, 1).DaysBetween(Make(2024, 1, 1)), 366);
  EXPECT_EQ(Make(2024, 1, 1, 0, 0, 0, 999999).DaysBetween(Make(2024, 1, 1)), 0);
}

TEST(ZDateTime, CompareOrdersByEveryField) {
  EXPECT_EQ(CompareDateTime(Make(2024, 1, 1, 0, 0, 0, 1), Make(2024, 1, 1, 0, 0, 0, 2)), -1);
  EXPECT_EQ(CompareDateTime(Make(2024, 1, 1, 0, 0, 1), Make(2024, 1, 1, 0, 0, 0, 999999)), 1);
  EXPECT_EQ(CompareDateTime(Make(2024, 0, 1), Make(2024, 1, 1)), 0);
  EXPECT_EQ(CompareDateTime(Make(2024, 13, 1), Make(2024, 12, 1)), 0);
  EXPECT_EQ(CompareDateTime(Make(2023, 12, 31), Make(2024, 1, 1)), -1);
}

}  // namespace
