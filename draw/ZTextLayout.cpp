#include "draw/ZTextLayout.h"

#include <algorithm>

#include "draw/ZAlphaMask.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"

namespace {

constexpr int32_t kLargest = 2147483645;
// Pen positions are kept in 64 bits and handed out within this distance of 0: a glyph farther
// out is off every bitmap, and a glyph's size added to it still fits an int32.
constexpr int64_t kFarthestItem = int64_t{1} << 30;

int32_t ItemCoordinate(int64_t v) {
  return static_cast<int32_t>(std::clamp(v, -kFarthestItem, kFarthestItem));
}

// A layout rectangle's extent; one wider than any line can be is the widest there is.
int32_t Extent(int32_t first, int32_t last) {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{last} - first + 1, kLargest + 2));
}

// One element as the line breaking reads it.
struct Element {
  bool object = false;
  char16_t code = 0;
  const ZFont* font = nullptr;  // set only when the font has a face
  ZSize size;                   // of an object
};

Element Read(ZTextSource& source) {
  Element e;
  if (source.IsCharacter()) {
    const ZFont* font = source.NextCharacter(e.code);
    if (font != nullptr && font->GetFace() != nullptr) e.font = font;
  } else {
    e.object = true;
    e.size = source.GetObjectSize();
  }
  return e;
}

bool IsBlank(char16_t code) { return code == 32 || code == 9; }

// The running maxima of a line.
struct LineMaxima {
  int32_t height = 0;
  int32_t advance = 0;
  int32_t fontHeight = 0;
  int32_t ascent = 0;
  // Runs of one font add nothing after their first character.
  const ZFont* lastFont = nullptr;

  void AddFont(const ZFont& font) {
    if (&font == lastFont) return;
    lastFont = &font;
    const ZFontFace& face = *font.GetFace();
    height = std::max(height, face.GetLineHeight());
    advance = std::max(advance, face.GetLineHeight() + font.GetExtraLineSpace());
    fontHeight = std::max(fontHeight, face.GetLineHeight());
    ascent = std::max(ascent, face.GetAscent());
  }
};

}  // namespace

ZTextLayout::ZTextLayout(const ZRect& rect, ZTextSource& source, uint8_t flags)
    : source_(&source), rect_(rect), flags_(flags) {
  rectWidth_ = Extent(rect.x1, rect.x2);
  rectHeight_ = Extent(rect.y1, rect.y2);
  source_->SetPosition(0);
  if ((flags_ & kSingleLine) != 0) {
    lineCount_ = 1;
    MeasureSingleLine();
    totalHeight_ = lineHeight_;
    widestLine_ = lineWidth_;
  } else {
    MeasureLines(kLargest);
  }
  int32_t offset = 0;
  if ((flags_ & kVCentre) != 0)
    offset = std::max(0, (rectHeight_ - totalHeight_) / 2);
  else if ((flags_ & kBottom) != 0)
    offset = std::max(0, rectHeight_ - totalHeight_);
  nextLineTop_ = int64_t{rect.y1} + offset;
  if ((flags_ & kSingleLine) != 0) {
    // The one line is the one just measured, from the start.
    PlaceLine(true);
    return;
  }
  lineAscent_ = -1;
  toEmit_ = -1;
  StartLine();
}

ZTextLayout::ZTextLayout(ZTextSource& source, int32_t width, int32_t stopAbove)
    : source_(&source), rect_(ZRect{0, 0, width - 1, kLargest + 1}) {
  rectWidth_ = width;
  rectHeight_ = kLargest + 2;
  source_->SetPosition(0);
  MeasureLines(stopAbove);
}

void ZTextLayout::MeasureLines(int32_t stopAbove) {
  int32_t position = 0;
  int32_t lastHeight = 0;
  int32_t lastAdvance = 0;
  for (;;) {
    BreakLine();
    if (inLine_ == 0) break;
    // With a line after them, the lines so far add at least their advances to the total.
    if (totalHeight_ > stopAbove) return;
    position += inLine_;
    ++lineCount_;
    totalHeight_ += lineAdvance_;
    widestLine_ = std::max(widestLine_, lineWidth_);
    lastHeight = lineHeight_;
    lastAdvance = lineAdvance_;
    source_->SetPosition(position);
  }
  if (lineCount_ > 0) totalHeight_ += lastHeight - lastAdvance;
}

void ZTextLayout::ResetLine() noexcept {
  blankCount_ = remainder_ = extra_ = 0;
  lineAscent_ = lineWidth_ = lineHeight_ = lineAdvance_ = lineFontHeight_ = inLine_ = 0;
  toEmit_ = 0;
  hardBreak_ = end_ = false;
}

void ZTextLayout::Commit(int32_t width, int32_t ascent, int32_t height, int32_t advance,
                         int32_t fontHeight) noexcept {
  lineWidth_ = width;
  lineAscent_ = ascent;
  lineHeight_ = height;
  lineAdvance_ = advance;
  lineFontHeight_ = fontHeight;
}

