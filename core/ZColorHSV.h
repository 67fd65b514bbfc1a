#pragma once
// Colours 0xAARRGGBB from 8-bit hue, saturation and value, all in integer arithmetic.

#include <cstdint>

// Red, green and blue of (hue, saturation, value), alpha 255.
uint32_t ColorFromHSV(uint8_t hue, uint8_t saturation, uint8_t value);
// The colour of list entry index: hue (max(index, 0) * 47) exclusive-or 255, so that
// neighbouring entries differ clearly.
uint32_t ColorFromIndex(int32_t index, uint8_t saturation, uint8_t value);
