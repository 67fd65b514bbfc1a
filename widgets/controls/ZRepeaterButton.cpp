#include "widgets/controls/ZRepeaterButton.h"

#include <algorithm>

ZRepeaterButton::ZRepeaterButton(ZControl* parent, const ZString& id, const ZCaptionRef& caption)
    : ZButton(parent, id, caption, ZClickHandler()) {}

ZRepeaterButton::~ZRepeaterButton() = default;

void ZRepeaterButton::ApplyStyle() {
  ZButton::ApplyStyle();
  timer_.Stop();
}

void ZRepeaterButton::StartRepeat(ZPoint point) {
  Click(point);
  currentInterval_ = kFirstDelayMs;
  timer_.Start(currentInterval_);
}

bool ZRepeaterButton::OnPress(ZPoint point) {
  StartRepeat(point);
  return true;
}

void ZRepeaterButton::OnRelease(ZPoint) { timer_.Stop(); }

void ZRepeaterButton::OnKeyPress(ZPoint point) { StartRepeat(point); }

void ZRepeaterButton::OnKeyRelease(ZPoint) { timer_.Stop(); }

void ZRepeaterButton::OnRepeatTick() {
  // (0, 0) without a native window.
  Click(GetCursorPosition());
  currentInterval_ =
      std::max(kMinimumIntervalMs, static_cast<int32_t>(currentInterval_ * 0.9));
  timer_.Start(currentInterval_);
}
