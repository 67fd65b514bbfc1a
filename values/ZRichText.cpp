#include "values/ZRichText.h"

ZRichText::~ZRichText() = default;

std::unique_ptr<ZRichText> ZRichText::Clone() const { return std::make_unique<ZRichText>(*this); }

void ZRichText::SetText(const ZString& text) {
  blocks_.clear();
  int32_t start = 0;
  for (int32_t i = 0; i <= text.Length(); ++i) {
    if (i < text.Length() && text[i] != u'\n') continue;
    blocks_.push_back(text.Mid(start, i - start));
    start = i + 1;
  }
}
