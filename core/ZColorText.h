#pragma once
// Colours 0xAARRGGBB in settings documents: eight hexadecimal digits in the order red, green,
// blue, alpha.

#include <cstdint>

#include "core/ZString.h"

// Eight upper-case hexadecimal digits: red, green, blue, alpha.
ZString ColorToHexText(uint32_t color);
// Hexadecimal digits (either case) up to the first other unit; a text of exactly eight units
// gives red, green, blue and alpha, any other length takes the last six digits as red, green
// and blue with alpha 255.
uint32_t ColorFromHexText(const ZString& text);
