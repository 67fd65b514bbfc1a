#pragma once
// The framework's Base64: RFC 4648 with '-' in place of '/' for value 63, so texts stay free of
// '/'. Bytes inside texts are written as "$" followed by this Base64; ZStream::ReadAllAsBase64 and
// ZStream::WriteEncodedText carry whole streams to and from that form.

#include <cstdint>

inline constexpr char kZBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

// Writes 4 characters for each 3 bytes to out ("==" or "=" pads a final group of 1 or 2 bytes; no
// line breaks, no terminator) and returns their number.
int32_t EncodeBase64Block(const uint8_t* bytes, int32_t count, char* out) noexcept;

namespace detail {

// Decodes n units of Base64 into out, which has room for ((n + 3) / 4) * 3 bytes, and returns the
// number of bytes. A line feed is skipped; '=' ends the text; any other character outside the
// alphabet stops decoding and drops the incomplete group. A final group of 2 or 3 characters gives
// 1 or 2 bytes.
template <class Text>
int64_t DecodeBase64(const Text& units, int64_t n, uint8_t* out) noexcept;

// Value of a Base64 character, kBase64Skip, kBase64End or kBase64Invalid.
inline constexpr int8_t kBase64Skip = -1;
inline constexpr int8_t kBase64End = -2;
inline constexpr int8_t kBase64Invalid = -3;
int8_t Base64Value(char16_t unit) noexcept;

template <class Text>
int64_t DecodeBase64(const Text& units, int64_t n, uint8_t* out) noexcept {
  uint8_t* const start = out;
  uint32_t group = 0;
  int32_t digits = 0;
  for (int64_t i = 0; i < n; ++i) {
    const int8_t value = Base64Value(units[i]);
    if (value == kBase64Skip) continue;
    if (value == kBase64Invalid) return out - start;  // the damaged group is dropped
    if (value == kBase64End) break;
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++digits == 4) {
      *out++ = static_cast<uint8_t>(group >> 16);
      *out++ = static_cast<uint8_t>(group >> 8);
      *out++ = static_cast<uint8_t>(group);
      group = 0;
      digits = 0;
    }
  }
  if (digits == 2) {
    *out++ = static_cast<uint8_t>(group >> 4);
  } else if (digits == 3) {
    *out++ = static_cast<uint8_t>(group >> 10);
    *out++ = static_cast<uint8_t>(group >> 2);
  }
  return out - start;
}

}  // namespace detail
