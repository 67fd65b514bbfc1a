#include "values/ZCaptionChoiceValue.h"

#include <algorithm>
#include <utility>

void ZCaptionChoiceValue::SetCaptions(std::vector<ZCaptionRef> captions) {
  captions_ = std::move(captions);
  SetEntries(static_cast<int32_t>(captions_.size()), nullptr);
}

ZString ZCaptionChoiceValue::GetEntryName(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(captions_.size())) return {};
  return captions_[static_cast<size_t>(index)].GetText();
}

ZCaptionRef ZCaptionChoiceValue::GetDisplayCaption() const {
  if (captions_.empty()) return ZCaptionRef();
  const int32_t last = static_cast<int32_t>(captions_.size()) - 1;
  return captions_[static_cast<size_t>(std::clamp(GetIndex(), 0, last))];
}

ZCaptionRef ZCaptionChoiceValue::NormalizedToCaption(double n) const {
  if (captions_.empty()) return ZCaptionRef();
  return captions_[static_cast<size_t>(NormalizedToIndex(n))];
}

int32_t ZCaptionChoiceValue::FindEntry(const ZString& text) const {
  for (size_t i = 0; i < captions_.size(); ++i) {
    const ZString entry = captions_[i].GetText();
    if (entry.Length() == text.Length() && text.CompareNoCase(0, entry, 0, text.Length()) == 0)
      return static_cast<int32_t>(i);
  }
  return -1;
}
