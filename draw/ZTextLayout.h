#pragma once
// ZTextLayout: breaks the content of a ZTextSource into lines that fit a rectangle, aligns them
// and hands out one positioned item per character or inline object, with the glyph's coverage
// mask (owned by its face) and its box. Every text the GUI paints or measures goes through it.
//
// A blank is a space or a tab, a control character any other code below 32, a line feed code
// 10. Lines break after the last blank or control character before the first character that
// does not fit (that break character is consumed, not handed out), at every line feed, and
// inside a word wider than the rectangle; a line that would hold nothing ends the layout. A
// character's advance is (glyph advance + letter spacing) / 64, truncated.
//
// A layout is a short-lived value: it holds no resources and never allocates; the source, the
// fonts and the glyph masks must outlive it.

#include <cstdint>

#include "core/ZString.h"
#include "draw/ZGeometry.h"

class ZAlphaMask;
class ZFont;
struct ZGlyph;

// The content of a layout: characters, each with its font, and inline objects.
class ZTextSource {
 public:
  virtual ~ZTextSource() = default;
  virtual bool IsEnd() = 0;
  // The next element is a character (else an inline object).
  virtual bool IsCharacter() = 0;
  // Reads the next character; returns its font (null or faceless: no width, no metrics).
  virtual const ZFont* NextCharacter(char16_t& code) = 0;
  // Reads the next element as an inline object and gives its size.
  virtual ZSize GetObjectSize() = 0;
  // The next element read is the one at index (characters and objects alike, from 0).
  virtual void SetPosition(int32_t index) = 0;
};

// Plain text in one font, read in place: 8-bit text as Latin-1 (bytes widened unsigned),
// UTF-16 text unit by unit.
class ZStringTextSource final : public ZTextSource {
 public:
  ZStringTextSource(const ZString& text, const ZFont* font) : text_(text), font_(font) {}

  bool IsEnd() override { return position_ >= text_.Length(); }
  bool IsCharacter() override { return true; }
  const ZFont* NextCharacter(char16_t& code) override {
    code = text_[position_++];
    return font_;
  }
  ZSize GetObjectSize() override { return ZSize{0, 0}; }
  void SetPosition(int32_t index) override { position_ = index; }

 private:
  ZString text_;  // a copy shares the caller's heap text
  const ZFont* font_;
  int32_t position_ = 0;
};

struct ZTextItem {
  bool isObject = false;
  int32_t maskX = 0;  // where the mask's top-left pixel goes; set only with a mask
  int32_t maskY = 0;
  const ZAlphaMask* mask = nullptr;  // null for objects, blanks and missing glyphs
  ZRect box;                         // pen x over the advance, line top over the line height
};

class ZTextLayout {
 public:
  // Alignment flags.
  static constexpr uint8_t kCentre = 0x01;   // the odd pixel of slack goes to the left
  static constexpr uint8_t kRight = 0x02;    // both: justify all lines but the last of a paragraph
  static constexpr uint8_t kBottom = 0x04;
  static constexpr uint8_t kVCentre = 0x08;  // wins over kBottom; never above y1
  static constexpr uint8_t kSingleLine = 0x10;

  // Lays the whole text out (line count, totals) and prepares the first line.
  ZTextLayout(const ZRect& rect, ZTextSource& source, uint8_t flags);

  // The next item, moving to the next line when one is used up; a line is started only while
  // its top is not below y2 (the first always is). False at the end.
  bool NextItem(ZTextItem& item);

  int32_t GetLineCount() const noexcept { return lineCount_; }
  int32_t GetTotalHeight() const noexcept { return totalHeight_; }
  int32_t GetWidestLine() const noexcept { return widestLine_; }
  // The glyph of the last item (null for objects and skipped characters).
  const ZGlyph* GetCurrentGlyph() const noexcept { return glyph_; }

  // Width of the widest run of elements between blanks.
  static int32_t GetWidestWord(ZTextSource& source);
  // Total height of the text wrapped at width; its widest line to widest when given.
  static int32_t GetWrappedHeight(ZTextSource& source, int32_t width, int32_t* widest,
                                  uint8_t flags);
  static int32_t GetMinimalWidth(ZTextSource& source, uint8_t flags);
  // The narrowest width at which the wrapped text is at most maxHeight tall.
  static int32_t GetWidthForHeight(ZTextSource& source, int32_t maxHeight, uint8_t flags);

 private:
  // Measures the text wrapped at width without preparing a line to hand out; once the lines
  // measured are taller than stopAbove with more to come, stops with a total above it.
  ZTextLayout(ZTextSource& source, int32_t width, int32_t stopAbove);
  // The wrapped lines' count, total height and widest line, as the constructors say.
  void MeasureLines(int32_t stopAbove);
  void ResetLine() noexcept;
  // Breaks the line that starts at the source's position.
  void BreakLine();
  // The line up to the first line feed, never broken.
  void MeasureSingleLine();
  // The line's width and metrics as measured so far.
  void Commit(int32_t width, int32_t ascent, int32_t height, int32_t advance,
              int32_t fontHeight) noexcept;
  // Ascent of a line without any character that has a face.
  void FinishLine() noexcept;
  // Breaks a layout's next line of several and places it; false when it consumes nothing.
  bool StartLine();
  // Aligns the line just measured or broken and moves past it; last: no line follows it.
  bool PlaceLine(bool last);
  bool NextLineItem(ZTextItem& item);

  // In 64 bits, so that lines placed near the ends of the int32 range cannot wrap around.
  int64_t penX_ = 0;
  int64_t penY_ = 0;
  int32_t lineAscent_ = -1;
  int32_t lineWidth_ = 0;
  int32_t lineHeight_ = 0;
  int32_t lineAdvance_ = 0;
  int32_t lineFontHeight_ = 0;
  int32_t toEmit_ = -1;
  int32_t inLine_ = 0;
  bool hardBreak_ = false;
  const ZGlyph* glyph_ = nullptr;
  bool end_ = false;
  ZTextSource* source_;
  int32_t blankCount_ = 0;
  int32_t remainder_ = 0;
  int32_t extra_ = 0;
  ZRect rect_;
  int64_t nextLineTop_ = 0;
  int32_t rectWidth_ = 0;
  int32_t rectHeight_ = 0;
  int32_t consumed_ = 0;
  int32_t totalHeight_ = 0;
  int32_t widestLine_ = 0;
  int32_t lineCount_ = 0;
  int32_t lineIndex_ = 0;
  uint8_t flags_ = 0;
};
