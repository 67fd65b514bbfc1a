#pragma once

// What the layout engine asks of the style that paints a control. Without a style these answer
// as a style without frames, metrics or minimal sizes would. With one, the frames, client
// rectangles, outer and collapsed sizes are the style's (its minimal borders reach controls
// through UpdateStyleMetrics).
// The zoom is the one the control's window reports (ZWindowClient::StyleZoomX), which folds in
// the window's scale factor and the style's own size factor.

#include <cstdint>

#include "gui/ZGeometry.h"

class ZControl;

class ZStyleServices {
 public:
  enum Axis : int32_t { kHorizontal = 0, kVertical = 1 };

  static double Zoom(const ZControl& control);
  // Style units to pixels: the value times the zoom rounded to nearest, ties to even, unless
  // the zoom is within 0.01 of 1.
  static int32_t Scale(const ZControl& control, int32_t value);
  static int32_t ScaleX(const ZControl& control, int32_t value) { return Scale(control, value); }
  static int32_t ScaleY(const ZControl& control, int32_t value) { return Scale(control, value); }
  // Metric by index of the style's table (4 spacing, 5 grid column spacing).
  static int32_t GetMetric(const ZControl& control, int32_t index);
  // Client extent from an outer one along an axis, and back.
  static int32_t ClientFromOuter(const ZControl& control, Axis axis, int32_t extent);
  static int32_t OuterFromClient(const ZControl& control, Axis axis, int32_t extent);
  static ZPoint GetMinimalOuterSize(const ZControl& control);
  static ZPoint ControlSizeFromOuter(const ZControl& control, ZPoint outer);
  static ZPoint GetCollapsedSize(const ZControl& control);
  // The active and client rectangles of the control at its size, in its own pixels.
  static void ComputeRects(const ZControl& control, ZRect& active, ZRect& client);
  static void PrepareControl(ZControl& control);
  static void ReleaseControl(ZControl& control);
  // A collapse that resets the window's frame: the style clears the window's height and minimal
  // height for the layout pass that follows to compute again.
  static void OnWindowCollapse(ZControl& window);
  // Whether a point of the window (relative to its frame) lies on its caption; a style without
  // frames has none.
  static bool IsCaptionPoint(const ZControl& window, ZPoint point);
};
