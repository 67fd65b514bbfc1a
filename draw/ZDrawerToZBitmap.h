#pragma once
// ZDrawerToZBitmap: the software drawer. Each drawing operation writes the 32-bit pixels of its
// target bitmap directly, inside the target's clip rectangle, in one of the blend modes; the
// mode picks one pixel loop per call. Built on the stack for one paint or measuring pass; owns
// nothing. A drawer without a target serves only the style services and draws nothing.
//
// Every drawing operation contains its failures: a ZException ends it silently, anything else
// ends it too and is reported to ZDebugLog as "SYSTEM EXCEPTION! ZDrawerToZBitmap::<operation>".
//
// Built here: the clip rectangle, PatBlt, BitBlt and AlphaMask in every mode, SetPixel, the
// rectangle fills, gradients and outlines, the line chains, AlignedTextOut in every mode
// (ZDrawerToZBitmapText.cpp), the shapes (rounded rectangles, circles, discs, triangles,
// polygons, integer poly-lines and graphs; ZDrawerToZBitmapShapes.cpp) and the scaled image operations
// (stretched, pattern-stretched, rotated, arc-limited; ZDrawerToZBitmapBlits.cpp). LineTo and
// LineToF share one point count and draw from the target's pen points, which both move with
// every chain call; each joint of a chain is written once. Float points that are not finite
// draw nothing.
//
// Operations whose loops are not built keep the base's default of drawing nothing.

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "core/ZException.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerWithStyle.h"
#include "draw/blend/ZBlendDispatch.h"
#include "draw/raster/ZCoverageStamp.h"
#include "draw/raster/ZDiscRows.h"
#include "draw/raster/ZPolygonFill.h"

class ZDrawerToZBitmap : public ZDrawerWithStyle<ZDrawer> {
 public:
  explicit ZDrawerToZBitmap(ZBitmap* target, ZStyleInterface* style = nullptr,
                            const ZControl* control = nullptr, uint8_t paintState = 0);

  ZBitmap* GetTarget() const noexcept { return target_; }
  void SetTarget(ZBitmap* target) noexcept { target_ = target; }
  // Set by a window's own drawer; read by no drawing operation.
  uint8_t GetWindowFlag() const noexcept { return windowFlag_; }
  void SetWindowFlag(uint8_t flag) noexcept { windowFlag_ = flag; }
  // LineTo / LineToF calls since the current chain began.
  int32_t GetPointCount() const noexcept { return pointCount_; }

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;

  // The target's clip rectangle (empty without a target).
  ZRect GetClipRect() const override;
  // Replaces the target's clip by rect clamped to the target; never intersects.
  void SetClipRect(const ZRect& rect) override;

