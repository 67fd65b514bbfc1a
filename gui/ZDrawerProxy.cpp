#include "gui/ZDrawerProxy.h"

#include <algorithm>

ZDrawerProxy::ZDrawerProxy(ZDrawer& inner, ZPoint origin, int32_t widthOverride,
                           int32_t heightOverride)
    : ZDrawer(&inner) {
  origin_ = origin;
  widthOverride_ = widthOverride;
  heightOverride_ = heightOverride;
}

int32_t ZDrawerProxy::GetWidth() const {
  return widthOverride_ != 0 ? widthOverride_ : Inner().GetWidth() - origin_.x;
}

int32_t ZDrawerProxy::GetHeight() const {
  return heightOverride_ != 0 ? heightOverride_ : Inner().GetHeight() - origin_.y;
}

ZRect ZDrawerProxy::GetClipRect() const { return Unmoved(Inner().GetClipRect()); }

void ZDrawerProxy::SetClipRect(const ZRect& rect) { Inner().SetClipRect(Moved(rect)); }

void ZDrawerProxy::PatBlt(const ZRect& target, const ZBitmap& pattern, const ZRect& patternRect,
                          uint8_t alpha, ZBlendMode mode) {
  Inner().PatBlt(Moved(target), pattern, patternRect, alpha, mode);
}

void ZDrawerProxy::BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin,
                          uint8_t alpha, ZBlendMode mode) {
  Inner().BitBlt(Moved(target), source, sourceOrigin, alpha, mode);
}

void ZDrawerProxy::AlphaMask(const ZRect& target, const ZAlphaMask& mask, ZPoint sourceOrigin,
                             uint32_t color, ZBlendMode mode) {
  Inner().AlphaMask(Moved(target), mask, sourceOrigin, color, mode);
}

void ZDrawerProxy::StretchBlt(const ZRect& target, const ZBitmap& source,
                              const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Inner().StretchBlt(Moved(target), source, sourceRect, alpha, mode);
}

void ZDrawerProxy::StretchBlt(const ZDoubleRect& target, const ZBitmap& source,
                              const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  const double x = origin_.x, y = origin_.y;
  Inner().StretchBlt(ZDoubleRect{target.x1 + x, target.y1 + y, target.x2 + x, target.y2 + y},
                     source, sourceRect, alpha, mode);
}

void ZDrawerProxy::StretchBltH(const ZRect& target, const ZBitmap& source,
                               const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Inner().StretchBltH(Moved(target), source, sourceRect, alpha, mode);
}

void ZDrawerProxy::StretchBltV(const ZRect& target, const ZBitmap& source,
                               const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Inner().StretchBltV(Moved(target), source, sourceRect, alpha, mode);
}

void ZDrawerProxy::RotatedBlt(const ZRect& target, const ZBitmap& source,
                              const ZRect& sourceRect, float angle, uint8_t alpha,
                              ZBlendMode mode) {
  Inner().RotatedBlt(Moved(target), source, sourceRect, angle, alpha, mode);
}

void ZDrawerProxy::StretchBltArc(const ZRect& target, const ZBitmap& source,
                                 const ZRect& sourceRect, double firstAngle, double secondAngle,
                                 uint8_t alpha, ZBlendMode mode) {
  Inner().StretchBltArc(Moved(target), source, sourceRect, firstAngle, secondAngle, alpha, mode);
}

int32_t ZDrawerProxy::AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text,
                                     uint32_t flags, uint32_t color, ZBlendMode mode) {
  const ZPoint o = Inner().GetOrigin();
  return Inner().AlignedTextOut(font, ZRect{rect.x1 + o.x, rect.y1 + o.y, rect.x2 + o.x, rect.y2 + o.y},
                                text, flags, color, mode);
}

void ZDrawerProxy::LineTo(ZPoint point, const ZPen& pen) { Inner().LineTo(Moved(point), pen); }

void ZDrawerProxy::Line(ZPoint from, ZPoint to, const ZPen& pen) {
  Inner().Line(Moved(from), Moved(to), pen);
}

void ZDrawerProxy::LineToF(ZDoublePoint point, const ZPen& pen) {
  Inner().LineToF(Moved(point), pen);
}

