#pragma once

// A calendar moment in the proleptic Gregorian calendar, without a time zone (a record holds
// whatever local or universal time its producer put in). Texts have the fixed, locale-free form
// YYYY-MM-DD HH:MM:SS; counts run from 0001-01-01 00:00:00. No operation checks the ranges of
// the fields; the counts say what values outside them do.

#include <cstdint>

#include "core/ZString.h"

struct ZDate {
  int16_t year = 1980;
  uint8_t month = 1;  // 1 to 12
  uint8_t day = 1;    // 1 to 31

  // "{0:04}-{1:02}-{2:02}".
  ZString ToText() const;
  // Reads YYYY-MM-DD leniently from 1980-01-01: the parts the text does not supply keep it.
  static ZDate Parse(const ZString& text);
};

struct ZDateTime {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  int32_t microseconds = 0;
  ZDate date;

  // "HH:MM:SS", with fraction "HH:MM:SS.u" where u is the microseconds as a plain integer
  // (5 gives "12:00:00.5").
  ZString TimeToText(bool withFraction) const;
  // Reads HH:MM:SS.u leniently: the time fields start at 0 and keep what the text supplies.
  void ParseTime(const ZString& text);
  // The date text, one blank and the time text without fraction.
  ZString ToText() const;
  // Date, one blank, time; units up to U+0020 at both ends are ignored. Throws ZException
  // "Invalid datetime format." (code 0) when no blank separates the two.
  static ZDateTime Parse(const ZString& text);

  // Microseconds since 0001-01-01 00:00:00. A month above 12 counts as December, below 1 as
  // January.
  int64_t ToMicroseconds() const;
  // The moment `seconds` after 0001-01-01 00:00:00; microseconds 0.
  static ZDateTime FromSeconds(int64_t seconds);
  // Whole days from other to this, microseconds ignored, truncated toward zero.
  int32_t DaysBetween(const ZDateTime& other) const;
};

// -1 when a is earlier than b, 1 when later, 0 when equal.
int CompareDateTime(const ZDateTime& a, const ZDateTime& b);
