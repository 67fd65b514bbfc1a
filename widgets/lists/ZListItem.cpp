#include "widgets/lists/ZListItem.h"

#include "draw/ZDrawer.h"
#include "widgets/lists/ZListBox.h"

uint8_t ZListItem::GetState() const noexcept {
  return static_cast<uint8_t>((check_ & kCheckMask) | (enabled_ != 0 ? kEnabled : 0) |
                              (marked_ != 0 ? kMarked : 0) | (fourthFlag_ != 0 ? kFourthFlag : 0) |
                              (hasCheckBox_ != 0 ? kHasCheckBox : 0));
}

int32_t ZListItem::Measure(ZControl& control, ZDrawer& drawer, int32_t, bool) {
  const ZCaptionRef caption = GetCaption();
  if (caption.IsEmpty()) return 0;
  int32_t width = 0;
  int32_t height = 0;
  ZCaption::MeasureSize(caption, drawer, width, height);
  NoteCaptionWidth(control, width);
  return height;
}

void ZListItem::NoteCaptionWidth(ZControl& control, int32_t width) noexcept {
  if (auto* list = dynamic_cast<ZListBox*>(&control)) list->NoteCaptionWidth(width);
}
