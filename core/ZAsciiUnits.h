#pragma once
// Tests and case mapping of the ASCII range of UTF-16 units, for the text code that deliberately
// ignores every other script.

namespace detail {

constexpr bool IsAsciiDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }
constexpr bool IsAsciiLetter(char16_t unit) noexcept {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}
constexpr bool IsAsciiWordUnit(char16_t unit) noexcept {
  return IsAsciiDigit(unit) || IsAsciiLetter(unit);
}
// The lower-case form of an ASCII capital; every other unit comes back unchanged.
constexpr char16_t LowerAscii(char16_t unit) noexcept {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

}  // namespace detail
