#pragma once
// ZEnumValue: an enumerated value of a GUI description over a fixed name list. It starts at
// item 0 with the list's fallback item as its default; every unknown or empty name gives the
// fallback item, and a typed name stands for its item index itself (not a position 0..1).

#include <cstdint>

#include "values/ZChoiceValue.h"
#include "widgets/values/ZSkinEnumNames.h"

template <class Names>
class ZEnumValue : public ZStaticChoiceValue<Names> {
 public:
  using Base = ZStaticChoiceValue<Names>;

  ZEnumValue() : Base(ZValueRef<int32_t>::Own(0)) { this->SetDefaultIndex(Base::kFallback); }

  bool ReadDisplayText(const ZString& text, double& normalized) const override {
    normalized = Base::FindName(text);
    return true;
  }
};

using ZStdIconValue = ZEnumValue<detail::ZStdIconNames>;
using ZStdBitmapValue = ZEnumValue<detail::ZStdBitmapNames>;
using ZStdCursorValue = ZEnumValue<detail::ZStdCursorNames>;
using ZStdFontValue = ZEnumValue<detail::ZStdFontNames>;
using ZStdColorValue = ZEnumValue<detail::ZStdColorNames>;
using ZHorizontalLayoutValue = ZEnumValue<detail::ZHorizontalLayoutNames>;
using ZVerticalLayoutValue = ZEnumValue<detail::ZVerticalLayoutNames>;
using ZLanguageValue = ZEnumValue<detail::ZLanguageNames>;
using ZCountryValue = ZEnumValue<detail::ZCountryNames>;
using ZThreadPriorityEnumValue = ZEnumValue<detail::ZThreadPriorityNames>;
using ZControlTypeValue = ZEnumValue<detail::ZControlTypeNames>;
using ZCaptionTypeValue = ZEnumValue<detail::ZCaptionTypeNames>;
using ZModalValue = ZEnumValue<detail::ZModalValueNames>;
using ZCheckBoxStateValue = ZEnumValue<detail::ZCheckBoxStateNames>;
