#pragma once

// ZScrollBarTarget: what a style asks of a scroll bar. The style knows the arrow and minimum
// thumb lengths of its scroll-bar elements; the bar does the arithmetic with them.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZGeometry.h"

struct ZInputEvent;

class ZScrollBarTarget {
 public:
  // Left button down and up and pointer moves, with the arrow length along the bar.
  virtual void HandleStyleMouse(int32_t arrowLength, const ZInputEvent& event) = 0;
  // The cursor kind for a point in control pixels.
  virtual int32_t GetStyleCursor(int32_t arrowLength, ZPoint point) const = 0;
  // Lays out the thumb before painting.
  virtual void UpdateThumb(int32_t arrowLength, int32_t minimumThumbLength) = 0;

 protected:
  ~ZScrollBarTarget() = default;
};