void ZTextLayout::FinishLine() noexcept {
  if (lineFontHeight_ == 0) lineAscent_ = lineHeight_ - 1;
}

void ZTextLayout::BreakLine() {
  ResetLine();
  if (source_->IsEnd()) {
    hardBreak_ = end_ = true;
    FinishLine();
    return;
  }
  const int32_t maxWidth = rectWidth_;
  int32_t n = 0, w = 0, breakAt = 0;
  LineMaxima line;
  const auto commit = [&] { Commit(w, line.ascent, line.height, line.advance, line.fontHeight); };
  bool overflow = false;
  for (;;) {
    const Element e = Read(*source_);
    if (e.object) {
      if (w + e.size.width <= maxWidth) {
        w += e.size.width;
      } else if (w <= 0) {
        w += maxWidth;  // an object alone on its line is cut to the line
      } else {
        overflow = true;
        break;
      }
      line.height = std::max(line.height, e.size.height);
    } else if (e.font != nullptr) {
      line.AddFont(*e.font);
      if (e.code > 32) {
        const int32_t next = w + e.font->GetAdvance(e.code);
        if (next > maxWidth) {
          overflow = true;
          break;
        }
        w = next;
      } else {
        commit();
        if (e.code == 10) {
          hardBreak_ = true;
          toEmit_ = n;
          inLine_ = n + 1;
          FinishLine();
          return;
        }
        breakAt = n + 1;
        if (IsBlank(e.code)) {
          ++blankCount_;
          const int32_t next = w + e.font->GetAdvance(e.code);
          if (next > maxWidth) {
            overflow = true;
            break;
          }
          w = next;
        }
      }
    }
    ++n;
    if (source_->IsEnd()) {
      commit();
      hardBreak_ = end_ = true;
      toEmit_ = inLine_ = n;
      FinishLine();
      return;
    }
  }
  if (overflow && breakAt > 0) {
    // The values committed at the break stand: the line ends before the break character.
    toEmit_ = breakAt - 1;
    inLine_ = breakAt;
    --blankCount_;
  } else {
    commit();
    toEmit_ = inLine_ = n;
  }
  FinishLine();
}

void ZTextLayout::MeasureSingleLine() {
  ResetLine();
  if (source_->IsEnd()) {
    hardBreak_ = end_ = true;
    FinishLine();
    return;
  }
  int32_t n = 0, w = 0;
  LineMaxima line;
  bool lastIsBlank = false;
  for (;;) {
    const Element e = Read(*source_);
    lastIsBlank = false;
    if (e.object) {
      w += e.size.width;
      line.height = std::max(line.height, e.size.height);
      line.advance = std::max(line.advance, e.size.height);
    } else if (e.font != nullptr) {
      if (e.code == 10) {
        hardBreak_ = true;
        toEmit_ = n;
        break;
      }
      line.AddFont(*e.font);
      if (e.code > 32 || IsBlank(e.code)) w += e.font->GetAdvance(e.code);
      if (IsBlank(e.code)) ++blankCount_;
      lastIsBlank = e.code >= 1 && e.code <= 32;
    }
    ++n;
    if (source_->IsEnd()) {
      hardBreak_ = end_ = true;
      // A blank or control character that ends the text counts in the width but is not drawn.
      toEmit_ = lastIsBlank ? n - 1 : n;
      break;
    }
  }
  inLine_ = toEmit_;
  Commit(w, line.ascent, line.height, line.advance, line.fontHeight);
  FinishLine();
}

bool ZTextLayout::StartLine() {
  source_->SetPosition(consumed_);
  BreakLine();
  return PlaceLine(end_);
}

bool ZTextLayout::PlaceLine(bool last) {
  if (inLine_ == 0) return false;
  consumed_ += inLine_;
  penY_ = nextLineTop_;
  const int32_t slack = rectWidth_ - lineWidth_;
  switch (flags_ & (kCentre | kRight)) {
    case kCentre:
      penX_ = int64_t{rect_.x1} + ((slack + 1) >> 1);
      break;
    case kRight:
      penX_ = int64_t{rect_.x1} + slack;
      break;
    case kCentre | kRight:
      penX_ = rect_.x1;
      if (!last && !hardBreak_) {
        extra_ = inLine_ < 2 ? 0 : slack / (inLine_ - 1);
        remainder_ = slack - extra_ * (inLine_ - 1);
      }
      break;
    default:
      penX_ = rect_.x1;
  }
  source_->SetPosition(consumed_ - inLine_);
  nextLineTop_ += lineAdvance_;
  return true;
}

bool ZTextLayout::NextItem(ZTextItem& item) {
  while (lineIndex_ < lineCount_) {
    if (NextLineItem(item)) return true;
    // No line after the last is started: nothing would be handed out of it.
    if (nextLineTop_ > rect_.y2 || lineIndex_ + 1 >= lineCount_) return false;
    StartLine();
    ++lineIndex_;
  }
  return false;
}

