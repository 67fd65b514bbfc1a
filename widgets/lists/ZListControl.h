#pragma once

// ZListControl: the base of every control that shows rows of items (list boxes, menus, trees):
// a vertical scroll bar down the right edge whose position is the pixel offset of the first
// visible pixel row, one row height for all rows, optional check boxes in front of the items,
// a minimum number of visible rows, and three notification events.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZControl.h"
#include "gui/ZStyle.h"

class ZScrollBar;

class ZListControl : public ZControl {
 public:
  // List flags.
  static constexpr uint8_t kItemChecks = 0x01;
  // The item height is already in screen pixels.
  static constexpr uint8_t kItemHeightFixed = 0x02;

  // The child scroll bar "VScrollBar" (vertical, 0 .. 100, page 10) in a layout on the right.
  ZListControl(ZControl* parent, const ZString& id);
  ~ZListControl() override;

  // The base attributes and children, then "itemchecks" (its lowest bit), "itemheight" and
  // "minvisiblerows".
  void LoadFromDescription(ZXMLItem& node) override;
  // Lists stretch both ways.
  int32_t GetResizableAxes() override;

  // Row height = the largest of RequestedRowHeight and MinimumRowHeight; the check width from
  // checkWidthMetric.
  void UpdateRowHeight();
  // The larger of the font's line height and the item height (scaled by the style's vertical
  // zoom unless kItemHeightFixed).
  int32_t RequestedRowHeight();
  // The style's default row height (rowHeightMetric), scaled by its vertical zoom.
  int32_t MinimumRowHeight();

  bool HasItemChecks() const noexcept { return (listFlags & kItemChecks) != 0; }
  ZScrollBar& ScrollBar() const noexcept { return *vScrollBar; }
  int32_t ScrollPosition() const noexcept;

  // Posts the event's payload {null, this, null} to the process-wide queue.
  void PostListEvent(ZControlEvent& event);

  int32_t rowHeight = 0;
  ZScrollBar* vScrollBar = nullptr;  // a child: the control owns it
  // Fired when the current item changes (a tree also when an item opens or closes).
  ZControlEvent changedEvent;
  // Constructed and destroyed with the control; nothing fires it.
  ZControlEvent secondEvent;
  // Fired by the list box when the current item is activated with Enter.
  ZControlEvent activatedEvent;
  // More visible rows or columns than a window shows: a description asking for more is refused.
  static constexpr int32_t kMaxDescribedRows = 1024;
  uint8_t listFlags = 0;
  int32_t checkWidth = 0;
  int32_t checkMargin = 4;
  int32_t minVisibleRows = 2;
  int32_t itemHeight = 0;
  // The style metrics of the default row height and the check width: the tree's unless a list
  // kind has its own.
  int32_t rowHeightMetric = ZStyle::kDefaultTreeItemHeight;
  int32_t checkWidthMetric = ZStyle::kTreeItemCheckBoxSize;
};
