#include "widgets/controls/ZScrollBar.h"

#include <algorithm>
#include <cmath>

#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZOptionalAttribute.h"
#include "widgets/lists/ZListKeys.h"

namespace {

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorLink = 4;
constexpr int32_t kCursorMove = 9;

}  // namespace

ZScrollBar::ZScrollBar(ZControl* parent, const ZString& id)
    : ZScrollBar(parent, id, 0, 0, 100, 0, 10) {}

ZScrollBar::ZScrollBar(ZControl* parent, const ZString& id, int32_t orientation,
                       int32_t minimum, int32_t maximum, int32_t position, int32_t page)
    : ZControl(parent, id), page_(page), minimum_(minimum), maximum_(maximum) {
  position_ = ClampPosition(position);
  SetOrientation(orientation == 1);
  SetFlag(ZControlFlag::TabStop, false);
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  SetFlag(ZControlFlag::UseParentHelp, true);
  layoutPlacement = 0;
}

ZScrollBar::~ZScrollBar() = default;

void ZScrollBar::SetOrientation(bool horizontal) noexcept {
  controlType = horizontal ? kHScrollBar : kVScrollBar;
  layoutRatio = horizontal ? ZPoint{100, 0} : ZPoint{0, 100};
}

int32_t ZScrollBar::ClampPosition(int64_t position) const noexcept {
  if (position < minimum_) return minimum_;
  const int64_t last = int64_t{maximum_} - page_ + 1;
  return static_cast<int32_t>(position > last ? last : position);
}

void ZScrollBar::Notify() {
  ExecuteOnChange();
}

void ZScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page,
                          bool notify) {
  minimum_ = minimum;
  maximum_ = maximum;
  const int64_t units = int64_t{maximum} - minimum + 1;
  page_ = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(page, units), 1));
  position_ = static_cast<int32_t>(
      std::max<int64_t>(std::min<int64_t>(position, int64_t{maximum} - page_ + 1), minimum));
  SetEnabled(int64_t{maximum} >= int64_t{minimum} + page_);
  Invalidate();
  if (notify) Notify();
}

void ZScrollBar::SetFields(int32_t minimum, int32_t maximum, int32_t position,
                           int32_t page) noexcept {
  minimum_ = minimum;
  maximum_ = maximum;
  position_ = position;
  page_ = page;
}

bool ZScrollBar::SetPosition(int32_t position, bool notify) {
  const int32_t clamped = ClampPosition(position);
  if (clamped == position_) return false;
  position_ = clamped;
  Invalidate();
  if (notify) Notify();
  return true;
}

void ZScrollBar::ScrollIntoView(int32_t first, int32_t end, bool notify) {
  if (first >= position_ && int64_t{end} <= int64_t{position_} + page_) return;
  const bool endAligned = int64_t{end} - first < page_ && first >= position_;
  SetPosition(ClampPosition(endAligned ? int64_t{end} - page_ : first), notify);
}

void ZScrollBar::PageUp(bool notify) { SetPosition(ClampPosition(int64_t{position_} - page_), notify); }

void ZScrollBar::PageDown(bool notify) {
  SetPosition(ClampPosition(int64_t{position_} + page_), notify);
}

void ZScrollBar::ScrollToStart(bool notify) { SetPosition(minimum_, notify); }

void ZScrollBar::ScrollToEnd(bool notify) {
  SetPosition(maximum_ >= minimum_ ? ClampPosition(int64_t{maximum_} - page_ + 1) : minimum_,
              notify);
}

void ZScrollBar::Reset(bool notify) {
  maximum_ = 100;
  page_ = 100;
  minimum_ = 0;
  position_ = 0;
  SetEnabled(true);
  Invalidate();
  if (notify) Notify();
  SetEnabled(false);
}

void ZScrollBar::UpdateThumb(int32_t arrowLength, int32_t minimumThumbLength) {
  const double track = double(Length()) - 2.0 * arrowLength - 1.0;
  double f = 0.0;
  double e = 1.0;
  if (int64_t{maximum_} - minimum_ >= 0) {
    const double units = double(int64_t{maximum_} - minimum_ + 1);
    f = std::clamp(double(int64_t{position_} - minimum_) / units, 0.0, 1.0);
    e = std::clamp(double(int64_t{position_} - minimum_ + page_) / units, 0.0, 1.0);
  }
  f *= track;
  e *= track;
  if (e - f + 1.0 < minimumThumbLength) {
    // Widened around the centre, then shifted inward at the ends.
    const double m = (minimumThumbLength - (e - f + 1.0)) / 2.0;
    e += m;
    f -= m;
    if (f < 0.0) {
      e -= f;
      f = 0.0;
    }
    if (e > track) {
      f -= e - track;
      e = track;
    }
    f = std::max(f, 0.0);
  }
  thumbStart_ = static_cast<int32_t>(std::nearbyint(arrowLength + f));
  thumbEnd_ = static_cast<int32_t>(std::nearbyint(arrowLength + e));
}

