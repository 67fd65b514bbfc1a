#pragma once
// Character filters: the sets of units that typed-in values and generated names may hold. Each
// filter is a stateless object; the five shared instances are the only ones the system uses, and
// value classes hand out references to them. Letters here are the ASCII letters only: accented
// letters pass nothing but Any.

#include <cstdint>

#include "core/ZString.h"

class ZCharFilter {
 public:
  // Class codes reported by GetClass.
  static constexpr uint8_t kAnyClass = 23;
  static constexpr uint8_t kNumberTextClass = 7;
  static constexpr uint8_t kAlphaNumericClass = 3;
  static constexpr uint8_t kIntegerClass = 2;
  static constexpr uint8_t kDecimalClass = 6;

  ZCharFilter(const ZCharFilter&) = delete;
  ZCharFilter& operator=(const ZCharFilter&) = delete;
  virtual ~ZCharFilter() = default;

  virtual bool IsAllowed(char16_t unit) const = 0;
  virtual void GetClass(uint8_t& code) const = 0;

  // The units of text that pass, in order.
  ZString Filter(const ZString& text) const;

  // Every unit.
  static const ZCharFilter& Any;
  // ',' '-' '.', digits, ASCII letters and the blank: texts that may hold a number with its unit.
  static const ZCharFilter& NumberText;
  // Digits and ASCII letters: names that become document element names.
  static const ZCharFilter& AlphaNumeric;
  // '-' and digits.
  static const ZCharFilter& Integer;
  // ',' '-' '.' and digits.
  static const ZCharFilter& Decimal;

 protected:
  ZCharFilter() = default;
};
