#pragma once
// The UTF-8 bytes of one code point and the code points of UTF-16 units, worked out the same way
// by every layer that turns text into bytes (strings, paths, the clipboard).

#include <cstdint>

namespace platform {

// The code point of a high surrogate and the low one after it.
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) noexcept {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Writes the one to four bytes of code point cp (at most 0x10FFFF) through out, an output
// iterator of bytes; returns the iterator past them. Surrogates are encoded as any other code
// point: callers that must not write them replace them first.
template <class Out>
constexpr Out PutUtf8(char32_t cp, Out out) {
  const auto byte = [](char32_t bits) { return static_cast<uint8_t>(bits); };
  if (cp < 0x80) {
    *out++ = byte(cp);
  } else if (cp < 0x800) {
    *out++ = byte(0xC0 | (cp >> 6));
    *out++ = byte(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = byte(0xE0 | (cp >> 12));
    *out++ = byte(0x80 | ((cp >> 6) & 0x3F));
    *out++ = byte(0x80 | (cp & 0x3F));
  } else {
    *out++ = byte(0xF0 | (cp >> 18));
    *out++ = byte(0x80 | ((cp >> 12) & 0x3F));
    *out++ = byte(0x80 | ((cp >> 6) & 0x3F));
    *out++ = byte(0x80 | (cp & 0x3F));
  }
  return out;
}

constexpr bool IsSurrogate(char32_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point of the units from units[i] on, of count in all: a high surrogate followed by a
// low one is one code point (i is left on the low one), any other unit, an unpaired surrogate
// too, is itself.
template <class Units, class Index>
constexpr char32_t NextCodePoint(const Units& units, Index count, Index& i) {
  const char32_t unit = units[i];
  if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
      units[i + 1] <= 0xDFFF) {
    ++i;
    return CombineSurrogates(unit, units[i]);
  }
  return unit;
}

// Writes the UTF-8 of units[from] to units[count - 1] through out, an unpaired surrogate as
// U+FFFD; returns the iterator past them.
template <class Units, class Index, class Out>
constexpr Out PutUtf8OfUnits(const Units& units, Index from, Index count, Out out) {
  for (Index i = from; i < count; ++i) {
    const char32_t cp = NextCodePoint(units, count, i);
    out = PutUtf8(IsSurrogate(cp) ? char32_t{0xFFFD} : cp, out);
  }
  return out;
}

}  // namespace platform
