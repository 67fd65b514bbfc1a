#pragma once
// ZRackPanelArea: the Rack window's panel area, a scroller over the open panel. It asks for the
// panel's whole size, cut to its room where the window gives it one: a window that would not
// fit its screen cuts the area, whose bars then reach the rest of the panel.
//
// Threads: [main thread] everything.

#include "widgets/controls/ZScrollerContainer.h"

class ZRackPanelArea : public ZScrollerContainer {
 public:
  explicit ZRackPanelArea(ZControl* parent);

  // The content's minimal size, each axis cut to the room where it has one.
  ZPoint GetMinimalClientSize() override;

  // The most the area asks for inside its bars, in pixels; 0 on an axis: the whole panel.
  ZPoint room;
};
