#include "gui/richtext/ZRichTextAttributes.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "draw/ZColor.h"
#include "values/ZRichTextElements.h"
#include "values/ZRichTextNames.h"

namespace ZRichTextAttributes {

namespace {

// Digits beyond this only keep the low bits that callers take.
constexpr int64_t kSaturation = int64_t{1} << 40;

int32_t HexDigit(char16_t unit) noexcept {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

}  // namespace

bool Is(const ZXMLAttributeNode& node, const char* name) {
  const ZString known =
      ZString::Constant(name, static_cast<int32_t>(std::char_traits<char>::length(name)));
  return ZString::CompareNoCase(node.key.GetName().ToString().Ref(), known.Ref()) == 0;
}

ZString Text(const ZXMLAttributeNode& node) { return node.value.ToString(); }

int64_t Decimal(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text[0] == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = (value % kSaturation) * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

int32_t Length(const ZString& text) {
  const int64_t value = Decimal(text);
  if (value > ZRichTextSize::kMaxValue || value < -ZRichTextSize::kMaxValue) {
    throw ZException::FromFormatter(
        ZString("ZRichText"),
        ZStringFormatter(ZString("Rich text size out of range. '{0}'")).AppendString(text),
        ZException::kInvalidStreamContent);
  }
  return static_cast<int32_t>(value);
}

uint8_t Hex8(const ZString& text) {
  int32_t i = text.Length() > 0 && text[0] == u'-' ? 1 : 0;
  uint32_t value = 0;
  for (int32_t digit = 0; i < text.Length() && (digit = HexDigit(text[i])) >= 0; ++i)
    value = (value << 4 | static_cast<uint32_t>(digit)) & 0xFF;
  if (text.Length() > 0 && text[0] == u'-') value = (0u - value) & 0xFF;
  return static_cast<uint8_t>(value);
}

uint32_t Color(const ZString& text) {
  const uint32_t color = ZColor::FromHexString(text);
  return text.Length() == 8 ? color : color | 0xFF000000u;
}

int32_t Name(std::span<const std::string_view> names, const ZString& text, int32_t fallback) {
  const int32_t index = ZRichTextNames::Find(names, text);
  return index < 0 ? fallback : index;
}

}  // namespace ZRichTextAttributes
