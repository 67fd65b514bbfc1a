// Case-insensitive search, folding and cleaning of texts in place.

#include <algorithm>

#include "core/ZAsciiUnits.h"
#include "core/ZFoldAccent.h"
#include "core/ZString.h"

namespace {

// Whether the folded pattern matches text at position, ignoring the text's ASCII case.
bool MatchesAt(const detail::ZTextRef& text, int32_t position, const ZString& folded) {
  for (int32_t j = 0; j < folded.Length(); ++j)
    if (detail::LowerAscii(text[position + j]) != folded[j]) return false;
  return true;
}

ZString Lowered(const ZString& pattern) {
  ZString folded(pattern);
  folded.MakeLower();
  return folded;
}

}  // namespace

int32_t ZString::FindNoCase(const ZString& pattern, int32_t start) const {
  const ZString folded = Lowered(pattern);
  start = std::max(start, 0);
  const detail::ZTextRef text = Ref();
  for (int32_t i = start; i <= len_ - folded.Length(); ++i)
    if (MatchesAt(text, i, folded)) return i;
  return -1;
}

int32_t ZString::FindLastNoCase(const ZString& pattern, int32_t from) const {
  const ZString folded = Lowered(pattern);
  const detail::ZTextRef text = Ref();
  for (int32_t i = std::min(from, len_ - folded.Length()); i >= 0; --i)
    if (MatchesAt(text, i, folded)) return i;
  return -1;
}

void ZString::MakeLower() {
  if (len_ == 0) return;
  MakeUnique();
  char16_t* units = OwnUnits();
  for (int32_t i = 0; i < len_; ++i) units[i] = detail::LowerAscii(units[i]);
}

void ZString::FoldAccents() {
  if (len_ == 0) return;
  MakeUnique();
  char16_t* units = OwnUnits();
  for (int32_t i = 0; i < len_; ++i) units[i] = FoldAccent(units[i]);
}

int32_t ZString::ReplaceCharacter(char16_t character, const ZString& text) {
  const char16_t single[] = {character, 0};
  const ZString pattern(single, 1);
  int32_t replaced = 0;
  // The search resumes behind the inserted text, so a text holding the character cannot loop.
  for (int32_t p = FindNoCase(pattern, 0); p >= 0; p = FindNoCase(pattern, p + text.Length())) {
    ReplaceAt(p, 1, text);
    ++replaced;
  }
  return replaced;
}

void ZString::TrimLeft() {
  const detail::ZTextRef text = Ref();
  int32_t leading = 0;
  while (leading < len_ && text[leading] <= 0x20) ++leading;
  Erase(0, leading);
}

void ZString::TrimRight() {
  const detail::ZTextRef text = Ref();
  int32_t end = len_;
  while (end > 0 && text[end - 1] <= 0x20) --end;
  Erase(end, len_ - end);
}

namespace {

// Keeps the units that keep() passes, in one pass over the string's own units.
template <class Keep>
int32_t Compact(char16_t* units, int32_t length, Keep keep) {
  int32_t kept = 0;
  for (int32_t i = 0; i < length; ++i)
    if (keep(units[i])) units[kept++] = units[i];
  units[kept] = 0;
  return kept;
}

}  // namespace

void ZString::RemoveWhitespace() {
  if (len_ == 0) return;
  MakeUnique();
  len_ = Compact(OwnUnits(), len_, [](char16_t u) { return u > 0x20; });
}

void ZString::RemoveControlChars() {
  if (len_ == 0) return;
  MakeUnique();
  len_ = Compact(OwnUnits(), len_,
                 [](char16_t u) { return u == 0 || u == u'\t' || u == u'\n' || u >= 0x20; });
}

void ZString::KeepAlphanumeric() {
  if (len_ == 0) return;
  MakeUnique();
  len_ = Compact(OwnUnits(), len_, [](char16_t u) {
    return (u >= u'0' && u <= u'9') || static_cast<unsigned>(u & ~0x20) - 'A' < 26u;
  });
}
