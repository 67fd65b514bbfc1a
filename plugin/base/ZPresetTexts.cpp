#include "plugin/base/ZPresetTexts.h"

#include <string>

#include "core/ZTextTokenizer.h"

namespace {

bool IsAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiAlphanumeric(char16_t c) {
  return IsAsciiLower(c) || IsAsciiUpper(c) || (c >= u'0' && c <= u'9');
}

// The first index at or after start where pattern occurs, units compared exactly; -1 when none.
int32_t FindExact(const ZString& text, const ZString& pattern, int32_t start) {
  for (int32_t i = start; i + pattern.Length() <= text.Length(); ++i) {
    int32_t k = 0;
    while (k < pattern.Length() && text[i + k] == pattern[k]) ++k;
    if (k == pattern.Length()) return i;
  }
  return -1;
}

void ReplaceAll(ZString& text, const ZString& pattern, const ZString& replacement) {
  for (int32_t at = FindExact(text, pattern, 0); at >= 0;
       at = FindExact(text, pattern, at + replacement.Length())) {
    text.ReplaceAt(at, pattern.Length(), replacement);
  }
}

}  // namespace

ZString CapitalizeName(const ZString& text) {
  ZString name = text;
  name.TrimLeft();
  name.TrimRight();
  const int32_t n = name.Length();
  if (n == 0) return name;
  std::u16string units(static_cast<size_t>(n), u' ');
  for (int32_t i = 0; i < n; ++i) units[static_cast<size_t>(i)] = name[i];
  if (IsAsciiLower(units[0])) units[0] = static_cast<char16_t>(units[0] - 32);
  int32_t first = 1;
  while (first < n && !IsAsciiAlphanumeric(units[static_cast<size_t>(first)])) ++first;
  // A name with lower-case letters of its own keeps them as they are.
  if (first < n && IsAsciiLower(units[static_cast<size_t>(first)])) {
    return ZString(units.data(), n);
  }
  for (size_t i = 1; i < units.size(); ++i)
    if (IsAsciiUpper(units[i])) units[i] = static_cast<char16_t>(units[i] + 32);
  return ZString(units.data(), n);
}

void HtmlToPlainText(ZString& text) {
  ReplaceAll(text, ZString("<br />"), ZString("\n"));
  ReplaceAll(text, ZString("<br/>"), ZString("\n"));
  ReplaceAll(text, ZString("<br>"), ZString("\n"));
  for (int32_t open = FindExact(text, ZString("<"), 0); open >= 0;
       open = FindExact(text, ZString("<"), open)) {
    const int32_t close = FindExact(text, ZString(">"), open + 1);
    if (close < 0) break;
    text.Erase(open, close - open + 1);
  }
  ReplaceAll(text, ZString(">"), ZString());
  static const ZEntityTable entities;
  text = entities.Decode(text);
  ReplaceAll(text, ZString("&nbsp;"), ZString(" "));
}
