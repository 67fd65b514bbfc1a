#include "plugin/multiparameters/ZMultiParameterMenuValue.h"

#include <algorithm>

ZMultiParameterMenuValue::ZMultiParameterMenuValue(
    const std::vector<std::unique_ptr<ZSelectorItem>>& items, int32_t selected,
    int32_t defaultIndex)
    : ZCaptionChoiceValue(ZValueRef<int32_t>::Own(0)), selected_(selected) {
  std::vector<ZCaptionRef> captions;
  captions.reserve(items.size());
  for (const std::unique_ptr<ZSelectorItem>& item : items) {
    const auto* entry = dynamic_cast<const ZMultiParameterSelectorItem*>(item.get());
    captions.push_back(ZCaptionRef::FromString(entry != nullptr ? entry->text : ZString(), 0));
  }
  SetCaptions(std::move(captions));
  SetDefaultIndex(defaultIndex);
  Selected = &selected_;
  Update();
}

void ZMultiParameterMenuValue::Update() {
  const int32_t last = std::max(GetCount() - 1, 0);
  SetIndex(std::clamp(selected_, 0, last));
}
