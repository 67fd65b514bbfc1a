// Skin frames, painted through the drawer interface only, so on any drawer.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZFrameDescription.h"

const std::array<const char*, 12> ZFrameCornerTypeNames = {
    "Normal",           "Round",             "Round exterior",
    "Round left line",  "Round right line",  "Round left & right line",
    "Round top line",   "Round bottom line", "Round top & bottom line",
    "Triangle",         "Triangle exterior", nullptr};

namespace {

namespace Corner = ZFrameCornerTypes;

// The frame's pieces are worked out in 64 bits and held to the 32-bit plane: a skin's line
// width or corner size never overflows a coordinate.
int32_t FrameCoordinate(int64_t v) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

ZRect FramePiece(int64_t x1, int64_t y1, int64_t x2, int64_t y2) noexcept {
  return {FrameCoordinate(x1), FrameCoordinate(y1), FrameCoordinate(x2), FrameCoordinate(y2)};
}

ZPoint FramePoint(int64_t x, int64_t y) noexcept {
  return {FrameCoordinate(x), FrameCoordinate(y)};
}

bool Shows(uint32_t color) noexcept { return (color >> 24) != 0; }

// The filled area: inside the outline when the outline shows, a gradient only when the two
// fill colours differ.
void FillArea(ZDrawer& drawer, const ZFrameDescription& f) {
  if (!Shows(f.fillColor)) return;
  const ZRect& r = f.rect;
  const int64_t inset = Shows(f.outlineColor) ? f.lineWidth : 0;
  ZRect area = FramePiece(r.x1 + inset, r.y1 + inset, r.x2 - inset, r.y2 - inset);
  if (f.secondFillColor == f.fillColor) {
    drawer.FillRectangle(area, f.fillColor, f.fillMode);
  } else {
    drawer.FillGradientByType(area, f.fillColor, f.secondFillColor, f.gradientType, f.fillMode);
  }
}

// "Triangle" with a cut larger than the line width: an octagon, outlined by a one-pixel
// poly-line or by four corner bands and the straight lines between them.
void PaintTriangleFrame(ZDrawer& drawer, const ZFrameDescription& f) {
  const int64_t x1 = f.rect.x1, y1 = f.rect.y1, x2 = f.rect.x2, y2 = f.rect.y2;
  const int64_t b = f.lineWidth, d = f.cornerSize;
  if (b <= 1) {
    const std::array<ZPoint, 9> outline{
        FramePoint(x1, y1 + d), FramePoint(x1, y2 - d), FramePoint(x1 + d, y2),
        FramePoint(x2 - d, y2), FramePoint(x2, y2 - d), FramePoint(x2, y1 + d),
        FramePoint(x2 - d, y1), FramePoint(x1 + d, y1), FramePoint(x1, y1 + d)};
    const std::span<const ZPoint> octagon(outline.data(), 8);
    if (Shows(f.fillColor)) drawer.FillPolygon(octagon, f.fillColor, f.fillMode, ZPoint{});
    if (Shows(f.outlineColor))
      drawer.PolyLine(outline, ZPen{f.outlineColor, 1, f.outlineMode}, ZPoint{});
    return;
  }
  if (Shows(f.fillColor)) {
    const std::array<ZPoint, 8> inner{
        FramePoint(x1 + b, y1 + d),     FramePoint(x1 + b, y2 - d),
        FramePoint(x1 + d, y2 - b),     FramePoint(x2 - d, y2 - b),
        FramePoint(x2 - b + 1, y2 - d), FramePoint(x2 - b + 1, y1 + d),
        FramePoint(x2 - d, y1 + b - 1), FramePoint(x1 + d, y1 + b - 1)};
    drawer.FillPolygon(std::span<const ZPoint>(inner), f.fillColor, f.fillMode, ZPoint{});
  }
  if (!Shows(f.outlineColor)) return;
  const std::array<std::array<ZPoint, 4>, 4> corners{{
      {FramePoint(x1, y1 + d), FramePoint(x1 + b, y1 + d), FramePoint(x1 + d + 1, y1 + b),
       FramePoint(x1 + d + 1, y1)},
      {FramePoint(x1, y2 - d - 1), FramePoint(x1 + b, y2 - d - 1), FramePoint(x1 + d + 1, y2 - b),
       FramePoint(x1 + d + 1, y2)},
      {FramePoint(x2, y2 - d - 1), FramePoint(x2 - b, y2 - d - 1), FramePoint(x2 - d, y2 - b),
       FramePoint(x2 - d, y2)},
      {FramePoint(x2, y1 + d), FramePoint(x2 - b, y1 + d), FramePoint(x2 - d, y1 + b),
       FramePoint(x2 - d, y1)},
  }};
  for (const auto& band : corners)
    drawer.FillPolygon(std::span<const ZPoint>(band), f.outlineColor, f.outlineMode, ZPoint{});
  const int32_t inset = FrameCoordinate(d + 1);
  drawer.PaintFrameSideLines(f, inset, true, true);
  drawer.PaintFrameTopBottomLines(f, inset, true, true);
}

// "Round exterior": a quarter disc of radius b in each corner box, clipped to the box.
void PaintRoundCorners(ZDrawer& drawer, const ZFrameDescription& f) {
  const int64_t x1 = f.rect.x1, y1 = f.rect.y1, x2 = f.rect.x2, y2 = f.rect.y2;
  const int64_t b = f.lineWidth;
  const std::array<ZRect, 4> boxes{
      FramePiece(x1, y1, x1 + b - 1, y1 + b - 1), FramePiece(x1, y2 - b + 1, x1 + b - 1, y2),
      FramePiece(x2 - b + 1, y2 - b + 1, x2, y2), FramePiece(x2 - b + 1, y1, x2, y1 + b - 1)};
  const std::array<ZPoint, 4> centres{FramePoint(x1 + b, y1 + b), FramePoint(x1 + b, y2 - b),
                                      FramePoint(x2 - b, y2 - b), FramePoint(x2 - b, y1 + b)};
  ZDrawerClipGuard guard(drawer, boxes[0], true);
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (i > 0) guard.SetClip(boxes[i], true);
    if (!guard.IsEmpty()) drawer.FillCircle(centres[i], f.lineWidth, f.outlineColor, f.outlineMode);
  }
  guard.Restore();
}

}  // namespace

