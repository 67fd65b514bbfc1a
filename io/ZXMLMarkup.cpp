#include "io/ZXMLMarkup.h"

#include "core/ZException.h"

namespace detail {

namespace {

bool IsSeparator(char16_t unit) noexcept { return unit <= u' '; }
bool IsDelimiter(char16_t unit) noexcept {
  return unit == u'!' || unit == u'"' || unit == u'/' || unit == u'<' || unit == u'=' || unit == u'>';
}

}  // namespace

bool ZXMLScanner::Fill() {
  while (position_ >= line_.Length()) {
    if (ended_ || !source_ || !source_(line_)) {
      ended_ = true;
      return false;
    }
    position_ = 0;
  }
  return true;
}

bool ZXMLScanner::SkipSeparators(int32_t* lineEnds) {
  for (;;) {
    if (position_ >= line_.Length()) {
      if (!Fill()) return false;
      if (lineEnds != nullptr) ++*lineEnds;
      continue;
    }
    if (!IsSeparator(line_[position_])) return true;
    ++position_;
  }
}

void ZXMLScanner::ThrowNoEnd() {
  ended_ = true;
  throw ZException(ZString(), ZString("Invalid file contents. No ending delimiter found."),
                   ZException::kInvalidStreamContent);
}

ZString ZXMLScanner::NextToken() {
  if (!SkipSeparators(nullptr)) return ZString();
  const int32_t start = position_;
  if (IsDelimiter(line_[start])) return line_.Mid(start, 1);
  int32_t end = start + 1;
  while (end < line_.Length() && !IsSeparator(line_[end]) && !IsDelimiter(line_[end])) ++end;
  position_ = end < line_.Length() && IsSeparator(line_[end]) ? end + 1 : end;
  return line_.Mid(start, end - start);
}

char16_t ZXMLScanner::NextDelimiter() {
  if (!SkipSeparators(nullptr)) return 0;
  const char16_t unit = line_[position_];
  if (!IsDelimiter(unit)) return 0;
  ++position_;
  return unit;
}

char16_t ZXMLScanner::PeekUnit() { return SkipSeparators(nullptr) ? line_[position_] : 0; }

ZString ZXMLScanner::ReadWordsUntil(char16_t stop) {
  ZString result;
  ReadWords(stop, result);
  return result;
}

ZString ZXMLScanner::ReadUntil(char16_t stop, bool words) {
  ZString result;
  if (words) {
    if (!ReadWords(stop, result)) ThrowNoEnd();
    return result;
  }
  for (;;) {
    if (!Fill()) ThrowNoEnd();
    const int32_t start = position_;
    while (position_ < line_.Length() && line_[position_] != stop) ++position_;
    result.Append(line_.Mid(start, position_ - start));
    if (position_ < line_.Length()) {
      ++position_;
      return result;
    }
  }
}

bool ZXMLScanner::ReadWords(char16_t stop, ZString& result) {
  if (!Fill()) return false;
  for (;;) {
    const int32_t gapStart = position_;
    int32_t lineEnds = 0;
    if (!SkipSeparators(&lineEnds)) return false;
    const bool gap = lineEnds > 0 || position_ > gapStart;
    if (line_[position_] == stop) {
      if (gap) result.Append(u' ');
      ++position_;
      return true;
    }
    const int32_t start = position_;
    while (position_ < line_.Length() && !IsSeparator(line_[position_]) && line_[position_] != stop) ++position_;
    if (gap || !result.IsEmpty()) result.Append(u' ');
    result.Append(line_.Mid(start, position_ - start));
    if (position_ < line_.Length() && line_[position_] == stop) {
      ++position_;
      return true;
    }
  }
}

ZString ZXMLScanner::ReadUntilText(const ZString& stop) {
  ZString result;
  if (!Fill()) return result;
  for (;;) {
    if (!SkipSeparators(nullptr)) ThrowNoEnd();
    const int32_t start = position_;
    while (position_ < line_.Length() && !IsSeparator(line_[position_])) ++position_;
    const ZString word = line_.Mid(start, position_ - start);
    const int32_t found = word.FindNoCase(stop, 0);
    if (found < 0) {
      if (!result.IsEmpty()) result.Append(u' ');
      result.Append(word);
      continue;
    }
    position_ = start + found + stop.Length();
    if (found > 0) {
      if (!result.IsEmpty()) result.Append(u' ');
      result.Append(word.Mid(0, found));
    }
    return result;
  }
}

}  // namespace detail
