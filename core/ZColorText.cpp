#include "core/ZColorText.h"

#include <cstdio>

ZString ColorToHexText(uint32_t color) {
  char text[9];
  std::snprintf(text, sizeof(text), "%02X%02X%02X%02X", (color >> 16) & 0xFF, (color >> 8) & 0xFF,
                color & 0xFF, color >> 24);
  return ZString::FromCString(text);
}

uint32_t ColorFromHexText(const ZString& text) {
  uint32_t digits = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text[i];
    uint32_t nibble = 0;
    if (unit >= u'0' && unit <= u'9')
      nibble = unit - u'0';
    else if (unit >= u'a' && unit <= u'f')
      nibble = unit - u'a' + 10;
    else if (unit >= u'A' && unit <= u'F')
      nibble = unit - u'A' + 10;
    else
      break;
    digits = (digits << 4) | nibble;
  }
  if (text.Length() == 8) return (digits >> 8) | (digits << 24);
  return 0xFF000000u | (digits & 0x00FFFFFFu);
}