void ZDrawer::PaintFrameSideLines(const ZFrameDescription& f, int32_t inset, bool left,
                                  bool right) {
  const ZRect& r = f.rect;
  const int64_t b = f.lineWidth;
  if (left) {
    ZRect line = FramePiece(r.x1, int64_t{r.y1} + inset, r.x1 + b - 1, int64_t{r.y2} - inset);
    FillRectangle(line, f.outlineColor, f.outlineMode);
  }
  if (right) {
    ZRect line = FramePiece(r.x2 - b + 1, int64_t{r.y1} + inset, r.x2, int64_t{r.y2} - inset);
    FillRectangle(line, f.outlineColor, f.outlineMode);
  }
}

void ZDrawer::PaintFrameTopBottomLines(const ZFrameDescription& f, int32_t inset, bool top,
                                       bool bottom) {
  const ZRect& r = f.rect;
  const int64_t b = f.lineWidth;
  if (top) {
    ZRect line = FramePiece(int64_t{r.x1} + inset, r.y1, int64_t{r.x2} - inset, r.y1 + b - 1);
    FillRectangle(line, f.outlineColor, f.outlineMode);
  }
  if (bottom) {
    ZRect line = FramePiece(int64_t{r.x1} + inset, r.y2 - b + 1, int64_t{r.x2} - inset, r.y2);
    FillRectangle(line, f.outlineColor, f.outlineMode);
  }
}

void ZDrawer::PaintFrame(const ZFrameDescription& f) {
  const bool outline = Shows(f.outlineColor);
  if (!outline && !Shows(f.fillColor)) return;
  const ZFrameCornerType k = f.cornerType;
  const int32_t b = f.lineWidth;
  const int32_t d = f.cornerSize;
  const int64_t shapeSize =
      k == Corner::Round || k == Corner::Triangle ? int64_t{d} : int64_t{b} - 1;
  const bool shaped = k != Corner::Normal && shapeSize > 0;
  if (shaped && k == Corner::Round) {
    if (Shows(f.fillColor)) FillRoundRectangle(f.rect, d, f.fillColor, f.fillMode);
    if (outline) RoundRectangle(f.rect, d, f.outlineColor, f.outlineMode);
    return;
  }
  if (shaped && k == Corner::Triangle && b < d) {
    PaintTriangleFrame(*this, f);
    return;
  }
  // "Triangle" with a cut no larger than the line width has no outline of its own: its fill.
  FillArea(*this, f);
  if (!outline) return;
  switch (k) {
    case Corner::RoundLeftLine: PaintFrameSideLines(f, b, true, false); return;
    case Corner::RoundRightLine: PaintFrameSideLines(f, b, false, true); return;
    case Corner::RoundLeftRightLine: PaintFrameSideLines(f, b, true, true); return;
    case Corner::RoundTopLine: PaintFrameTopBottomLines(f, b, true, false); return;
    case Corner::RoundBottomLine: PaintFrameTopBottomLines(f, b, false, true); return;
    case Corner::RoundTopBottomLine: PaintFrameTopBottomLines(f, b, true, true); return;
    default: break;
  }
  if (!shaped) {
    if (b > 1) {
      PaintFrameSideLines(f, 0, true, true);
      PaintFrameTopBottomLines(f, b, true, true);
    } else {
      ZRect whole = f.rect;
      Rectangle(whole, f.outlineColor, f.outlineMode);
    }
    return;
  }
  if (k == Corner::RoundExterior) {
    PaintRoundCorners(*this, f);
    PaintFrameSideLines(f, b, true, true);
    PaintFrameTopBottomLines(f, b, true, true);
  } else if (k == Corner::TriangleExterior) {
    const int64_t x1 = f.rect.x1, y1 = f.rect.y1, x2 = f.rect.x2, y2 = f.rect.y2;
    for (int64_t i = 0; i < b; ++i) {
      const int64_t left = x1 + b - 1 - i;
      const int64_t right = x2 - b + 1 + i;
      ZRect top = FramePiece(std::min(left, right), y1 + i, std::max(left, right), y1 + i);
      FillRectangle(top, f.outlineColor, f.outlineMode);
      ZRect bottom = FramePiece(std::min(left, right), y2 - i, std::max(left, right), y2 - i);
      FillRectangle(bottom, f.outlineColor, f.outlineMode);
    }
    PaintFrameSideLines(f, b, true, true);
  }
  // Any other corner type, and "Triangle" with d <= b, has no outline.
}
