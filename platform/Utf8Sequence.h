#pragma once
// The UTF-8 bytes of one code point, written the same way by every layer that turns text into
// bytes (strings, paths, the clipboard).

#include <cstdint>

namespace platform {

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

}  // namespace platform
