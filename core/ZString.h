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

#include "core/ZByteBuffer.h"
#include "core/ZStringStorage.h"

class ZStringArray;
class ZVariant;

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
  // Releases the old text and refers to zero-terminated 8-bit text without a copy (kind 0); the
  // text must outlive the string and its copies.
  ZString& AssignLiteral(const char* text) noexcept;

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

  // Word operations (ZStringWords.cpp). Both splitters append to `out` without emptying it.
  //
  // The parts between occurrences of `separator`; a separator at the start or right after another
  // gives `filler`, one at the very end gives nothing, and an empty text gives no part.
  void Split(char16_t separator, ZStringArray& out, const ZString& filler) const;
  // The words, runs of units above U+0020; each blank or control unit gives `filler`, except the
  // single one that ends a word.
  void SplitAtWhitespace(ZStringArray& out, const ZString& filler) const;
  // At most maxLength units: blanks dropped, words in camel case, and every word cut to the
  // longest length that fits ("Attack Time" to 8 gives "AttaTime"); when even one unit a word is
  // too long, the initials cut to maxLength.
  ZString Abbreviate(int32_t maxLength) const;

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
  // Releases the old text and takes the value's text form (ZVariant::ToString).
  void AssignNumber(const ZVariant& value);

  // Comparison, search and folding. Case folding touches only 'A' to 'Z'; accent folding is
  // FoldAccent; a byte of 8-bit text is the unit of the same value. Comparisons return 0 when
  // the texts agree over the compared units, else the difference of the first differing folded
  // units (first minus second); they read up to the first text's terminator, which differs from
  // any unit of the second, so a text compares below its extensions.
  //
  // count units from index against other from otherIndex, accent- and case-folded. An index
  // outside its text is clamped to it (past the end compares as the empty text).
  int32_t CompareNoCase(int32_t index, const ZString& other, int32_t otherIndex,
                        int32_t count) const;
  // Whole texts of any form, as a.CompareNoCase(0, b, 0, INT_MAX).
  static int32_t CompareNoCase(const detail::ZTextRef& a, const detail::ZTextRef& b);
  // The same, accent-folded only.
  int32_t CompareNoAccent(int32_t index, const ZString& other, int32_t otherIndex,
                          int32_t count) const;
  // Zero-terminated texts, at most count units (2147483647: the whole texts).
  static int32_t CompareNoAccent8(const char* a, const char* b, int32_t count);
  static int32_t CompareNoAccent8to16(const char* a, const char16_t* b, int32_t count);
  static int32_t CompareNoAccent16to8(const char16_t* a, const char* b, int32_t count);
  static int32_t CompareNoAccent16(const char16_t* a, const char16_t* b, int32_t count);
  // Folded order: accents and ASCII case ignored.
  static int32_t CompareFolded8(const char* a, const char* b, int32_t count);
  static int32_t CompareFolded8to16(const char* a, const char16_t* b, int32_t count);
  static int32_t CompareFolded16to8(const char16_t* a, const char* b, int32_t count);
  static int32_t CompareFolded16(const char16_t* a, const char16_t* b, int32_t count);
  // Natural order: the folded order, with runs of '+', '-' and digits at the start of a text,
  // after a space or control unit, or after another run compared by value, so that "Preset 9"
  // sorts before "Preset 10". Negative, 0 or positive.
  static int32_t CompareNatural8(const char* a, const char* b, int32_t count);
  static int32_t CompareNatural8to16(const char* a, const char16_t* b, int32_t count);
  static int32_t CompareNatural16to8(const char16_t* a, const char* b, int32_t count);
  static int32_t CompareNatural16(const char16_t* a, const char16_t* b, int32_t count);
  // The natural order of two whole texts, whatever their storage kinds (the file lists' order).
  static int32_t CompareNaturalStrings(const ZString& a, const ZString& b);

  // The first index at or after start where pattern occurs, ignoring ASCII case; -1 when none.
  // An empty pattern is found at start.
  int32_t FindNoCase(const ZString& pattern, int32_t start) const;
  // How closely an entry text a matches a typed text b (larger is closer): when either contains
  // the other (ASCII case ignored; every hit counts, overlapping ones too), 1000 per matched unit
  // less both lengths; otherwise the sum over a's words (runs of ASCII letters and digits) of
  // LongestWordMatch.
  static int32_t SimilarityScore(const ZString& a, const ZString& b);
  // The longest run of leading units of a's word (count units from start) that b holds
  // anywhere, ASCII letters compared without case.
  static int32_t LongestWordMatch(const ZString& a, int32_t start, int32_t count, const ZString& b);
  // The last index at or before from where pattern occurs, ignoring ASCII case; -1 when none.
  int32_t FindLastNoCase(const ZString& pattern, int32_t from) const;

  // In-place changes (each makes the text the string's own first).
  void MakeLower();
  void FoldAccents();
  // Replaces each occurrence of the character, in either ASCII case, by text; returns how many.
  int32_t ReplaceCharacter(char16_t character, const ZString& text);
  // Remove units up to U+0020 (blank and every control unit) at the start, at the end, or
  // everywhere.
  void TrimLeft();
  void TrimRight();
  void RemoveWhitespace();
  // Removes U+0001..U+0008 and U+000B..U+001F: keeps U+0000, tab and line feed (so carriage
  // returns go).
  void RemoveControlChars();
  // Keeps only the ASCII letters and digits, in order (a text fit for an XML name).
  void KeepAlphanumeric();

  // The 8-bit form, a zero byte behind it when asked. A constant text is attached without a
  // copy (valid while the constant is); other texts give an owned block in which a unit from 256
  // up is accent-folded and cut to its low 8 bits.
  ZByteBuffer ToBytes(bool withZero) const;
  // The same bytes, always in an owned block.
  ZByteBuffer ToBytesCopy(bool withZero) const;
  // The UTF-16 form: the string's own units, attached without a copy (valid while the string
  // lives unchanged and unmoved), or for a constant an owned block of the widened units.
  ZByteBuffer ToUtf16Bytes(bool withTerminator) const;

  // Shows the text in the modal warning box.
  void ShowWarningBox() const;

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
// parse(text) with every ',' of the text read as '.': a text with a comma is parsed from a copy
// with the commas replaced, so the text itself stays as it is.
template <class Text, class Parse>
double ParseWithDecimalPoint(const Text& text, Parse parse) {
  const ZTextRef units = text.Ref();
  for (int32_t i = 0; i < units.len; ++i) {
    if (units[i] == u',') {
      Text copy(text);
      copy.ReplaceChar(u',', u'.');
      return parse(copy.Ref());
    }
  }
  return parse(units);
}
// Rounded to the nearest int32, ties to even; -2147483648 outside the int32 range.
int32_t RoundToInt32(double value) noexcept;
// FromInteger for a magnitude that may exceed int64.
ZString FormatInteger(uint64_t magnitude, bool negative, int radix, int width, char16_t pad);
}  // namespace detail

// "first - second"; no second separator when first already ends in "- ", and just the other text
// when either is empty.
ZString JoinWithDash(const ZString& first, const ZString& second);

// Readable output in test failure messages (UTF-8).
void PrintTo(const ZString& text, std::ostream* os);
