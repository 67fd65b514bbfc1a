#pragma once

// ZGraphAxisMarker: a value mark the user drags along one axis of a graph editor, a vertical
// line on the x axis (ZGraphMarkerX) or a horizontal one on the y axis (ZGraphMarkerY). The
// bound value maps to a normalised position through ValueToAxis and back through AxisToValue,
// which concrete marks override (a logarithmic frequency, a decibel level). A press within 8
// zoomed pixels of the line grabs it, keeping the pointer's offset to it; with Ctrl held the
// drag is fine (0.0002 of the axis per pixel) and the pointer is kept in place.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZString.h"
#include "views/graph/ZGraphLayer.h"

class ZGraphAxisMarker : public ZGraphMarkerLayer {
 public:
  static constexpr int32_t kGrabDistance = 8;
  static constexpr double kFineStep = 0.0002;
  static constexpr int32_t kFineCursor = 13;

  virtual double ValueToAxis(double value) { return value; }
  virtual double AxisToValue(double position) { return position; }
  // The text shown while dragging.
  virtual ZString FormatValue(double value) { return ZString::FromDouble(value, 2); }

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event) override;
  int32_t GetCursorAt(ZGraphEditor& editor, ZPoint point, int32_t extra) override;

 protected:
  explicit ZGraphAxisMarker(bool vertical) : vertical_(vertical) {}

 private:
  // The line's pixel along the dragged axis.
  double LinePixel();
  int32_t Along(ZPoint p) const noexcept { return vertical_ ? p.y : p.x; }
  bool Near(ZGraphEditor& editor, ZPoint p);
  void Drag(ZGraphEditor& editor, ZPoint p, bool fine);

  bool vertical_;  // the y axis: a horizontal line
  ZPoint last_;
  int32_t grabOffset_ = 0;
};

class ZGraphMarkerX : public ZGraphAxisMarker {
 public:
  static constexpr int32_t kCursor = 12;
  ZGraphMarkerX() : ZGraphAxisMarker(false) {}
};

class ZGraphMarkerY : public ZGraphAxisMarker {
 public:
  static constexpr int32_t kCursor = 11;
  ZGraphMarkerY() : ZGraphAxisMarker(true) {}
};
