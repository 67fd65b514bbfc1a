#pragma once

// ZScrollBar: an integer position inside an integer range, with a page that is both the visible
// part of the scrolled content and the thumb's length. Owners move it with SetRange,
// SetPosition, ScrollIntoView and the paging operations and listen to changeEvents[0]; the
// position is in the owner's unit. The style paints it and hands it the pointer with the arrow
// and minimum thumb lengths of its elements (ZScrollBarTarget).
//
// Everything that moves the position invalidates the bar and, when asked to notify, fires
// changeEvents[0] at once (ExecuteOnChange); an operation that leaves the position alone does neither. Clamping p: below
// the minimum it becomes the minimum, else past maximum - page + 1 it becomes that.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZControl.h"
#include "gui/ZScrollBarTarget.h"
#include "io/ZXMLKey.h"

class ZScrollBar : public ZControl, public ZScrollBarTarget {
 public:
  // The keys of the saved state (the zoomer's too).
  static inline const ZXMLKey kMinimumKey{"mmin"};
  static inline const ZXMLKey kMaximumKey{"mmax"};
  static inline const ZXMLKey kPositionKey{"pos"};
  static inline const ZXMLKey kPageKey{"pagesize"};

  // As a description builds it: vertical, 0 .. 100, page 10, position 0.
  ZScrollBar(ZControl* parent, const ZString& id);
  // Orientation 1 is horizontal ("hscrollbar"), anything else vertical ("vscrollbar"). Range and
  // page are stored as given, the position clamped; the enabled state is left alone.
  ZScrollBar(ZControl* parent, const ZString& id, int32_t orientation, int32_t minimum,
             int32_t maximum, int32_t position, int32_t page);
  ~ZScrollBar() override;

  bool IsHorizontal() const noexcept { return controlType == kHScrollBar; }
  int32_t GetMinimum() const noexcept { return minimum_; }
  int32_t GetMaximum() const noexcept { return maximum_; }
  int32_t GetPosition() const noexcept { return position_; }
  int32_t GetPage() const noexcept { return page_; }
  int32_t ThumbStart() const noexcept { return thumbStart_; }
  int32_t ThumbEnd() const noexcept { return thumbEnd_; }
  bool IsDragging() const noexcept { return dragging_ != 0; }
  // The step of the arrows, arrow keys and wheel: page / 16, at least 1.
  int32_t Step() const noexcept { return page_ / 16 >= 2 ? page_ / 16 : 1; }

  // The page is cut to the range's size and raised to 1; the position is cut to
  // maximum - page + 1 and raised to the minimum. Enabled exactly when maximum >= minimum + page.
  // Always invalidates; notifies when asked.
  void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify);
  // Stored as they are: no clamping, enabling, repaint or event (owners that keep the bar in
  // line themselves).
  void SetFields(int32_t minimum, int32_t maximum, int32_t position, int32_t page) noexcept;
  // Clamped; true when it moved.
  bool SetPosition(int32_t position, bool notify);
  // Makes first .. end (exclusive) visible: a range below the page is end-aligned, otherwise
  // start-aligned.
  void ScrollIntoView(int32_t first, int32_t end, bool notify);
  void PageUp(bool notify);
  void PageDown(bool notify);
  void ScrollToStart(bool notify);
  void ScrollToEnd(bool notify);
  // 0 .. 100 with page 100 at 0, then disabled.
  void Reset(bool notify);

  // --- ZScrollBarTarget ---
  void UpdateThumb(int32_t arrowLength, int32_t minimumThumbLength) override;
  void HandleStyleMouse(int32_t arrowLength, const ZInputEvent& event) override;
  int32_t GetStyleCursor(int32_t arrowLength, ZPoint point) const override;

  // --- Control operations ---
  // "vertical" (absent: vertical), "mmin", "mmax", "pagesize", "position", taken as they are.
  void LoadFromDescription(ZXMLItem& node) override;
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  // "mmin", "mmax", "pos", "pagesize" as 32-bit integers.
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

 private:
  void SetOrientation(bool horizontal) noexcept;
  int32_t ClampPosition(int64_t position) const noexcept;
  // The bar's length along its axis.
  int32_t Length() const noexcept { return IsHorizontal() ? size.x : size.y; }
  // A window point along the axis, in control pixels.
  int32_t AlongAxis(ZPoint point) const noexcept { return IsHorizontal() ? point.x : point.y; }
  void Notify();
  int32_t HandleKey(uint32_t key);

  int32_t position_ = 0;
  int32_t page_ = 10;
  int32_t minimum_ = 0;
  int32_t maximum_ = 100;
  int32_t thumbStart_ = 0;
  int32_t thumbEnd_ = 0;
  int32_t grabOffset_ = -1;
  int32_t dragging_ = 0;
};
