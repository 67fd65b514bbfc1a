#pragma once

// ZEnvelopeTypeIcons: the 48 x 48 coverage icon of each of the 13 segment types (the point menu's
// curvature chooser), drawn from the types' formulas once per scale and kept for the process.
//
// Threads: [main thread] everything.

#include <cstdint>

class ZAlphaMask;

class ZEnvelopeTypeIcons {
 public:
  static constexpr int32_t kSize = 48;

  // The icon of type (0 to 12) at a whole scale (1 for 48 x 48, 2 for 96 x 96, ...), drawn on
  // first use. Throws ZException for a type or scale out of range.
  static const ZAlphaMask& Get(int32_t type, int32_t scale);
  // Draws the icon of type into mask, sized kSize x scale.
  static void Draw(ZAlphaMask& mask, int32_t type, int32_t scale);
};
