// The word operations of ZString, which build on ZStringArray.

#include <algorithm>

#include "core/ZString.h"
#include "core/ZStringArray.h"

namespace {

bool IsWordSeparator(char16_t unit) { return unit <= 0x20; }

}  // namespace

void ZString::Split(char16_t separator, ZStringArray& out, const ZString& filler) const {
  const detail::ZTextRef text = Ref();
  int32_t i = 0;
  while (i < text.len) {
    if (text[i] == separator) {
      out.Add(filler);
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < text.len && text[end] != separator) ++end;
    out.Add(Mid(i, end - i));
    i = end + 1;  // past the separator that ends the part; one at the very end gives nothing
  }
}

void ZString::SplitAtWhitespace(ZStringArray& out, const ZString& filler) const {
  const detail::ZTextRef text = Ref();
  int32_t i = 0;
  while (i < text.len) {
    if (IsWordSeparator(text[i])) {
      out.Add(filler);
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < text.len && !IsWordSeparator(text[end])) ++end;
    out.Add(Mid(i, end - i));
    i = end + 1;  // the one separator that ends a word is passed over silently
  }
}

ZString ZString::Abbreviate(int32_t maxLength) const {
  if (maxLength >= Length()) return *this;
  ZStringArray words;
  SplitAtWhitespace(words, ZString());
  int32_t total = 0;
  int32_t longest = 0;
  for (int32_t i = 0; i < words.Count(); ++i) {
    ZString& word = words[i];
    const char16_t first = word[0];
    if (first >= u'a' && first <= u'z') {
      const char16_t capital = first - 32;
      word.ReplaceAt(0, 1, ZString(&capital, 1));
    }
    total += word.Length();
    longest = std::max(longest, word.Length());
  }
  if (maxLength >= total) return words.Concatenate();

  // Shorten every word to the longest common cut that fits; when even single units do not fit,
  // the initials are cut to the limit.
  int32_t cut = longest;
  bool initialsOnly = false;
  do {
    if (cut <= 1) {
      initialsOnly = true;
      cut = 1;
      break;
    }
    --cut;
    total = 0;
    for (const ZString& word : words) total += std::min(cut, word.Length());
  } while (total > maxLength);
  for (int32_t i = 0; i < words.Count(); ++i) words[i].Erase(cut, words[i].Length());
  ZString result = words.Concatenate();
  if (initialsOnly && maxLength >= 0) result.Erase(maxLength, result.Length());
  return result;
}
