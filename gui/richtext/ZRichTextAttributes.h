#pragma once
// The value forms of rich-text attributes: names compared without regard to case, numbers read
// up to the first character that does not belong to them, never an error of their own.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/ZString.h"
#include "io/ZXMLItem.h"

namespace ZRichTextAttributes {

// The attribute's name equals name (case and accents ignored).
bool Is(const ZXMLAttributeNode& node, const char* name);
ZString Text(const ZXMLAttributeNode& node);

// Optional '-', decimal digits; the value as far as it fits in 64 bits (callers keep the bits
// they need).
int64_t Decimal(const ZString& text);
// A length: decimal, refused with ZException beyond ZRichTextSize::kMaxValue either way.
int32_t Length(const ZString& text);
// Optional '-', hexadecimal digits; the last two digits count.
uint8_t Hex8(const ZString& text);
// Six digits RRGGBB (opaque) or eight RRGGBBAA.
uint32_t Color(const ZString& text);
// The name's index, fallback when empty or unknown.
int32_t Name(std::span<const std::string_view> names, const ZString& text, int32_t fallback);

}  // namespace ZRichTextAttributes
