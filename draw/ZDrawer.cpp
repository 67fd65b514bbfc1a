#include "draw/ZDrawer.h"

#include <cmath>
#include <utility>

#include "core/ZException.h"
#include "draw/ZAlphaMask.h"
#include "draw/blend/ZBlendMode.h"

ZDrawer::~ZDrawer() = default;

ZDrawer& ZDrawer::StyleSource() const {
  if (inner_ == nullptr)
    throw ZException({}, ZString("The drawer has no style services to answer with."),
                     ZException::kServiceNotOffered);
  return *inner_;
}

ZAlphaMask* ZDrawer::GetStdAlphaMask(int32_t index) { return StyleSource().GetStdAlphaMask(index); }
ZBitmap* ZDrawer::GetStdBitmap(int32_t index) { return StyleSource().GetStdBitmap(index); }
ZFont* ZDrawer::GetFont(int32_t index) { return StyleSource().GetFont(index); }
uint32_t& ZDrawer::GetColor(uint32_t& color, int32_t index) {
  return StyleSource().GetColor(color, index);
}
uint32_t& ZDrawer::AdjustColor(uint32_t& out, uint32_t color) {
  return StyleSource().AdjustColor(out, color);
}
int32_t ZDrawer::GetMetric(int32_t index) { return StyleSource().GetMetric(index); }
int32_t ZDrawer::ScaleX(int32_t length) { return StyleSource().ScaleX(length); }
int32_t ZDrawer::ScaleY(int32_t length) { return StyleSource().ScaleY(length); }
uint8_t& ZDrawer::GetPaintState(uint8_t& state) { return StyleSource().GetPaintState(state); }
void ZDrawer::SetPaintState(uint8_t state) { StyleSource().SetPaintState(state); }

void ZDrawer::StretchBlt(const ZDoubleRect& target, const ZBitmap& source,
                         const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  // nearbyint rounds in the current mode, which is to nearest with halves to even.
  const auto round = [](double v) { return static_cast<int32_t>(std::nearbyint(v)); };
  const ZRect rect{round(target.x1), round(target.y1), round(target.x2), round(target.y2)};
  const ZRect sourceCopy = sourceRect;
  StretchBlt(rect, source, sourceCopy, alpha, mode);
}

void ZDrawer::AlphaMask(const ZRect* target, const ZAlphaMask& mask, ZPoint sourceOrigin,
                        const uint32_t* color, ZBlendMode mode) {
  if (target == nullptr || color == nullptr) return;
  const ZRect rect = *target;
  AlphaMask(rect, mask, sourceOrigin, *color, mode);
}

void ZDrawer::BitBlt(const ZRect* target, const ZBitmap& source, ZPoint sourceOrigin,
                     uint8_t alpha, ZBlendMode mode) {
  if (target == nullptr) return;
  const ZRect rect = *target;
  BitBlt(rect, source, sourceOrigin, alpha, mode);
}

namespace {

// Places a length of `span` (one less than its pixels) inside [first, last] by the flags of one
// axis; returns the start and may set span to the whole axis.
int32_t Place(int32_t first, int32_t last, int32_t& span, uint8_t flags, uint8_t stretch,
              uint8_t start, uint8_t end) {
  const int32_t whole = last - first;
  if ((flags & stretch) != 0) {
    span = whole;
    return first;
  }
  if ((flags & start) != 0) return first;
  if ((flags & end) != 0) return last - span;
  return first + (whole - span + 1) / 2;
}

}  // namespace

bool ZDrawer::PlaceAligned(const ZRect& target, const ZRect& sourceRect, uint8_t flags,
                           ZSize size, ZRect& placed) noexcept {
  const int32_t sourceW = sourceRect.x2 - sourceRect.x1;
  const int32_t sourceH = sourceRect.y2 - sourceRect.y1;
  int32_t w = size.width >= 0 ? size.width - 1 : sourceW;
  int32_t h = size.width >= 0 ? size.height - 1 : sourceH;
  const int32_t W = target.x2 - target.x1;
  const int32_t H = target.y2 - target.y1;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return false;
  if (w > W || h > H) {
    if (int64_t{H} * w < int64_t{h} * W) {
      w = static_cast<int32_t>(int64_t{w} * H / h);
      h = H;
    } else {
      h = static_cast<int32_t>(int64_t{h} * W / w);
      w = W;
    }
  }
  const int32_t x = Place(target.x1, target.x2, w, flags, kStretchWidth, kAlignLeft, kAlignRight);
  const int32_t y =
      Place(target.y1, target.y2, h, flags, kStretchHeight, kAlignTop, kAlignBottom);
  placed = ZRect{x, y, x + w, y + h};
  return true;
}

ZRect ZDrawer::AlphaMaskAligned(const ZRect& target, ZAlphaMask& mask, const ZRect& sourceRect,
                                uint8_t flags, const uint32_t& color, ZBlendMode mode,
                                ZSize size) {
  ZRect result;
  if (!PlaceAligned(target, sourceRect, flags, size, result)) return ZRect{};
  if (result.x2 - result.x1 == sourceRect.x2 - sourceRect.x1 &&
      result.y2 - result.y1 == sourceRect.y2 - sourceRect.y1) {
    AlphaMask(result, mask, ZPoint{sourceRect.x1, sourceRect.y1}, color, mode);
  } else {
    StretchBlt(result, *mask.GetColoredBitmap(color), sourceRect, 255, mode);
  }
  return result;
}

