#pragma once

// ZWindowPainter: a window's painter. It collects the dirty rectangles of the window's controls
// and paints one control at a time through a ZControlDrawer over the window's drawer.
//
// Threads: [main thread] only; the caller holds the dirty-region lock around AddDirtyRect.

#include <memory>

#include "gui/ZGeometry.h"

class ZControl;
class ZControlDrawer;

class ZWindowPainter {
 public:
  explicit ZWindowPainter(bool forwardToWindow = true) : forward(forwardToWindow) {}
  ZWindowPainter(const ZWindowPainter&) = delete;
  ZWindowPainter& operator=(const ZWindowPainter&) = delete;
  virtual ~ZWindowPainter() = default;

  // Unites rect (control pixels) into the control's dirty rectangle and, with forward, into the
  // window's (moved into window pixels, clipped to the window's visible rectangle). False,
  // changing nothing, when the control's dirty rectangle already holds rect.
  virtual bool AddDirtyRect(ZControl& control, const ZRect& rect);
  // Paints the control within rect (control pixels): style background, then, when that answers
  // true and the control is not collapsed, its content. A control of type kEmpty paints nothing.
  virtual void PaintControl(ZControl& control, const ZRect& rect);
  // A drawer that measures for the control outside painting: its window's style, its paint
  // state and text shadow, no target.
  virtual std::unique_ptr<ZControlDrawer> CreateMeasureDrawer(ZControl& control);
  // A drawer for the control over its window's drawer; null without one.
  virtual std::unique_ptr<ZControlDrawer> CreateControlDrawer(ZControl& control);

  // Rectangles go to the window's own dirty rectangle too.
  bool forward;
};
