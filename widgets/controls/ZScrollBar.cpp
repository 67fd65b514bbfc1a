#include "widgets/controls/ZScrollBar.h"

#include <algorithm>
#include <cmath>

ZScrollBar::ZScrollBar(ZControl* parent, const ZString& id, int32_t orientation,
                       int32_t minimum, int32_t maximum, int32_t position, int32_t page)
    : ZControl(parent, id) {
  controlType = orientation == 1 ? kHScrollBar : kVScrollBar;
  minimum_ = minimum;
  maximum_ = maximum;
  page_ = page;
  position_ = ClampPosition(position);
}

ZScrollBar::~ZScrollBar() = default;

int32_t ZScrollBar::ClampPosition(int32_t position) const noexcept {
  const int64_t last = std::max<int64_t>(int64_t(maximum_) - page_ + 1, minimum_);
  return static_cast<int32_t>(std::clamp<int64_t>(position, minimum_, last));
}

void ZScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page,
                          bool notify) {
  minimum_ = minimum;
  maximum_ = maximum;
  const int64_t span = std::max<int64_t>(int64_t(maximum) - minimum + 1, 1);
  page_ = static_cast<int32_t>(std::clamp<int64_t>(page, 1, span));
  position_ = ClampPosition(position);
  const bool scrolls = span > page_;
  if (autoHide_) {
    SetVisible(scrolls);
  } else {
    SetEnabled(scrolls);
  }
  Invalidate();
  if (notify) changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
}

bool ZScrollBar::SetPosition(int32_t position, bool notify) {
  const int32_t clamped = ClampPosition(position);
  if (clamped == position_) return false;
  position_ = clamped;
  Invalidate();
  if (notify) changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
  return true;
}

void ZScrollBar::ScrollIntoView(int32_t first, int32_t last, bool notify) {
  // The view shows position .. position + page - 1, so end alignment puts last on that end.
  const int64_t viewEnd = int64_t(position_) + page_ - 1;
  if (first >= position_ && last <= viewEnd) return;
  const bool rangeShorter = int64_t(last) - first + 1 < page_;
  SetPosition(rangeShorter && first >= position_ ? static_cast<int32_t>(int64_t(last) - page_ + 1)
                                                 : first,
              notify);
}

int32_t ZScrollBar::OnEvent(ZInputEvent& event) {
  if (event.type != ZInputEvent::kMouseWheel) return ZControl::OnEvent(event);
  const double notches = std::abs(event.wheelDelta) >= 120 ? event.wheelDelta / 120.0
                         : event.wheelDelta > 0            ? 1.0
                         : event.wheelDelta < 0            ? -1.0
                                                           : 0.0;
  const int32_t step = static_cast<int32_t>(std::lround(notches * std::max(1, page_ / 16)));
  SetPosition(IsHorizontal() ? position_ + step : position_ - step, true);
  return 1;
}
