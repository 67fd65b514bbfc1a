#include "core/ZDateTime.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "core/ZStringScanner.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr int32_t kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

bool IsLeapYear(int64_t year) {
  return year >= 1 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Day number of a date, 0 for 0001-01-01; divisions truncate toward zero.
int64_t DayNumber(const ZDate& date) {
  int month = date.month > 12 ? 12 : date.month;
  if (month < 1) month = 1;
  const int64_t y = date.year;
  return y * 365 + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 +
         kDaysBefore[IsLeapYear(y)][month - 1] + date.day - 366;
}

int64_t SecondsOfDay(const ZDateTime& t) {
  return int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
}

int64_t FloorDivide(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The scanner reads 8-bit fields as signed bytes; the record keeps them unsigned.
uint8_t Unsigned(int8_t value) { return static_cast<uint8_t>(value); }

bool IsSpace(char16_t unit) { return unit <= 32; }

}  // namespace

ZString ZDate::ToText() const {
  return ZStringFormatter("{0:04}-{1:02}-{2:02}")
      .AppendInt(year)
      .AppendInt(month)
      .AppendInt(day)
      .GetOutput();
}

ZDate ZDate::Parse(const ZString& text) {
  ZDate date;
  int8_t month = static_cast<int8_t>(date.month);
  int8_t day = static_cast<int8_t>(date.day);
  ZStringScanner("{0:04}-{1:02}-{2:02}", text).GetInt16(date.year).GetInt8(month).GetInt8(day);
  date.month = Unsigned(month);
  date.day = Unsigned(day);
  return date;
}

ZString ZDateTime::TimeToText(bool withFraction) const {
  ZStringFormatter formatter(withFraction ? ZString("{0:02}:{1:02}:{2:02}.{3}")
                                          : ZString("{0:02}:{1:02}:{2:02}"));
  formatter.AppendInt(hour).AppendInt(minute).AppendInt(second);
  if (withFraction) formatter.AppendInt(microseconds);
  return formatter.GetOutput();
}

void ZDateTime::ParseTime(const ZString& text) {
  int8_t h = 0, m = 0, s = 0;
  microseconds = 0;
  ZStringScanner("{0:02}:{1:02}:{2:02}.{3}", text)
      .GetInt8(h)
      .GetInt8(m)
      .GetInt8(s)
      .GetInt(microseconds);
  hour = Unsigned(h);
  minute = Unsigned(m);
  second = Unsigned(s);
}

ZString ZDateTime::ToText() const {
  ZString text = date.ToText();
  text.Append(u' ');
  text.Append(TimeToText(false));
  return text;
}

ZDateTime ZDateTime::Parse(const ZString& text) {
  int32_t first = 0;
  int32_t end = text.Length();
  while (first < end && IsSpace(text[first])) ++first;
  while (end > first && IsSpace(text[end - 1])) --end;
  int32_t blank = first;
  while (blank < end && text[blank] != u' ') ++blank;
  if (blank >= end) throw ZException(ZString(), "Invalid datetime format.", ZException::kGeneral);
  ZDateTime result;
  result.date = ZDate::Parse(text.Mid(first, blank - first));
  result.ParseTime(text.Mid(blank + 1, end - blank - 1));
  return result;
}

int64_t ZDateTime::ToMicroseconds() const {
  return (DayNumber(date) * kSecondsPerDay + SecondsOfDay(*this)) * kMicrosecondsPerSecond +
         microseconds;
}

ZDateTime ZDateTime::FromSeconds(int64_t seconds) {
  int64_t day = FloorDivide(seconds, kSecondsPerDay);
  const int64_t ofDay = seconds - day * kSecondsPerDay;
  ZDateTime result;
  result.hour = static_cast<uint8_t>(ofDay / 3600);
  result.minute = static_cast<uint8_t>(ofDay / 60 % 60);
  result.second = static_cast<uint8_t>(ofDay % 60);
  // Cycles of 400, 100, 4 and 1 years; the last year of each cycle may be a leap year, which is
  // why the inner counts stop at 3.
  const int64_t cycles400 = FloorDivide(day, 146097);
  day -= cycles400 * 146097;
  const int64_t cycles100 = std::min<int64_t>(day / 36524, 3);
  day -= cycles100 * 36524;
  const int64_t cycles4 = day / 1461;
  day -= cycles4 * 1461;
  const int64_t years = std::min<int64_t>(day / 365, 3);
  day -= years * 365;
  const int64_t year = 1 + 400 * cycles400 + 100 * cycles100 + 4 * cycles4 + years;
  const int32_t* before = kDaysBefore[IsLeapYear(year)];
  int month = 1;
  while (month < 12 && before[month] <= day) ++month;
  result.date.year = static_cast<int16_t>(year);
  result.date.month = static_cast<uint8_t>(month);
  result.date.day = static_cast<uint8_t>(day - before[month - 1] + 1);
  return result;
}

int32_t ZDateTime::DaysBetween(const ZDateTime& other) const {
  const int64_t self = DayNumber(date) * kSecondsPerDay + SecondsOfDay(*this);
  const int64_t that = DayNumber(other.date) * kSecondsPerDay + SecondsOfDay(other);
  return static_cast<int32_t>((self - that) / kSecondsPerDay);
}

int CompareDateTime(const ZDateTime& a, const ZDateTime& b) {
  const int64_t x = a.ToMicroseconds();
  const int64_t y = b.ToMicroseconds();
  return x < y ? -1 : x > y ? 1 : 0;
}
