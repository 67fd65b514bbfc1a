// The parts of rich text that need neither the drawer nor a document object: sizes, the image
// table's slots, the default tag sets and the menu-row markup.
#include "values/ZRichText.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "values/ZRichTextNames.h"

namespace {

bool IsDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

[[noreturn]] void ThrowTooLarge(const ZString& text) {
  throw ZException::FromFormatter(
      ZString("ZRichText"),
      ZStringFormatter(ZString("Rich text size out of range. '{0}'")).AppendString(text),
      ZException::kInvalidStreamContent);
}

}  // namespace

void ZRichTextSize::Parse(const ZString& text) {
  if (text.Length() == 0) {
    mode = kPixels;
    value = 0;
    return;
  }
  if (IsDigit(text[0])) {
    int32_t number = 0;
    for (int32_t i = 0; i < text.Length() && IsDigit(text[i]); ++i) {
      number = number * 10 + (text[i] - u'0');
      if (number > kMaxValue) ThrowTooLarge(text);
    }
    value = number;
    mode = text.FindNoCase(ZString("%"), 0) >= 0 ? kPercent : kPixels;
    return;
  }
  mode = kMetric;
  const int32_t index = ZRichTextNames::Find(ZRichTextNames::Metrics(), text);
  metric = index < 0 ? 0 : index;
}

int32_t ZRichText::ImageSlotOf(int32_t key) noexcept {
  const auto k = static_cast<uint32_t>(key);
  return static_cast<int32_t>((k ^ k >> 8 ^ k >> 16 ^ k >> 24) & 63);
}

const ZString& ZRichText::DefaultTagSets() {
  static const ZString text(
      "<tagset name=\"name\"><l1><cred></tagset>"
      "<tagset name=\"shortcut\"><p><cgreen></tagset>"
      "<tagset name=\"shortcutnop\"><cgreen></tagset>"
      "<tagset name=\"control\"><cgreen></tagset>"
      "<tagset name=\"value\"><cgreen></tagset>"
      "<tagset name=\"reference\"><cred><i></tagset>"
      "<tagset name=\"symbol\"><cgreen></tagset>"
      "<tagset name=\"example\"><i></tagset>"
      "<tagset name=\"range\"><cgreen></tagset>"
      "<tagset name=\"module\"><b><cred></tagset>");
  return text;
}
