#pragma once
// Colours 0xAARRGGBB from 8-bit hue, saturation and value, all in integer arithmetic.

#include <cstdint>

// Red, green and blue of (hue, saturation, value), alpha 255. Inline: bitmap loops call it
// for every pixel.
inline uint32_t ColorFromHSV(uint8_t hue, uint8_t saturation, uint8_t value) {
  const uint32_t s = saturation;
  const uint32_t v = value;
  const uint32_t t = uint32_t{hue} * 6;
  const uint32_t f = t & 255;
  // The channels of each sector are picked from a table rather than branched to: the hues of a
  // picture defeat prediction. Saturation 0 makes p, q and u equal to v.
  const uint32_t levels[4] = {v, ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8,
                              ((255 - s) * (v + 1)) >> 8,
                              ((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8};
  // Per sector, the levels (0 v, 1 q, 2 p, 3 u) of red, green and blue.
  static constexpr uint8_t kPick[6][3] = {{0, 3, 2}, {1, 0, 2}, {2, 0, 3},
                                          {2, 1, 0}, {3, 2, 0}, {0, 2, 1}};
  const uint8_t* pick = kPick[t >> 8];
  return 0xFF000000u | (levels[pick[0]] << 16) | (levels[pick[1]] << 8) | levels[pick[2]];
}
// The colour of list entry index: hue (max(index, 0) * 47) exclusive-or 255, so that
// neighbouring entries differ clearly.
uint32_t ColorFromIndex(int32_t index, uint8_t saturation, uint8_t value);
