#include "widgets/lists/ZStringListItem.h"

namespace {

constexpr int32_t kStringItemTextFlags = 24;

}  // namespace

ZStringListItem::ZStringListItem(const ZString& text, bool* checkedTarget) : text(text) {
  checked.Bind(checkedTarget);
  checked.changed = 0;
}

void ZStringListItem::SetCheck(int32_t check) noexcept {
  ZListItem::SetCheck(check);
  const bool on = check != 0;
  checked.changed = 1;
  if (checked.Get() != on) checked.Set(on);
}

ZCaptionRef ZStringListItem::GetCaption() const { return ZCaptionRef::FromString(text, kStringItemTextFlags); }

int32_t ZStringListItem::CompareText(const ZString& other) const {
  return ZString::CompareNoCase(text.Ref(), other.Ref());
}
