#include "core/ZStringSearcher.h"

#include "core/ZAsciiUnits.h"
#include "core/ZFoldAccent.h"

ZStringSearcher::ZStringSearcher(const ZString& pattern, bool caseSensitive)
    : caseSensitive_(caseSensitive) {
  ZString folded(pattern);
  folded.FoldAccents();
  if (!caseSensitive) folded.MakeLower();
  pattern_ = folded.ToBytesCopy(false);
  const auto m = static_cast<int32_t>(pattern_.size);
  for (int32_t& shift : shift_) shift = m + 1;
  for (int32_t i = 0; i < m; ++i) shift_[pattern_.data[i]] = m - i;
}

int32_t ZStringSearcher::Find(const ZString& text, int32_t start) const {
  const auto m = static_cast<int32_t>(pattern_.size);
  const int32_t n = text.Length();
  if (start > n - m) return -1;
  if (m == 0) return start;
  const detail::ZTextRef units = text.Ref();
  const bool wide = units.kind != 0;
  auto prepare = [&](int32_t index) {
    char16_t u = units[index];
    if (wide) u = FoldAccent(u);
    return caseSensitive_ ? u : detail::LowerAscii(u);
  };
  for (int32_t i = start < 0 ? 0 : start; i <= n - m;) {
    int32_t j = 0;
    while (j < m && prepare(i + j) == pattern_.data[j]) ++j;
    if (j == m) return i;
    i += shift_[prepare(i + m) & 0xFF];
  }
  return -1;
}
