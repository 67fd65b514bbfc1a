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

  // The most the area asks for, bars included, in pixels (its maximal size at the window's
  // zoom, never more); 0 on an axis: the whole panel. Takes effect with the next layout pass.
  void SetRoom(ZPoint pixels);
  ZPoint Room() const noexcept { return room_; }
  // The panel's whole minimal size: the area measures the panel, never the extent it last
  // placed it at (which is at least the area's own, so the area could never shrink again).
  ZPoint GetMinimalClientSize() override;

 private:
  ZPoint room_;
};
