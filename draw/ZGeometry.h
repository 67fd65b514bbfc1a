#pragma once
// Rectangles, sizes and points of the drawing code and the GUI, in pixels.

#include <cstdint>

#include "platform/NativeRect.h"

// Both corners inclusive; empty when x2 < x1 or y2 < y1. The canonical empty rectangle is
// (0, 0, -1, -1). The same type as the window layer's rectangles.
using ZRect = platform::NativeRect;

struct ZSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const ZSize&) const = default;
};

struct ZPoint {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const ZPoint&) const = default;
};

// The double forms, in pixel units with pixel (i, j) at the integral point (i, j).
struct ZDoublePoint {
  double x = 0.0;
  double y = 0.0;

  bool operator==(const ZDoublePoint&) const = default;
};

struct ZDoubleRect {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = -1.0;
  double y2 = -1.0;

  // Clips the segment p1-p2 to the rectangle in place; true when a part of it lies inside.
  // Orders the points so that p1.x <= p2.x and may move them also when it answers false. A
  // rectangle without inner area (a side within 1e-10 of the other) holds nothing.
  bool ClipSegment(ZDoublePoint& p1, ZDoublePoint& p2) const noexcept;

  bool operator==(const ZDoubleRect&) const = default;
};
