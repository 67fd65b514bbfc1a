#include "widgets/files/ZFileListEntry.h"

#include <algorithm>

#include "core/ZAsciiUnits.h"
#include "core/ZFoldAccent.h"

namespace {

char16_t FoldUnit(char16_t unit) {
  return detail::LowerAscii(unit < 0xC0 ? unit : FoldAccent(unit));
}

// The end of the digit run that starts at `at`.
int32_t DigitRunEnd(const detail::ZTextRef& text, int32_t at) {
  while (at < text.len && detail::IsAsciiDigit(text[at])) ++at;
  return at;
}

}  // namespace

ZFileListEntry::ZFileListEntry(const ZString& entryName, const ZString& shownText, bool directory,
                               ZBitmap* icon)
    : ZFileListItem(entryName),
      displayText(shownText),
      isDirectory(directory ? 1 : 0),
      sharedIcon(icon) {
  UpdateCaption();
}

ZCaptionRef ZFileListEntry::MakeCaption() const {
  ZCaptionRef made = ZCaptionRef::FromString(displayText, kCaptionFlags);
  if (sharedIcon != nullptr) {
    ZCaption& c = made.Modify();
    c.SetBitmap(sharedIcon);
    c.Alignment = ZCaption::kAlignLeft;  // "left,center"
  } else if (isDirectory != 0) {
    made.Modify().SetStdIcon(kDirectoryIcon);
  }
  return made;
}

int32_t ZFileListEntry::CompareNames(const ZString& a, const ZString& b) {
  const detail::ZTextRef x = a.Ref();
  const detail::ZTextRef y = b.Ref();
  int32_t i = 0;
  int32_t j = 0;
  int32_t zeros = 0;  // the first difference in leading zeros, the last resort
  while (i < x.len && j < y.len) {
    const char16_t ux = x[i];
    const char16_t uy = y[j];
    if (detail::IsAsciiDigit(ux) && detail::IsAsciiDigit(uy)) {
      int32_t sx = i;
      int32_t sy = j;
      while (sx + 1 < x.len && x[sx] == u'0' && detail::IsAsciiDigit(x[sx + 1])) ++sx;
      while (sy + 1 < y.len && y[sy] == u'0' && detail::IsAsciiDigit(y[sy + 1])) ++sy;
      const int32_t ex = DigitRunEnd(x, sx);
      const int32_t ey = DigitRunEnd(y, sy);
      // Without leading zeros the longer run is the larger number.
      if (ex - sx != ey - sy) return ex - sx < ey - sy ? -1 : 1;
      for (int32_t k = 0; k < ex - sx; ++k) {
        if (x[sx + k] != y[sy + k]) return x[sx + k] < y[sy + k] ? -1 : 1;
      }
      if (zeros == 0 && sx - i != sy - j) zeros = sx - i < sy - j ? -1 : 1;
      i = ex;
      j = ey;
      continue;
    }
    const char16_t fx = FoldUnit(ux);
    const char16_t fy = FoldUnit(uy);
    if (fx != fy) return fx < fy ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < x.len) return 1;
  if (j < y.len) return -1;
  return zeros;
}

bool ZFileListEntry::SortsBefore(const ZFileListEntry& a, const ZFileListEntry& b) {
  if (a.isDirectory != b.isDirectory) return a.isDirectory == 0;
  return CompareNames(a.displayText, b.displayText) < 0;
}

bool ZFileListEntries::MoveItem(int32_t from, int32_t to) {
  const int32_t count = GetCount();
  if (count == 0) return true;
  from = std::clamp(from, 0, count - 1);
  to = std::clamp(to, 0, count - 1);
  const auto first = entries_.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
  }
  return true;
}

void ZFileListEntries::Clear() noexcept { entries_.clear(); }

bool ZFileListEntries::RemoveAt(int32_t index) {
  if (index < 0 || index >= GetCount()) return false;
  entries_.erase(entries_.begin() + index);
  return true;
}

void ZFileListEntries::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return ZFileListEntry::SortsBefore(*a, *b);
  });
}

int32_t ZFileListEntries::FindName(const ZString& text) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (entries_[static_cast<size_t>(i)]->CompareText(text) == 0) return i;
  }
  return -1;
}

int32_t ZFileListEntries::FindExactName(const ZString& text) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (entries_[static_cast<size_t>(i)]->name == text) return i;
  }
  return -1;
}
