#include "widgets/editors/ZMeterBar.h"

#include <algorithm>
#include <cmath>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZButtonBase.h"
#include "gui/ZStyle.h"
#include "gui/layouts/ZLineLayout.h"
#include "widgets/editors/ZMeterSegment.h"

namespace {

constexpr int32_t kCaptionFlags = 24;
constexpr int32_t kAlongX = 1;
constexpr int32_t kAlongY = 0;

using ZColorBytes::WithAlpha;

// Cells are shaded 32 levels toward the middle: darker from a bright colour, lighter from a
// dark one, black to grey 32.
uint32_t Shade(uint32_t color) noexcept {
  const uint32_t top = ZColorBytes::MaxChannel(color);
  return ZColorBytes::ScaleToMax(color, top >= 128 ? top - 32 : top + 32);
}

void Fill(ZDrawer& drawer, ZRect rect, uint32_t color) {
  drawer.FillRectangle(rect, color, ZBlendModes::AlphaBlend);
}

void Gradient(ZDrawer& drawer, ZRect rect, uint32_t from, uint32_t to, int32_t direction) {
  drawer.FillRectangleGradient(rect, from, to, direction, ZBlendModes::AlphaBlend);
}

}  // namespace

ZMeterBar::ZMeterBar(ZControl* parent, const ZString& id, bool withButton, bool buttonAtRight,
                     int32_t fontIndex, int32_t buttonWidth, int32_t buttonHeight)
    : ZControl(parent, id) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::TabStop, false);
  if (!withButton) return;
  valueButton_ = new ZButton(this, ZString("text"), ZCaptionRef::FromText(" ", kCaptionFlags),
                             ZClickHandler(this, &ZMeterBar::OnValueButton));
  valueButton_->SetButtonLook(false);
  valueButton_->SetFontIndex(fontIndex);
  valueButton_->layoutRatio = {0, 0};
  auto* side = new ZSideLayout(*this, buttonAtRight ? ZSideLayout::kRight : ZSideLayout::kBottom);  // in layouts
  if (buttonAtRight) {
    valueButton_->minClientSize.x = buttonWidth;
  } else {
    valueButton_->minClientSize.y = buttonHeight;
  }
  side->Attach(*valueButton_);
}

ZMeterBar::~ZMeterBar() = default;

void ZMeterBar::OnValueButton(ZClickEventPayload* payload) {
  ZClickEventPayload forwarded = *payload;
  forwarded.control = this;
  clickEvent.ExecuteImmediately(&forwarded);
}

ZPoint ZMeterBar::GetMinimalClientSize() { return {10, 10}; }

int32_t ZMeterBar::Metric(int32_t index) const {
  ZStyle* style = GetPaintStyle();
  return style != nullptr ? style->GetMetric(index) : 0;
}

bool ZMeterBar::IsHorizontal() const noexcept {
  return orientation == kHorizontal || (orientation == kAutomatic && size.x > size.y);
}

void ZMeterBar::Paint(ZDrawer& drawer) {
  uint32_t background = 0;
  drawer.GetColor(background, 1);
  const uint32_t a = background >> 24;
  const int32_t m = Metric(ZStyle::kBarMeterBackgroundAlpha);
  PaintRange(drawer, rangeMinimum, rangeMaximum,
             WithAlpha(background, m >= 1 ? ((a + 1) * uint32_t(m)) >> 8 : (a + 1) / 8));
  for (ZMeterSegment* segment : segments) {
    if (segment->active) segment->Latch();
  }
  for (ZMeterSegment* segment : segments) {
    if (segment->active) segment->Paint(*this, drawer);
  }
}

void ZMeterBar::PaintRange(ZDrawer& drawer, double from, double to, uint32_t color) {
  if (!(from <= to - 0.000001)) return;
  const double width = rangeMaximum - rangeMinimum;
  double a = (from - rangeMinimum) / width;
  double b = (to - rangeMinimum) / width;
  if (a - 1e-10 > 1.0 || b <= 1e-10) return;
  a = std::clamp(a, 0.0, 1.0);
  b = std::clamp(b, 0.0, 1.0);

  int32_t m = std::max(cellSize >= 1 ? cellSize : Metric(ZStyle::kBarMeterLineSize), 1);
  if (m >= 2) m = std::max(drawer.ScaleY(m), 1);
  const uint32_t alpha = color >> 24;
  if (const int32_t o = Metric(ZStyle::kBarMeterAlpha); o > 0) {
    color = WithAlpha(color, ((alpha + 1) * uint32_t(o)) >> 8);
  } else if (m == 1) {
    color = WithAlpha(color, ((alpha + 1) * 200) >> 8);
  }
  const uint32_t shaded = Shade(color);
  const ZRect& r = clientRect;

  // Cells run from the bar's origin (the left, or the bottom of a vertical bar); each is m - 1
  // pixels and a gap. The range covers [start, end) from the origin, so touching ranges of two
  // colours never overlap.
  if (IsHorizontal()) {
    const int32_t n = (r.x2 - r.x1) / m;
    const int32_t start = r.x1 + m * int32_t(std::lround(a * n));
    const int32_t end = r.x1 + m * int32_t(std::lround(b * n));
    if (end - start > kMaximumPaintedLength) return;
    if (m == 1) return Fill(drawer, {start, r.y1, end - 1, r.y2}, color);
    for (int32_t x = start; x < end; x += m) {
      if (m == 2) {
        Fill(drawer, {x, r.y1, x, r.y2}, color);
      } else {
        Gradient(drawer, {x, r.y1, x + m - 2, r.y2}, color, shaded, kAlongX);
      }
    }
    return;
  }
  const int32_t n = (r.y2 - r.y1) / m;
  const int32_t top = r.y2 - m * int32_t(std::lround(b * n));
  const int32_t bottom = r.y2 - m * int32_t(std::lround(a * n));
  if (bottom - top > kMaximumPaintedLength) return;
  if (m == 1) return Fill(drawer, {r.x1, top + 1, r.x2, bottom}, color);
  for (int32_t y = bottom; y > top; y -= m) {
    if (m == 2) {
      Fill(drawer, {r.x1, y, r.x2, y}, color);
    } else if (m == 4) {
      Fill(drawer, {r.x1, y - 2, r.x2, y - 2}, shaded);
      Fill(drawer, {r.x1, y - 1, r.x2, y - 1}, color);
      Fill(drawer, {r.x1, y, r.x2, y}, shaded);
    } else {
      Gradient(drawer, {r.x1, y - m + 2, r.x2, y}, color, shaded, kAlongY);
    }
  }
}
