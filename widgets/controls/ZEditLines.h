#pragma once

// ZEditLines: the line table of a multi-line edit: one {start, length} index pair per shown
// line (the line feed that ends a line is not counted), never copies of the text. Lines break
// at line feeds and, when wrapping, where the text rectangle's width is used up: after the last
// blank or tab that fits, else after the last character that fits, and at least one character
// a line. A text that ends with a line feed has an empty last line after it; an empty text has
// one empty line.
//
// After an edit the table is brought up to date from the line before the change on; from where
// the new breaks meet the old ones again the rest of the table is only shifted.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZFont;

struct ZEditLine {
  int32_t start = 0;
  int32_t length = 0;
  friend bool operator==(const ZEditLine&, const ZEditLine&) = default;
};

class ZEditLines {
 public:
  // Leading characters of text[start, start + count) that form one line within width pixels:
  // ends after a line feed, else breaks after the last blank or tab when the next character
  // does not fit, else takes the characters that fit whole (0 when the first does not).
  // Control characters other than tab have no width.
  static int32_t FindLineBreak(const ZFont& font, const ZString& text, int32_t start,
                               int32_t count, int32_t width);
  // Leading characters of text[start, start + count) whose advances fit whole in width; a
  // line feed ends the count.
  static int32_t CountFittingChars(const ZFont& font, const ZString& text, int32_t start,
                                   int32_t count, int32_t width);
  // Summed advances of text[start, start + count), control characters other than tab none.
  static int32_t TextWidth(const ZFont& font, const ZString& text, int32_t start, int32_t count);

  void Clear() noexcept;
  // The whole table for the text; width is the usable pixel width (a wrapped line takes at
  // most width pixels).
  void Build(const ZFont& font, const ZString& text, int32_t width, bool wrap);
  // The table after the text changed at index by delta units (inserted when positive), for a
  // table built with the same font, width and wrapping for the text before the change.
  void Update(const ZFont& font, const ZString& text, int32_t width, bool wrap, int32_t index,
              int32_t delta);

  int32_t Count() const noexcept { return static_cast<int32_t>(lines_.size()); }
  bool IsEmpty() const noexcept { return lines_.empty(); }
  const ZEditLine& operator[](int32_t i) const noexcept { return lines_[static_cast<size_t>(i)]; }
  const std::vector<ZEditLine>& Lines() const noexcept { return lines_; }
  // The widest line's pixel width (kept without wrapping only).
  int32_t Widest() const noexcept { return widest_; }
  // The first line i with start <= index and (index - start <= length or i is the last): a
  // caret at the end of a wrapped line stays on that line. -1 for an empty table.
  int32_t LineOf(int32_t index) const noexcept;

 private:
  // Appends the lines of text from start on until the text ends, or until a line begins at an
  // old line's start (shifted by delta) at or past stopFrom; answers the old line's index
  // where they met, or -1.
  int32_t AppendFrom(const ZFont& font, const ZString& text, int32_t width, bool wrap,
                     int32_t start, const std::vector<ZEditLine>* old,
                     const std::vector<int32_t>* oldWidths, size_t oldFrom, int32_t delta,
                     int32_t stopFrom);
  void RecomputeWidest() noexcept;

  std::vector<ZEditLine> lines_;
  // Pixel width of every line, without wrapping only.
  std::vector<int32_t> widths_;
  int32_t widest_ = 0;
};
