#pragma once
// Clipping of integer line segments to a rectangle before the software drawer rasterises
// them: an outcode clipper done in one fixed pass, x first, then y.

#include <cstdint>

// Inclusive on all sides; empty when x2 < x1 or y2 < y1.
struct ZClipRect {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

struct ZClipPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// True when some part of the segment lies in the rectangle; a and b are then the clipped
// endpoints, a having the smaller or equal x. False otherwise (the points may have been
// swapped or partly moved). Intersections multiply before they divide, wide enough not to
// overflow, so they are exact up to the final truncation toward zero for any int32 coordinates.
bool ClipLineToRect(const ZClipRect& rect, ZClipPoint& a, ZClipPoint& b);
