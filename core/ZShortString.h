#pragma once
// ZShortString: the 56-byte form of ZString for records that exist in large numbers (values,
// document keys): up to 23 units inline, else a constant or a shared block.

#include "core/ZStringForm.h"

class ZShortString : public detail::ZStringForm<23> {
 public:
  using ZStringForm::ZStringForm;

  // Makes the text private and able to hold n units (n >= Length()), keeping its units: inline
  // while n fits, else a heap block of its own; an unshared block grows in place.
  void Reserve(int32_t n);
  // Appends the other text, room made by Reserve; 8-bit text is widened unit by unit.
  void Append(const ZString& text);
  // Replaces every unit `from` by `to` in a private copy of the text; returns how many.
  int32_t ReplaceChar(char16_t from, char16_t to);

  // The leading decimal floating-point number (white space, sign, digits, '.', fraction,
  // exponent); a ',' reads as '.', no number gives 0. Locale-independent.
  double GetDouble() const;

  // The same texts as ZString::FromInteger and ZString::FromDouble, in the short form.
  static ZShortString FromInteger(int64_t value, int8_t radix, int32_t width, char16_t pad);
  static ZShortString FromDouble(double value, int32_t digits);
};

static_assert(sizeof(ZShortString) == 56);
