#pragma once
// ZString: the framework's one text type, UTF-16 in a 128-byte object.
//
// Program constants are taken as they stand (kind 0, no copy), texts of up to 59 units live inline
// (kind 1, no allocation) and longer texts live in a reference-counted heap block that copies
// share (kind 2). Every change first makes the text the string's own ("unsharing"), so a shared
// block is never written. 8-bit text is Latin-1: each byte is the UTF-16 unit of the same value.
//
// A ZString is used by one thread at a time; strings on different threads may share a block.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/ZStringStorage.h"

class ZString : public detail::ZStringStorage<59> {
 public:
  // The empty string: kind 0, length 0.
  ZString() noexcept = default;

  // A program constant, taken without a copy; it must outlive every copy of the string. Only
  // ASCII and Latin-1 bytes read as intended: write other texts as u"" literals.
  template <std::size_t N>
  ZString(const char (&literal)[N]) noexcept {  // NOLINT: literals convert implicitly
    len_ = BoundedLength(literal, N);
    if (len_ > 0) bytes_ = literal;
  }
  // A writable buffer is not a constant: copy it with FromCString.
  template <std::size_t N>
  ZString(char (&)[N]) = delete;

  // Copies of UTF-16 text: zero-terminated, or `count` units.
  ZString(const char16_t* text);  // NOLINT: u"" literals convert implicitly
  ZString(const char16_t* units, int32_t count);

  ZString(const ZString& other);
  // A copy of the text of any string form (ZShortString, ZCompactString), by the copy rules.
  explicit ZString(const detail::ZTextRef& text) { CopyFrom(text); }
  ZString(ZString&& other) noexcept;
  ZString& operator=(const ZString& other);
  ZString& operator=(ZString&& other) noexcept;
  ~ZString() = default;

  // Kind 0 over `length` bytes that belong to the caller, are followed by a zero byte and outlive
  // every copy of the string (constants, interned texts).
  static ZString Constant(const char* bytes, int32_t length) noexcept;
  // Copies of zero-terminated Latin-1 text (null gives the empty string) and of UTF-8 text
  // (ill-formed sequences become U+FFFD).
  static ZString FromCString(const char* text);
  static ZString FromUtf8(std::string_view text);

  // Releases the old text and stores a copy of zero-terminated Latin-1 text.
  void AssignCString(const char* text);

  // Unit `index`, 0 to Length() (Length() reads the terminating zero).
  char16_t At(int32_t index) const noexcept { return Ref()[index]; }
  char16_t operator[](int32_t index) const noexcept { return Ref()[index]; }
  // The bytes of a kind-0 string, else null.
  const char* Bytes() const noexcept { return kind_ == kKindConstant ? bytes_ : nullptr; }
  // The units of a kind-1 or kind-2 string (zero-terminated), else null.
  const char16_t* Units() const noexcept { return kind_ == kKindConstant ? nullptr : OwnUnits(); }
  // UTF-8 form for platform calls; unpaired surrogates become U+FFFD.
  std::string ToUtf8() const;

  // Makes the string writable with room for at least n units. A string written in place keeps its
  // whole text; a string that has to be copied keeps only its first min(n, Length()) units.
  void Reserve(int32_t n);
  // Gives a constant or shared text storage of the string's own (inline when it fits).
  void MakeUnique() { Reserve(len_); }

  // Appends the other text (which may be this string itself).
  void Append(const ZString& other);
  void Append(char16_t unit);
  // Removes up to `count` units at `index`; out-of-range parts are clipped, index < 0 does nothing.
  void Erase(int32_t index, int32_t count);
  // `count` units from `start`, clipped to the text; the whole text shares as a copy does.
  ZString Mid(int32_t start, int32_t count) const;
  // Replaces `count` units at `index` (>= 0) by `text`.
  void ReplaceAt(int32_t index, int32_t count, const ZString& text);
  // Replaces every unit `from` by `to`; returns how many were replaced.
  int32_t ReplaceChar(char16_t from, char16_t to);

  // Number texts: a decimal point is always written, a decimal comma is read like a point, and
  // the user's locale plays no part.
  //
  // The number the text spells, read as the C library reads doubles (leading white space, sign,
  // decimal or hexadecimal digits, exponent, inf, nan); text after it is ignored, no number is 0.
  double ToNumber() const;
  // decimals 0: rounded to the nearest int32, ties to even (outside int32: -2147483648);
  // 1 to 9: fixed notation with that many decimals, magnitudes below 1e-6 written as 0;
  // 10 and more: that many significant digits in the shorter of fixed and exponent notation.
  static ZString FromDouble(double value, int8_t decimals);
  // Digits "0123456789ABCDEF" in `radix` (2 to 16), padded on the left with `pad` up to `width`
  // digits; a minus sign stands in front of the padding.
  static ZString FromInteger(int64_t value, int8_t radix, int8_t width, char16_t pad);

  // Same units, whatever the storage kinds.
  friend bool operator==(const ZString& a, const ZString& b) noexcept;

 private:
  // Moves the other string's text here (this string holds nothing yet); other is left empty.
  void TakeFrom(ZString& other) noexcept;

  static constexpr int32_t BoundedLength(const char* text, std::size_t bound) noexcept {
    int32_t n = 0;
    while (static_cast<std::size_t>(n) + 1 < bound && text[n] != 0) ++n;
    return n;
  }
};

static_assert(sizeof(ZString) == 128);

// The value of one hexadecimal digit; any other unit throws ZException "Invalid character to be
// converted to a number." (code 0).
uint8_t HexDigitValue(char16_t unit);

namespace detail {
// |value| as unsigned, the most negative value included.
inline uint64_t Magnitude(int64_t value) noexcept {
  return value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}
// FromInteger for a magnitude that may exceed int64.
ZString FormatInteger(uint64_t magnitude, bool negative, int radix, int width, char16_t pad);
}  // namespace detail

// "first - second"; no second separator when first already ends in "- ", and just the other text
// when either is empty.
ZString JoinWithDash(const ZString& first, const ZString& second);

// Readable output in test failure messages (UTF-8).
void PrintTo(const ZString& text, std::ostream* os);
