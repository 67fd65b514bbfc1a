#include "widgets/files/ZFileListEntry.h"

#include <algorithm>

#include "core/ZAsciiUnits.h"
#include "core/ZFoldAccent.h"

namespace {

char16_t FoldUnit(char16_t unit) {
  return detail::LowerAscii(unit < 0xC0 ? unit : FoldAccent(unit));
}

// A unit of either storage width: bytes are Latin-1.
inline char16_t Unit(char c) { return static_cast<unsigned char>(c); }
inline char16_t Unit(char16_t u) { return u; }

// The end of the digit run that starts at `at`.
template <class T>
int32_t DigitRunEnd(const T* text, int32_t length, int32_t at) {
  while (at < length && detail::IsAsciiDigit(Unit(text[at]))) ++at;
  return at;
}

// The first unit of a number without its leading zeros (a lone zero stays).
template <class T>
int32_t SkipZeros(const T* text, int32_t length, int32_t at) {
  while (at + 1 < length && Unit(text[at]) == u'0' && detail::IsAsciiDigit(Unit(text[at + 1]))) ++at;
  return at;
}

template <class A, class B>
int32_t CompareUnits(const A* x, int32_t xLength, const B* y, int32_t yLength) {
  int32_t i = 0;
  int32_t j = 0;
  int32_t zeros = 0;  // the first difference in leading zeros, the last resort
  while (i < xLength && j < yLength) {
    const char16_t ux = Unit(x[i]);
    const char16_t uy = Unit(y[j]);
    if (detail::IsAsciiDigit(ux) && detail::IsAsciiDigit(uy)) {
      const int32_t sx = SkipZeros(x, xLength, i);
      const int32_t sy = SkipZeros(y, yLength, j);
      const int32_t ex = DigitRunEnd(x, xLength, sx);
      const int32_t ey = DigitRunEnd(y, yLength, sy);
      // Without leading zeros the longer run is the larger number.
      if (ex - sx != ey - sy) return ex - sx < ey - sy ? -1 : 1;
      for (int32_t k = 0; k < ex - sx; ++k) {
        const char16_t dx = Unit(x[sx + k]);
        const char16_t dy = Unit(y[sy + k]);
        if (dx != dy) return dx < dy ? -1 : 1;
      }
      if (zeros == 0 && sx - i != sy - j) zeros = sx - i < sy - j ? -1 : 1;
      i = ex;
      j = ey;
      continue;
    }
    if (ux != uy) {
      const char16_t fx = FoldUnit(ux);
      const char16_t fy = FoldUnit(uy);
      if (fx != fy) return fx < fy ? -1 : 1;
    }
    ++i;
    ++j;
  }
  if (i < xLength) return 1;
  if (j < yLength) return -1;
  return zeros;
}

}  // namespace

ZFileListEntry::ZFileListEntry(const ZString& entryName, const ZString& shownText, bool directory,
                               ZBitmap* icon)
    : ZFileListItem(entryName, MakeCaption(shownText, directory, icon)),
      displayText(shownText),
      isDirectory(directory ? 1 : 0),
      sharedIcon(icon) {}

ZCaptionRef ZFileListEntry::MakeCaption(const ZString& shown, bool directory, ZBitmap* icon) {
  ZCaptionRef made = ZCaptionRef::FromString(shown, kCaptionFlags);
  if (icon != nullptr) {
    ZCaption& c = made.Modify();
    c.SetBitmap(icon);
    c.Alignment = ZCaption::kAlignLeft;  // "left,center"
  } else if (directory) {
    made.Modify().SetStdIcon(kDirectoryIcon);
  }
  return made;
}

int32_t ZFileListEntry::CompareNames(const ZString& a, const ZString& b) {
  const detail::ZTextRef x = a.Ref();
  const detail::ZTextRef y = b.Ref();
  const auto* x8 = static_cast<const char*>(x.data);
  const auto* x16 = static_cast<const char16_t*>(x.data);
  const auto* y8 = static_cast<const char*>(y.data);
  const auto* y16 = static_cast<const char16_t*>(y.data);
  // The storage widths are picked once, not per unit.
  if (x.kind == 0) {
    return y.kind == 0 ? CompareUnits(x8, x.len, y8, y.len) : CompareUnits(x8, x.len, y16, y.len);
  }
  return y.kind == 0 ? CompareUnits(x16, x.len, y8, y.len) : CompareUnits(x16, x.len, y16, y.len);
}

bool ZFileListEntry::SortsBefore(const ZFileListEntry& a, const ZFileListEntry& b) {
  if (a.isDirectory != b.isDirectory) return a.isDirectory == 0;
  return CompareNames(a.displayText, b.displayText) < 0;
}

bool ZFileListEntries::MoveItem(int32_t from, int32_t to) {
  MoveRow(entries_, from, to);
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
