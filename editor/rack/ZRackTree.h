#pragma once
// ZRackTree: the Rack window's tree of plug-ins, never narrower than its widest caption: every
// plug-in's name shows whole at its level, open or closed, at any scale of the window.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "widgets/lists/ZTreeControl.h"

class ZDrawer;

class ZRackTree : public ZTreeControl {
 public:
  using ZTreeControl::ZTreeControl;

  // The tree's minimal size, as wide as the end of the widest caption of any item.
  ZPoint GetMinimalClientSize() override;
  // From the client area's left edge to the end of the item's caption, in pixels.
  int32_t CaptionExtent(ZTreeItem& item, ZDrawer& drawer);
};