  // Tiles the pattern rectangle anchored at the target's own top-left corner, whatever the clip.
  void PatBlt(const ZRect& target, const ZBitmap& pattern, const ZRect& patternRect,
              uint8_t alpha, ZBlendMode mode) override;
  using ZDrawer::AlphaMask;
  void AlphaMask(const ZRect& target, const ZAlphaMask& mask, ZPoint sourceOrigin, uint32_t color,
                 ZBlendMode mode) override;
  using ZDrawer::BitBlt;
  void BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin, uint8_t alpha,
              ZBlendMode mode) override;
  // The rectangle lays the text out and clips nothing (the target's clip does); no origin, no
  // shadow. Copy overwrites each glyph's whole box. Returns 0.
  int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text, uint32_t flags,
                         uint32_t color, ZBlendMode mode) override;

  // The scaled image operations draw nothing from a source without pixels.
  using ZDrawer::StretchBlt;
  void StretchBlt(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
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

  void LineTo(ZPoint point, const ZPen& pen) override;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override;
  void LineToF(ZDoublePoint point, const ZPen& pen) override;
  void Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen) override;
  void EndLineChain() override;
  void Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override;
  void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override;
  void FillRectangles(std::span<const ZRect> rects, uint32_t color, ZBlendMode mode) override;
  void FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                             ZBlendMode mode) override;
  // Rounded rectangles keep the destination alpha in AlphaBlend, also for an opaque colour.
  void RoundRectangle(ZRect rect, int32_t radius, uint32_t color, ZBlendMode mode) override;
  void FillRoundRectangle(const ZRect& rect, int32_t radius, uint32_t color,
                          ZBlendMode mode) override;
  void Circle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override;
  void FillCircle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override;
  void FillTriangle(ZPoint a, ZPoint b, ZPoint c, uint32_t color, ZBlendMode mode) override;
  // The poly-lines start a new line chain at their first point and draw through the drawer's
  // own LineTo / LineToF, so each joint is written once and the chain can be continued. A
  // drawer whose chain operations are this class's (see the protected constructor) runs the
  // float chain without a call per point: the same pixels, pen, count and joint state.
  void PolyLine(std::span<const ZPoint> points, const ZPen& pen, ZPoint origin) override;
  void PolyLineF(std::span<const ZDoublePoint> points, const ZPen& pen, ZPoint origin) override;
  void FillPolygon(std::span<const ZPoint> points, uint32_t color, ZBlendMode mode,
                   ZPoint origin) override;
  void FillPolygon(std::span<const ZDoublePoint> points, uint32_t color, ZBlendMode mode,
                   ZPoint origin) override;
  // Both fill their outline through the double FillPolygon. The graph closes the caller's list
  // into it and cuts it back to its own points (also when it fails); the interval graph forms it
  // in the drawer's own list, which keeps its storage from call to call.
  void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY, ZGraphColors& colors,
                            ZBlendMode mode, ZPoint origin) override;
  void PaintHorizontalIntervalGraph(ZGraphPoints& upper, std::span<const ZDoublePoint> lower,
                                    uint32_t color, ZBlendMode mode, ZPoint origin) override;
  void SetPixel(ZPoint point, uint32_t color) override;

 protected:
  // For a subclass of type ownLineChains that keeps this class's LineToF, EndLineChain and
  // EnterLoop: PolyLineF runs the float chain itself on a drawer of exactly that type. On any
  // other subclass it goes through the drawer's LineToF.
  ZDrawerToZBitmap(const std::type_info& ownLineChains, ZBitmap* target)
      : ZDrawerToZBitmap(target) {
    ownLineChains_ = &ownLineChains;
  }

  // Called by each drawing operation inside its containment, just before its pixel loop runs.
  virtual void EnterLoop(const char* operation);

  // Runs work inside the containment of the operation of that qualified name.
  template <class Work>
  void Contain(const char* operation, Work&& work) noexcept {
    try {
      work();
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException(ZString::FromCString(operation));
    }
  }

  // Runs loop(std::integral_constant of the mode) inside the containment of the operation, just
  // after EnterLoop; a mode outside 1..26 reaches no loop.
  template <class Loop>
  void ContainInMode(const char* operation, ZBlendMode mode, Loop&& loop) noexcept {
    Contain(operation, [&] {
      ZWithBlendMode(mode, [&](auto m) {
        EnterLoop(operation);
        loop(m);
      });
    });
  }

 private:
  // Contains the rectangle fills of an operation: each rectangle with its corners put in order.
  void FillRectangleList(const char* operation, std::span<const ZRect> rects, uint32_t color,
                         ZBlendMode mode);
  // Contains a shape operation and runs shape(ZShapeBlend<M>{color}) for its mode M.
  template <class Shape>
  void DrawShape(const char* operation, uint32_t color, ZBlendMode mode, Shape&& shape);
  // Contains a disc or circle outline of radius: through stamp where it can (AlphaBlend), else by
  // draw(bitmap, centre, ZShapeBlend<M>{color}), its loop.
  template <class Draw>
  void DrawRoundShape(const char* operation, ZCoverageStamp& stamp, ZPoint centre, int32_t radius,
                      uint32_t color, ZBlendMode mode, Draw&& draw);

  ZBitmap* target_;
  // The one type whose PolyLineF runs its float chain without LineToF.
  const std::type_info* ownLineChains_ = &typeid(ZDrawerToZBitmap);
  // The polygon operations' edge storage, kept from call to call.
  ZPolygonFill polygonFill_;
  // The interval graph's outline: the upper points, then the lower ones backward.
  std::vector<ZDoublePoint> band_;
  // The rows of the last disc's radius.
  ZDiscRows discRows_;
  // The last AlphaBlend disc and circle outline, for the many of one size.
  ZCoverageStamp discStamp_;
  ZCoverageStamp ringStamp_;
  uint8_t windowFlag_ = 0;
  int32_t pointCount_ = 0;
  // The chain has written the pixels at its pen point: the next segment leaves them alone.
  bool jointDrawn_ = false;
};
