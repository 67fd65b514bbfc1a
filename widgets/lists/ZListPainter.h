#pragma once

// ZListPainter: how the lists and menus draw their parts: row backgrounds, tree lines, expander
// boxes, check boxes and menu-bar tabs. The default draws them flat in the control's style colours; a skin's elements
// replace it through SetListPainter.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZGeometry.h"

class ZControl;
class ZDrawer;

class ZListPainter {
 public:
  virtual ~ZListPainter() = default;

  // A row's background; the selected row is filled with the selection colour.
  virtual void PaintRowBackground(ZControl& control, ZDrawer& drawer, const ZRect& row,
                                  bool selected, bool current);
  // A one-pixel line from (x1, y1) to (x2, y2), inclusive.
  virtual void PaintTreeLine(ZControl& control, ZDrawer& drawer, int32_t x1, int32_t y1,
                             int32_t x2, int32_t y2);
  // A square box with a minus (open) or a plus (closed).
  virtual void PaintTreeExpander(ZControl& control, ZDrawer& drawer, const ZRect& box,
                                 bool open);
  // A square with the check state: 1 filled, 2 (third state) half filled.
  virtual void PaintCheckBox(ZControl& control, ZDrawer& drawer, uint8_t checkState,
                             const ZRect& square);

  // A menu-bar entry's tab: the selected one filled with the selection colour, every one framed
  // (in the disabled text colour when disabled).
  virtual void PaintMenuBarTab(ZControl& control, ZDrawer& drawer, const ZRect& tab,
                               bool selected, bool enabled);

  // The painter the lists use; the default one unless a style set its own.
  static ZListPainter& Current() noexcept;
  // Null restores the default; the caller keeps ownership.
  static void SetListPainter(ZListPainter* painter) noexcept;
};