ZRect ZDrawer::BitBltAligned(const ZRect& target, const ZBitmap& bitmap, const ZRect& sourceRect,
                             uint8_t flags, uint8_t alpha, ZBlendMode mode, ZSize size) {
  ZRect result;
  if (!PlaceAligned(target, sourceRect, flags, size, result)) return ZRect{};
  if (result.x2 - result.x1 == sourceRect.x2 - sourceRect.x1 &&
      result.y2 - result.y1 == sourceRect.y2 - sourceRect.y1) {
    BitBlt(result, bitmap, ZPoint{sourceRect.x1, sourceRect.y1}, alpha, mode);
  } else {
    StretchBlt(result, bitmap, sourceRect, alpha, mode);
  }
  return result;
}

// The drawing operations a drawer does not replace draw nothing.
void ZDrawer::PatBlt(const ZRect&, const ZBitmap&, const ZRect&, uint8_t, ZBlendMode) {}
void ZDrawer::BitBlt(const ZRect&, const ZBitmap&, ZPoint, uint8_t, ZBlendMode) {}
void ZDrawer::AlphaMask(const ZRect&, const ZAlphaMask&, ZPoint, uint32_t, ZBlendMode) {}
void ZDrawer::StretchBlt(const ZRect&, const ZBitmap&, const ZRect&, uint8_t, ZBlendMode) {}
void ZDrawer::StretchBltH(const ZRect&, const ZBitmap&, const ZRect&, uint8_t, ZBlendMode) {}
void ZDrawer::StretchBltV(const ZRect&, const ZBitmap&, const ZRect&, uint8_t, ZBlendMode) {}
void ZDrawer::RotatedBlt(const ZRect&, const ZBitmap&, const ZRect&, float, uint8_t,
                         ZBlendMode) {}
void ZDrawer::StretchBltArc(const ZRect&, const ZBitmap&, const ZRect&, double, double, uint8_t,
                            ZBlendMode) {}
int32_t ZDrawer::AlignedTextOut(ZFont&, const ZRect&, const ZString&, uint32_t, uint32_t,
                                ZBlendMode) {
  return 0;
}
void ZDrawer::LineTo(ZPoint, const ZPen&) {}
void ZDrawer::Line(ZPoint, ZPoint, const ZPen&) {}
void ZDrawer::LineToF(ZDoublePoint, const ZPen&) {}
void ZDrawer::Line(ZDoublePoint, ZDoublePoint, const ZPen&) {}
void ZDrawer::EndLineChain() {}
void ZDrawer::Rectangle(ZRect&, uint32_t, ZBlendMode) {}
void ZDrawer::FillRectangle(ZRect&, uint32_t, ZBlendMode) {}

void ZDrawer::FillRectangles(std::span<const ZRect> rects, uint32_t color, ZBlendMode mode) {
  for (ZRect rect : rects) FillRectangle(rect, color, mode);
}

void ZDrawer::PaintSelectionRect(ZRect rect, int32_t colorIndex) {
  if (rect.x2 < rect.x1) std::swap(rect.x1, rect.x2);
  if (rect.y2 < rect.y1) std::swap(rect.y1, rect.y2);
  uint32_t color = 0;
  GetColor(color, colorIndex);
  const uint32_t alpha = ((color >> 24) * 50 + 50) / 256;
  ZRect fill = rect;
  FillRectangle(fill, (color & 0x00FFFFFFu) | (alpha << 24), ZBlendModes::AlphaBlend);
  const uint32_t outline = 0xFF000000u | ((static_cast<uint32_t>(colorIndex) & 0xFFu) << 16);
  Rectangle(rect, outline, ZBlendModes::AlphaBlend);
}
void ZDrawer::FillRectangleGradient(ZRect&, uint32_t, uint32_t, int32_t, ZBlendMode) {}
void ZDrawer::RoundRectangle(ZRect, int32_t, uint32_t, ZBlendMode) {}
void ZDrawer::FillRoundRectangle(const ZRect&, int32_t, uint32_t, ZBlendMode) {}
void ZDrawer::Circle(ZPoint, int32_t, uint32_t, ZBlendMode) {}
void ZDrawer::FillCircle(ZPoint, int32_t, uint32_t, ZBlendMode) {}
void ZDrawer::FillTriangle(ZPoint, ZPoint, ZPoint, uint32_t, ZBlendMode) {}
void ZDrawer::PolyLine(std::span<const ZPoint>, const ZPen&, ZPoint) {}
void ZDrawer::PolyLineF(std::span<const ZDoublePoint>, const ZPen&, ZPoint) {}
void ZDrawer::FillPolygon(std::span<const ZPoint>, uint32_t, ZBlendMode, ZPoint) {}
void ZDrawer::FillPolygon(std::span<const ZDoublePoint>, uint32_t, ZBlendMode, ZPoint) {}
void ZDrawer::PaintHorizontalPolyLine(std::span<const ZDoublePoint> points, const ZPen& pen,
                                      ZPoint origin) {
  PolyLineF(points, pen, origin);
}
void ZDrawer::PaintHorizontalGraph(ZGraphPoints&, int32_t, ZGraphColors&,
                                   ZBlendMode, ZPoint) {}
void ZDrawer::PaintHorizontalIntervalGraph(ZGraphPoints&,
                                           std::span<const ZDoublePoint>, uint32_t, ZBlendMode,
                                           ZPoint) {}
void ZDrawer::SetPixel(ZPoint, uint32_t) {}