bool ZTextLayout::NextLineItem(ZTextItem& item) {
  for (;;) {
    if (source_->IsEnd() || toEmit_ <= 0) return false;
    --toEmit_;
    int32_t w = 0;
    int32_t step = 0;
    item.mask = nullptr;
    glyph_ = nullptr;
    if (source_->IsCharacter()) {
      char16_t code = 0;
      const ZFont* font = source_->NextCharacter(code);
      if (code < 32 && code != 9) continue;
      item.isObject = false;
      if (font != nullptr && font->GetFace() != nullptr) {
        const ZGlyph* glyph = font->GetFace()->GetGlyph(font->MapCase(code));
        glyph_ = glyph;
        if (glyph->mask != nullptr) {
          item.mask = glyph->mask.get();
          item.maskX = ItemCoordinate(penX_ + glyph->left);
          item.maskY = ItemCoordinate(penY_ + lineAscent_ - glyph->top - font->GetVerticalShift());
        }
        w = (glyph->advanceX + font->GetLetterSpacing()) / 64;
        if (IsBlank(code) && blankCount_ > 0) {
          const int32_t share = remainder_ / blankCount_;
          w += share;
          remainder_ -= share;
          --blankCount_;
        }
        step = glyph->advanceY;
      }
    } else {
      item.isObject = true;
      w = source_->GetObjectSize().width;
    }
    item.box = ZRect{ItemCoordinate(penX_), ItemCoordinate(penY_), ItemCoordinate(penX_ + w - 1),
                     ItemCoordinate(penY_ + lineHeight_ - 1)};
    penX_ += w + extra_;
    penY_ += step;
    return true;
  }
}

int32_t ZTextLayout::GetWidestWord(ZTextSource& source) {
  source.SetPosition(0);
  int32_t widest = 0;
  int32_t run = 0;
  while (!source.IsEnd()) {
    const Element e = Read(source);
    if (e.object) {
      run += e.size.width;
    } else if (e.font != nullptr) {
      if (e.code <= 32) {
        widest = std::max(widest, run);
        run = 0;
      } else {
        run += e.font->GetAdvance(e.code);
      }
    }
  }
  return std::max(widest, run);
}

int32_t ZTextLayout::GetWrappedHeight(ZTextSource& source, int32_t width, int32_t* widest,
                                      uint8_t flags) {
  const ZTextLayout layout = (flags & kSingleLine) != 0
                                ? ZTextLayout(ZRect{0, 0, width - 1, kLargest + 1}, source, flags)
                                : ZTextLayout(source, width, kLargest);
  if (widest != nullptr) *widest = layout.GetWidestLine();
  return layout.GetTotalHeight();
}

int32_t ZTextLayout::GetMinimalWidth(ZTextSource& source, uint8_t flags) {
  if ((flags & kSingleLine) == 0) return GetWidestWord(source);
  return ZTextLayout(ZRect{0, 0, kLargest, kLargest}, source, flags).GetWidestLine();
}

int32_t ZTextLayout::GetWidthForHeight(ZTextSource& source, int32_t maxHeight, uint8_t flags) {
  if ((flags & kSingleLine) != 0)
    return ZTextLayout(ZRect{0, 0, kLargest, kLargest}, source, 0).GetWidestLine();
  int32_t lo = GetWidestWord(source);
  // Only the totals count here: the measuring form, which also gives up on a width early once
  // the text is sure to be too tall.
  int32_t hi = ZTextLayout(source, kLargest + 1, kLargest).GetWidestLine();
  while (hi - lo >= 2) {
    const int32_t mid = lo + (hi - lo) / 2;
    const ZTextLayout layout(source, mid, maxHeight);
    if (layout.GetTotalHeight() > maxHeight)
      lo = mid;
    else
      hi = layout.GetWidestLine();
  }
  return hi;
}

ZTextExtent ZFont::MeasureText(const ZString& text) const {
  ZStringTextSource source(text, this);
  const ZTextLayout layout(ZRect{0, 0, kLargest, kLargest}, source, 0);
  return ZTextExtent{layout.GetWidestLine(), layout.GetTotalHeight()};
}

void ZFont::RenderTextToAlphaMask(const ZString& text, ZAlphaMask& out,
                                  bool counterClockwise) const {
  const ZTextExtent extent = MeasureText(text);
  ZAlphaMask upright;
  upright.SetSize(ZSize{extent.width, extent.height});
  upright.Fill(0);
  upright.DrawText(ZRect{0, 0, extent.width - 1, extent.height - 1}, text, *this,
                   ZTextLayout::kSingleLine | ZTextLayout::kVCentre | ZTextLayout::kCentre, 255);
  if (counterClockwise)
    upright.RotateLeftInto(out);
  else
    upright.RotateRightInto(out);
}
