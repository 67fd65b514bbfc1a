#include "widgets/controls/ZEditLines.h"

#include <algorithm>

#include "draw/ZFont.h"

namespace {

constexpr char16_t kLineFeed = 10;

bool IsBlank(char16_t c) noexcept { return c == 32 || c == 9; }
// Control characters other than tab take no room.
bool HasWidth(char16_t c) noexcept { return c >= 32 || c == 9; }

}  // namespace

int32_t ZEditLines::FindLineBreak(const ZFont& font, const ZString& text, int32_t start,
                                  int32_t count, int32_t width) {
  int32_t w = 0;
  int32_t breakAt = 0;
  int32_t taken = 0;
  for (; taken < count; ++taken) {
    const char16_t c = text[start + taken];
    if (c == kLineFeed) return taken + 1;
    if (!HasWidth(c)) continue;
    if (IsBlank(c)) breakAt = taken + 1;
    const int32_t next = w + font.GetAdvance(c);
    if (next > width) break;
    w = next;
  }
  if (taken == count || breakAt == 0) return taken;
  // The blanks at the break hang at the end of the upper line.
  while (breakAt < count && IsBlank(text[start + breakAt])) ++breakAt;
  return breakAt;
}

int32_t ZEditLines::CountFittingChars(const ZFont& font, const ZString& text, int32_t start,
                                      int32_t count, int32_t width) {
  int32_t w = 0;
  int32_t n = 0;
  for (; n < count; ++n) {
    const char16_t c = text[start + n];
    if (c == kLineFeed) break;
    if (!HasWidth(c)) continue;
    const int32_t next = w + font.GetAdvance(c);
    if (next > width) break;
    w = next;
  }
  return n;
}

int32_t ZEditLines::TextWidth(const ZFont& font, const ZString& text, int32_t start,
                              int32_t count) {
  int32_t w = 0;
  for (int32_t i = 0; i < count; ++i) {
    const char16_t c = text[start + i];
    if (HasWidth(c)) w += font.GetAdvance(c);
  }
  return w;
}

void ZEditLines::Clear() noexcept {
  lines_.clear();
  widths_.clear();
  widest_ = 0;
}

void ZEditLines::Build(const ZFont& font, const ZString& text, int32_t width, bool wrap) {
  Clear();
  AppendFrom(font, text, width, wrap, 0, nullptr, nullptr, 0, 0, 0);
  RecomputeWidest();
}

void ZEditLines::Update(const ZFont& font, const ZString& text, int32_t width, bool wrap,
                        int32_t index, int32_t delta) {
  if (lines_.empty()) {
    Build(font, text, width, wrap);
    return;
  }
  // The line that held the change, and the one before: a wrapped line's break may move with
  // the characters just after it.
  auto it = std::upper_bound(lines_.begin(), lines_.end(), index,
                             [](int32_t i, const ZEditLine& line) { return i < line.start; });
  size_t restart = it == lines_.begin() ? 0 : static_cast<size_t>(it - lines_.begin()) - 1;
  if (restart > 0) --restart;
  const int32_t start = lines_[restart].start;
  std::vector<ZEditLine> old(lines_.begin() + static_cast<std::ptrdiff_t>(restart), lines_.end());
  std::vector<int32_t> oldWidths;
  if (!wrap && widths_.size() == lines_.size()) {
    oldWidths.assign(widths_.begin() + static_cast<std::ptrdiff_t>(restart), widths_.end());
  }
  lines_.resize(restart);
  widths_.resize(wrap ? 0 : restart);
  // Past the changed units, a line that starts where an old one did goes on as before.
  const int32_t stopFrom = index + std::max(delta, 0);
  const int32_t met = AppendFrom(font, text, width, wrap, start, &old,
                                 oldWidths.empty() ? nullptr : &oldWidths, 1, delta, stopFrom);
  if (met >= 0) {
    for (size_t j = static_cast<size_t>(met); j < old.size(); ++j) {
      lines_.push_back({old[j].start + delta, old[j].length});
      if (!wrap) widths_.push_back(oldWidths[j]);
    }
  }
  RecomputeWidest();
}

int32_t ZEditLines::AppendFrom(const ZFont& font, const ZString& text, int32_t width, bool wrap,
                               int32_t start, const std::vector<ZEditLine>* old,
                               const std::vector<int32_t>* oldWidths, size_t oldFrom,
                               int32_t delta, int32_t stopFrom) {
  const int32_t length = text.Length();
  if (length == 0) {
    lines_.push_back({0, 0});
    if (!wrap) widths_.push_back(0);
    return -1;
  }
  const bool canMeet = old != nullptr && (wrap || oldWidths != nullptr);
  size_t j = oldFrom;
  bool endsWithLineFeed = false;
  while (start < length) {
    if (canMeet && start >= stopFrom) {
      while (j < old->size() && (*old)[j].start + delta < start) ++j;
      if (j < old->size() && (*old)[j].start + delta == start) return static_cast<int32_t>(j);
    }
    const int32_t remaining = length - start;
    int32_t n;
    if (wrap) {
      // A first character wider than the line still makes a line of its own.
      n = std::max(FindLineBreak(font, text, start, remaining, width), 1);
    } else {
      n = 0;
      while (n < remaining && text[start + n] != kLineFeed) ++n;
      if (n < remaining) ++n;
    }
    endsWithLineFeed = text[start + n - 1] == kLineFeed;
    const int32_t shown = endsWithLineFeed ? n - 1 : n;
    lines_.push_back({start, shown});
    if (!wrap) widths_.push_back(TextWidth(font, text, start, shown));
    start += n;
  }
  if (endsWithLineFeed) {
    lines_.push_back({start, 0});
    if (!wrap) widths_.push_back(0);
  }
  return -1;
}

void ZEditLines::RecomputeWidest() noexcept {
  widest_ = 0;
  for (int32_t w : widths_) widest_ = std::max(widest_, w);
}

int32_t ZEditLines::LineOf(int32_t index) const noexcept {
  if (lines_.empty()) return -1;
  auto it = std::upper_bound(lines_.begin(), lines_.end(), index,
                             [](int32_t i, const ZEditLine& line) { return i < line.start; });
  if (it == lines_.begin()) return 0;
  const int32_t m = static_cast<int32_t>(it - lines_.begin()) - 1;
  if (m > 0) {
    const ZEditLine& before = lines_[static_cast<size_t>(m - 1)];
    if (index - before.start <= before.length) return m - 1;
  }
  return m;
}
