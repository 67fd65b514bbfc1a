#pragma once
// ZDrawerProxy: passes every operation on to an inner drawer with its origin added to every
// position passed in (and subtracted from the clip handed back), and optionally reports a fixed
// width and height. Graph layers paint through one in their own coordinates; it lives for one
// paint and owns nothing.

#include <cstdint>

#include "draw/ZDrawer.h"

class ZDrawerProxy : public ZDrawer {
 public:
  // Overrides of 0 report the inner size minus the origin.
  ZDrawerProxy(ZDrawer& inner, ZPoint origin, int32_t widthOverride = 0,
               int32_t heightOverride = 0);

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  ZRect GetClipRect() const override;
  void SetClipRect(const ZRect& rect) override;

  using ZDrawer::AlphaMask;
  using ZDrawer::BitBlt;
  using ZDrawer::StretchBlt;
  void PatBlt(const ZRect& target, const ZBitmap& pattern, const ZRect& patternRect,
              uint8_t alpha, ZBlendMode mode) override;
  void BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin, uint8_t alpha,
              ZBlendMode mode) override;
  void AlphaMask(const ZRect& target, const ZAlphaMask& mask, ZPoint sourceOrigin,
                 uint32_t color, ZBlendMode mode) override;
  void StretchBlt(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                  uint8_t alpha, ZBlendMode mode) override;
  void StretchBlt(const ZDoubleRect& target, const ZBitmap& source, const ZRect& sourceRect,
                  uint8_t alpha, ZBlendMode mode) override;
  void StretchBltH(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                   uint8_t alpha, ZBlendMode mode) override;
  void StretchBltV(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                   uint8_t alpha, ZBlendMode mode) override;
  void RotatedBlt(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                  float angle, uint8_t alpha, ZBlendMode mode) override;
  void StretchBltArc(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                     double firstAngle, double secondAngle, uint8_t alpha,
                     ZBlendMode mode) override;
  // Not moved by this origin: the text painters have already moved the rectangle by it. The
  // inner drawer's origin is added, as its own text painters' form would, so that a text
  // through nested proxies lands where their shapes do.
  int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text, uint32_t flags,
                         uint32_t color, ZBlendMode mode) override;
  void LineTo(ZPoint point, const ZPen& pen) override;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override;
  void LineToF(ZDoublePoint point, const ZPen& pen) override;
  void Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen) override;
  void EndLineChain() override;
  // The caller's rectangle comes back as the inner drawer left it (corners in order).
  void Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override;
  void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override;
  // Passed on a few rectangles at a time, moved.
  void FillRectangles(std::span<const ZRect> rects, uint32_t color, ZBlendMode mode) override;
  void FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                             ZBlendMode mode) override;
  void RoundRectangle(ZRect rect, int32_t radius, uint32_t color, ZBlendMode mode) override;
  void FillRoundRectangle(const ZRect& rect, int32_t radius, uint32_t color,
                          ZBlendMode mode) override;
  void Circle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override;
  void FillCircle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override;
  void FillTriangle(ZPoint a, ZPoint b, ZPoint c, uint32_t color, ZBlendMode mode) override;
  // The point lists pass untouched; their origin point is moved.
  void PolyLine(std::span<const ZPoint> points, const ZPen& pen, ZPoint origin) override;
  void PolyLineF(std::span<const ZDoublePoint> points, const ZPen& pen, ZPoint origin) override;
  void FillPolygon(std::span<const ZPoint> points, uint32_t color, ZBlendMode mode,
                   ZPoint origin) override;
  void FillPolygon(std::span<const ZDoublePoint> points, uint32_t color, ZBlendMode mode,
                   ZPoint origin) override;
  void PaintHorizontalPolyLine(std::span<const ZDoublePoint> points, const ZPen& pen,
                               ZPoint origin) override;
  void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY,
                            ZGraphColors& colors, ZBlendMode mode, ZPoint origin) override;
  void PaintHorizontalIntervalGraph(ZGraphPoints& upper,
                                    std::span<const ZDoublePoint> lower, uint32_t color,
                                    ZBlendMode mode, ZPoint origin) override;
  void SetPixel(ZPoint point, uint32_t color) override;

 private:
  ZDrawer& Inner() const noexcept { return *inner_; }
  ZPoint Moved(ZPoint p) const noexcept { return {p.x + origin_.x, p.y + origin_.y}; }
  ZDoublePoint Moved(ZDoublePoint p) const noexcept {
    return {p.x + origin_.x, p.y + origin_.y};
  }
  ZRect Moved(const ZRect& r) const noexcept {
    return {r.x1 + origin_.x, r.y1 + origin_.y, r.x2 + origin_.x, r.y2 + origin_.y};
  }
  ZRect Unmoved(const ZRect& r) const noexcept {
    return {r.x1 - origin_.x, r.y1 - origin_.y, r.x2 - origin_.x, r.y2 - origin_.y};
  }
};
