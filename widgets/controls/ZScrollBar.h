#pragma once

// ZScrollBar: an integer range with a position and a page, along one axis. The lists keep their
// pixel scroll offset in it. Painting, arrows, thumb dragging and keys belong to the standard
// controls' scroll bar; this class answers the range, the position and the wheel.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZControl.h"

class ZScrollBar : public ZControl {
 public:
  // Orientation 1 is horizontal ("hscrollbar"), anything else vertical ("vscrollbar"). The
  // position is clamped into the range.
  ZScrollBar(ZControl* parent, const ZString& id, int32_t orientation, int32_t minimum,
             int32_t maximum, int32_t position, int32_t page);
  ~ZScrollBar() override;

  bool IsHorizontal() const noexcept { return controlType == kHScrollBar; }
  int32_t GetMinimum() const noexcept { return minimum_; }
  int32_t GetMaximum() const noexcept { return maximum_; }
  int32_t GetPosition() const noexcept { return position_; }
  int32_t GetPage() const noexcept { return page_; }
  // True: nothing can scroll, so the bar hides instead of disabling itself.
  void SetAutoHide(bool on) noexcept { autoHide_ = on; }

  // The page is cut to the range's size and is at least 1; the position is clamped to
  // minimum .. maximum - page + 1. The bar is enabled (shown, with auto-hide) only when the
  // range is larger than the page.
  void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify);
  // Clamped; true when it moved.
  bool SetPosition(int32_t position, bool notify);
  // Scrolls as little as needed so that first .. last is in view.
  void ScrollIntoView(int32_t first, int32_t last, bool notify);

  // The wheel moves by round(notches * max(1, page / 16)); a vertical bar scrolls toward the
  // start on positive deltas.
  int32_t OnEvent(ZInputEvent& event) override;

  // changeEvents[0] fires with the bar when the position changes by a notifying call.

 private:
  int32_t ClampPosition(int32_t position) const noexcept;

  int32_t minimum_ = 0;
  int32_t maximum_ = 100;
  int32_t position_ = 0;
  int32_t page_ = 10;
  bool autoHide_ = false;
};
