#include "gui/ZCaptionControl.h"

ZCaptionControl::ZCaptionControl(ZControl* parent, const ZString& id, const ZCaptionRef& caption)
    : ZControl(parent, id), caption_(caption) {}

ZCaptionControl::~ZCaptionControl() = default;

void ZCaptionControl::SetCaption(const ZCaptionRef& caption) {
  {
    ZLockGuard guard(lock_, true, true);
    caption_ = caption;
    DropRenderedText();
  }
  Invalidate();
}

void ZCaptionControl::DropRenderedText() noexcept {
  maskText = ZString();
  textMask.reset();
}
