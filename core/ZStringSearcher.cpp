#include "core/ZStringSearcher.h"

#include "core/ZAsciiUnits.h"
#include "core/ZFoldAccent.h"

ZStringSearcher::ZStringSearcher(const ZString& pattern, bool caseSensitive)
    : caseSensitive_(caseSensitive) {
  pattern_.reserve(static_cast<size_t>(pattern.Length()));
  for (int32_t i = 0; i < pattern.Length(); ++i) {
    const char16_t u = FoldAccent(pattern[i]);
    pattern_.push_back(caseSensitive ? u : detail::LowerAscii(u));
  }
  const int32_t n = GetLength();
  for (int32_t& shift : shift_) shift = n + 1;
  for (int32_t i = 0; i < n; ++i) shift_[pattern_[static_cast<size_t>(i)] & 0xFF] = n - i;
}

template <class Unit, class Prepare>
int32_t ZStringSearcher::Search(const Unit* text, int32_t length, int32_t start,
                                Prepare prepare) const {
  const int32_t n = GetLength();
  if (length - n < start) return -1;
  if (n < 1) return start;
  const char16_t* pattern = pattern_.data();
  for (int32_t index = start < 0 ? 0 : start; index <= length - n;) {
    int32_t i = 0;
    while (i < n && prepare(text[index + i]) == pattern[i]) ++i;
    if (i == n) return index;
    if (index == length - n) return -1;
    index += shift_[prepare(text[index + n]) & 0xFF];
  }
  return -1;
}

int32_t ZStringSearcher::FindInWideText(const char16_t* text, int32_t length,
                                        int32_t start) const {
  return Search(text, length, start, [](char16_t u) { return FoldAccent(u); });
}

int32_t ZStringSearcher::FindInWideTextNoCase(const char16_t* text, int32_t length,
                                              int32_t start) const {
  return Search(text, length, start, [](char16_t u) { return detail::LowerAscii(FoldAccent(u)); });
}

int32_t ZStringSearcher::Find(const ZString& text, int32_t start) const {
  const detail::ZTextRef units = text.Ref();
  if (units.kind != 0) {
    const auto* wide = static_cast<const char16_t*>(units.data);
    return caseSensitive_ ? FindInWideText(wide, units.len, start)
                          : FindInWideTextNoCase(wide, units.len, start);
  }
  const auto* bytes = static_cast<const unsigned char*>(units.data);
  const bool exact = caseSensitive_;
  return Search(bytes, units.len, start, [exact](unsigned char b) {
    return exact ? static_cast<char16_t>(b) : detail::LowerAscii(static_cast<char16_t>(b));
  });
}