void ZDrawerProxy::Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen) {
  Inner().Line(Moved(from), Moved(to), pen);
}

void ZDrawerProxy::EndLineChain() { Inner().EndLineChain(); }

void ZDrawerProxy::Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) {
  ZRect moved = Moved(rect);
  Inner().Rectangle(moved, color, mode);
  rect = Unmoved(moved);
}

void ZDrawerProxy::FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) {
  ZRect moved = Moved(rect);
  Inner().FillRectangle(moved, color, mode);
  rect = Unmoved(moved);
}

void ZDrawerProxy::FillRectangles(std::span<const ZRect> rects, uint32_t color,
                                  ZBlendMode mode) {
  constexpr size_t kBatch = 16;
  ZRect moved[kBatch];
  for (size_t done = 0; done < rects.size(); done += kBatch) {
    const size_t count = std::min(kBatch, rects.size() - done);
    for (size_t k = 0; k < count; ++k) moved[k] = Moved(rects[done + k]);
    Inner().FillRectangles(std::span<const ZRect>(moved, count), color, mode);
  }
}

void ZDrawerProxy::FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to,
                                         int32_t direction, ZBlendMode mode) {
  ZRect moved = Moved(rect);
  Inner().FillRectangleGradient(moved, from, to, direction, mode);
  rect = Unmoved(moved);
}

void ZDrawerProxy::RoundRectangle(ZRect rect, int32_t radius, uint32_t color, ZBlendMode mode) {
  Inner().RoundRectangle(Moved(rect), radius, color, mode);
}

void ZDrawerProxy::FillRoundRectangle(const ZRect& rect, int32_t radius, uint32_t color,
                                      ZBlendMode mode) {
  Inner().FillRoundRectangle(Moved(rect), radius, color, mode);
}

void ZDrawerProxy::Circle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) {
  Inner().Circle(Moved(centre), radius, color, mode);
}

void ZDrawerProxy::FillCircle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) {
  Inner().FillCircle(Moved(centre), radius, color, mode);
}

void ZDrawerProxy::FillTriangle(ZPoint a, ZPoint b, ZPoint c, uint32_t color, ZBlendMode mode) {
  Inner().FillTriangle(Moved(a), Moved(b), Moved(c), color, mode);
}

void ZDrawerProxy::PolyLine(std::span<const ZPoint> points, const ZPen& pen, ZPoint origin) {
  Inner().PolyLine(points, pen, Moved(origin));
}

void ZDrawerProxy::PolyLineF(std::span<const ZDoublePoint> points, const ZPen& pen,
                             ZPoint origin) {
  Inner().PolyLineF(points, pen, Moved(origin));
}

void ZDrawerProxy::FillPolygon(std::span<const ZPoint> points, uint32_t color, ZBlendMode mode,
                               ZPoint origin) {
  Inner().FillPolygon(points, color, mode, Moved(origin));
}

void ZDrawerProxy::FillPolygon(std::span<const ZDoublePoint> points, uint32_t color,
                               ZBlendMode mode, ZPoint origin) {
  Inner().FillPolygon(points, color, mode, Moved(origin));
}

void ZDrawerProxy::PaintHorizontalPolyLine(std::span<const ZDoublePoint> points,
                                           const ZPen& pen, ZPoint origin) {
  Inner().PaintHorizontalPolyLine(points, pen, Moved(origin));
}

void ZDrawerProxy::PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY,
                                        ZGraphColors& colors, ZBlendMode mode, ZPoint origin) {
  Inner().PaintHorizontalGraph(points, baseY, colors, mode, Moved(origin));
}

void ZDrawerProxy::PaintHorizontalIntervalGraph(ZGraphPoints& upper,
                                                std::span<const ZDoublePoint> lower,
                                                uint32_t color, ZBlendMode mode, ZPoint origin) {
  Inner().PaintHorizontalIntervalGraph(upper, lower, color, mode, Moved(origin));
}

void ZDrawerProxy::SetPixel(ZPoint point, uint32_t color) { Inner().SetPixel(Moved(point), color); }
