#pragma once
// The placeholder syntax that ZStringFormatter writes and ZStringScanner reads back:
// "{n" then any of "x" (hexadecimal), "+" (explicit sign), " w" / "0w" (pad and width), ".p"
// (decimals), other characters skipped, then "}".

#include <cstdint>

#include "core/ZStringStorage.h"

namespace detail {

inline constexpr uint8_t kPlaceholderHexadecimal = 1;
inline constexpr uint8_t kPlaceholderExplicitSign = 2;

// What the text between a placeholder's number and its "}" sets. A number that occurs twice
// reads its second settings over the first, so later settings override or add to earlier ones.
struct ZPlaceholderSettings {
  uint8_t flags = 0;
  uint8_t width = 0;
  char pad = ' ';
  uint8_t precision = 4;
};

// The placeholder number from at most three units at format[i] (an optional '-' and digits; 0 when
// none); advances i.
int32_t ReadPlaceholderNumber(const ZTextRef& format, int32_t& i);

// Reads the settings from format[i] through its "}" into `settings`; returns the index behind
// the "}". Throws the formatter's unterminated-placeholder ZException (code 0) when
// the text (its length or its first zero unit) ends first.
int32_t ReadPlaceholderSettings(const ZTextRef& format, int32_t i, ZPlaceholderSettings& settings);

}  // namespace detail