void ZScrollBar::HandleStyleMouse(int32_t arrowLength, const ZInputEvent& event) {
  const int32_t length = Length();
  const int32_t a = arrowLength;
  const int32_t c =
      std::clamp(AlongAxis(event.point) - AlongAxis(windowPosition), 0, std::max(length - 1, 0));
  const bool press = event.type == ZInputEvent::kLeftDown;
  if (dragging_ == 0) {
    if (c < a) {
      if (press) SetPosition(ClampPosition(int64_t{position_} - Step()), true);
      return;
    }
    if (c > length - a) {
      if (press) SetPosition(ClampPosition(int64_t{position_} + Step()), true);
      return;
    }
    if (c < thumbStart_ || c > thumbEnd_) {
      grabOffset_ = -1;
      if (press) {
        const int64_t paged = c < thumbStart_ ? int64_t{position_} - page_
                                              : int64_t{position_} + page_;
        SetPosition(ClampPosition(paged), true);
      }
      return;
    }
  }
  if (event.type == ZInputEvent::kMouseMove) {
    const int64_t span = int64_t{length} - 2 * a;
    if (grabOffset_ >= 0 && span > 0) {
      const int64_t units = int64_t{maximum_} - minimum_ + 1;
      const int64_t moved = (int64_t{c} - a - grabOffset_) * units / span;
      SetPosition(ClampPosition(minimum_ + moved), true);
    }
  } else if (event.type == ZInputEvent::kLeftUp) {
    grabOffset_ = -1;
    dragging_ = 0;
  } else if (press) {
    grabOffset_ = c - thumbStart_;
    dragging_ = 1;
  }
}

int32_t ZScrollBar::GetStyleCursor(int32_t arrowLength, ZPoint point) const {
  const int32_t c = AlongAxis(point);
  if (dragging_ != 0) return kCursorMove;
  if (c < arrowLength || c > Length() - arrowLength) return kCursorLink;
  if (c >= thumbStart_ && c <= thumbEnd_) return kCursorMove;
  return kCursorArrow;
}

void ZScrollBar::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  SetOrientation(node.HasAttribute(ZXMLKey("vertical")) && !node.GetAttribute().GetBool());
  ReadOptionalInt(node, kMinimumKey, minimum_);
  ReadOptionalInt(node, kMaximumKey, maximum_);
  ReadOptionalInt(node, kPageKey, page_);
  ReadOptionalInt(node, ZXMLKey("position"), position_);
}

int32_t ZScrollBar::HandleKey(uint32_t key) {
  switch (key) {
    case ZListKeys::kPageUp: PageUp(true); return 1;
    case ZListKeys::kPageDown: PageDown(true); return 1;
    case ZListKeys::kEnd: ScrollToEnd(true); return 1;
    case ZListKeys::kHome: ScrollToStart(true); return 1;
    // The same grouping for both orientations: Right moves toward the start.
    case ZListKeys::kUp:
    case ZListKeys::kRight:
      SetPosition(ClampPosition(int64_t{position_} - Step()), true);
      return 1;
    case ZListKeys::kLeft:
    case ZListKeys::kDown:
      SetPosition(ClampPosition(int64_t{position_} + Step()), true);
      return 1;
    default: return 0;
  }
}

int32_t ZScrollBar::OnEvent(ZInputEvent& event) {
  switch (event.type) {
    case ZInputEvent::kMouseMove:
      if (!HasFlag(ZControlFlag::LeftPressed)) break;
      [[fallthrough]];
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftUp:
      if (ZStyle* style = GetPaintStyle()) {
        style->HandleScrollBarMouse(*this, *this, event);
      } else {
        HandleStyleMouse(0, event);
      }
      return 1;
    case ZInputEvent::kMouseWheel: {
      const int32_t w = event.wheelDelta;
      const double notches = std::abs(w) > 119 ? w / 120.0 : double((w > 0) - (w < 0));
      const int64_t d = std::lround(notches * Step());
      SetPosition(ClampPosition(IsHorizontal() ? position_ + d : position_ - d), true);
      return 1;
    }
    case ZInputEvent::kKeyDown:
      if (HandleKey(event.keyCode) != 0) return 1;
      break;
    case ZInputEvent::kKeyUp:
      if (event.keyCode >= ZListKeys::kPageUp && event.keyCode <= ZListKeys::kDown) return 1;
      break;
    default:
      break;
  }
  return ZControl::OnEvent(event);
}

int32_t ZScrollBar::GetCursorAt(ZPoint point, ZCursorImage**) {
  if (ZStyle* style = GetPaintStyle()) return style->GetScrollBarCursor(*this, *this, point);
  return GetStyleCursor(0, point);
}

bool ZScrollBar::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  node.SetAttribute(kMinimumKey, ZVariant(minimum_));
  node.SetAttribute(kMaximumKey, ZVariant(maximum_));
  node.SetAttribute(kPositionKey, ZVariant(position_));
  node.SetAttribute(kPageKey, ZVariant(page_));
  return true;
}

void ZScrollBar::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  int32_t page = page_;
  int32_t position = position_;
  int32_t maximum = maximum_;
  int32_t minimum = minimum_;
  ReadOptionalInt(node, kPageKey, page);
  ReadOptionalInt(node, kPositionKey, position);
  ReadOptionalInt(node, kMaximumKey, maximum);
  ReadOptionalInt(node, kMinimumKey, minimum);
  SetRange(minimum, maximum, position, page, false);
}
