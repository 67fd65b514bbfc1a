#pragma once
// ZDrawer: the abstract drawing surface of the GUI. 49 operations in a fixed order: size, the
// style services (fonts, colours, standard images and metrics for the control being painted) and
// the paint state, then the clip rectangle and the drawing operations. Paint code never knows
// which drawer it holds.
//
// Conventions of every drawer: coordinates are target pixels, x right and y down; rectangles are
// inclusive and empty when x2 < x1 or y2 < y1; colours are 0xAARRGGBB with straight alpha; a
// blend mode outside 1..26 draws nothing; image operations take an alpha byte that scales the
// source's own alpha. Drawing operations never throw to their caller.
//
// The base implements the forwarding form of the style services (each passes its arguments to
// the inner drawer), the three adapter overloads, and for every drawing operation the default
// of drawing nothing, which a drawer replaces by the operations it draws.

#include <cstdint>
#include <span>

#include "core/ZArray.h"
#include "draw/ZBitmapLayout.h"
#include "draw/ZGeometry.h"
#include "draw/ZGradientType.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"

class ZAlphaMask;
class ZBitmap;
class ZFont;
class ZGraphColors;
class ZString;
struct ZFrameDescription;

// The point list of the graph operations: up to 32 points inside, a 32-byte aligned block beyond.
using ZGraphPoints = ZAlignedSmallArray<ZDoublePoint, 32>;

class ZDrawer {
 public:
  ZDrawer() = default;
  // The drawer through which the forwarding style services answer (not owned; may be null).
  explicit ZDrawer(ZDrawer* inner) noexcept : inner_(inner) {}
  ZDrawer(const ZDrawer&) = delete;
  ZDrawer& operator=(const ZDrawer&) = delete;
  virtual ~ZDrawer();

  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;

  // Style services. The forwarding form here throws a ZException when there is no inner drawer.
  virtual ZAlphaMask* GetStdAlphaMask(int32_t index);
  virtual ZBitmap* GetStdBitmap(int32_t index);
  // Index -1: the painted control's font index (0 without a control).
  virtual ZFont* GetFont(int32_t index);
  // The three with an out argument write it and return it.
  virtual uint32_t& GetColor(uint32_t& color, int32_t index);
  virtual uint32_t& AdjustColor(uint32_t& out, uint32_t color);
  virtual int32_t GetMetric(int32_t index);
  virtual int32_t ScaleX(int32_t length);
  virtual int32_t ScaleY(int32_t length);
  virtual uint8_t& GetPaintState(uint8_t& state);
  virtual void SetPaintState(uint8_t state);

  virtual ZRect GetClipRect() const = 0;
  virtual void SetClipRect(const ZRect& rect) = 0;

  virtual void PatBlt(const ZRect& target, const ZBitmap& pattern, const ZRect& patternRect,
                      uint8_t alpha, ZBlendMode mode);
  virtual void BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin,
                      uint8_t alpha, ZBlendMode mode);
  virtual void AlphaMask(const ZRect& target, const ZAlphaMask& mask, ZPoint sourceOrigin,
                         uint32_t color, ZBlendMode mode);
  virtual void StretchBlt(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                          uint8_t alpha, ZBlendMode mode);
  // Rounds each coordinate to the nearest integer, halves to even, and calls the integer form.
  virtual void StretchBlt(const ZDoubleRect& target, const ZBitmap& source,
                          const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode);
  // The pointer forms call the first forms with copies of the rectangle (and colour); a null
  // pointer draws nothing.
  virtual void AlphaMask(const ZRect* target, const ZAlphaMask& mask, ZPoint sourceOrigin,
                         const uint32_t* color, ZBlendMode mode);
  virtual void BitBlt(const ZRect* target, const ZBitmap& source, ZPoint sourceOrigin,
                      uint8_t alpha, ZBlendMode mode);
  virtual void StretchBltH(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                           uint8_t alpha, ZBlendMode mode);
  virtual void StretchBltV(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                           uint8_t alpha, ZBlendMode mode);
  // Angle in radians, counter-clockwise on the screen for positive angles.
  virtual void RotatedBlt(const ZRect& target, const ZBitmap& source, const ZRect& sourceRect,
                          float angle, uint8_t alpha, ZBlendMode mode);
  // Angles in radians from straight down, growing clockwise.
  virtual void StretchBltArc(const ZRect& target, const ZBitmap& source,
                             const ZRect& sourceRect, double firstAngle, double secondAngle,
                             uint8_t alpha, ZBlendMode mode);
  virtual int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text,
                                 uint32_t flags, uint32_t color, ZBlendMode mode);
  // The text painters' form: nothing for a null or faceless font or a transparent colour; rect
  // moved by the origin (the caller's rectangle keeps the moved coordinates); under the text a
  // shadow one pixel right and down in the inverted colour, at the text-shadow opacity, for fonts
  // of 11 pixels and more. Never throws; 0 when nothing was drawn.
  int32_t AlignedTextOut(ZFont* font, ZRect& rect, const ZString& text, uint8_t flags,
                         uint32_t color, ZBlendMode mode) noexcept;
  // A chain of LineTo / LineToF calls: the first places the pen, each later one draws from the
  // pen to its point; EndLineChain ends the chain.
  virtual void LineTo(ZPoint point, const ZPen& pen);
  virtual void Line(ZPoint from, ZPoint to, const ZPen& pen);
  virtual void LineToF(ZDoublePoint point, const ZPen& pen);
  virtual void Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen);
  virtual void EndLineChain();
  // The three rectangle operations may put the caller's corners in order in place.
  virtual void Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode);
  virtual void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode);
  // The rectangles one after the other, each filled as FillRectangle fills it (a pixel that two
  // cover is blended twice); the caller's rectangles stay as they are. A shape made of bars (a
  // graph's smoothing rods) costs one call. The base calls FillRectangle for each.
  virtual void FillRectangles(std::span<const ZRect> rects, uint32_t color, ZBlendMode mode);
  // A selection: style colour n at a fifth of its alpha inside an opaque outline whose red byte
  // is n.
  void PaintSelectionRect(ZRect rect, int32_t colorIndex);
  // Direction 1 runs the colours along x, any other along y.
  virtual void FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                                     ZBlendMode mode);
  // Gradients drawn as one FillRectangle per line, inside the clip: between from at the first
  // line and to at the last, each channel (to x t + from x (255 - t)) >> 8 with t = 0..255.
  void PaintLinearGradient(const ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                           ZBlendMode mode);
  // One of the eight ZGradientType gradients (any other type draws nothing), and a gradient
  // mirrored about the middle; both through FillRectangleGradient, so on any drawer.
  void FillGradientByType(const ZRect& rect, uint32_t first, uint32_t second, ZGradientType type,
                          ZBlendMode mode);
  void FillMirroredGradient(const ZRect& rect, uint32_t first, uint32_t second,
                            int32_t direction, ZBlendMode mode);
  // A skin frame (ZFrameDescription) through the operations above, so on any drawer. The side
  // lines are the outline's left and right bands, the top and bottom lines its upper and lower
  // ones, each shortened by inset at both ends, filled in the outline's colour and mode.
  void PaintFrame(const ZFrameDescription& frame);
  void PaintFrameSideLines(const ZFrameDescription& frame, int32_t inset, bool left, bool right);
  void PaintFrameTopBottomLines(const ZFrameDescription& frame, int32_t inset, bool top,
                                bool bottom);
  virtual void RoundRectangle(ZRect rect, int32_t radius, uint32_t color, ZBlendMode mode);
  virtual void FillRoundRectangle(const ZRect& rect, int32_t radius, uint32_t color,
                                  ZBlendMode mode);
  virtual void Circle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode);
  virtual void FillCircle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode);
  virtual void FillTriangle(ZPoint a, ZPoint b, ZPoint c, uint32_t color, ZBlendMode mode);
  // The point lists are moved by origin.
  virtual void PolyLine(std::span<const ZPoint> points, const ZPen& pen, ZPoint origin);
  virtual void PolyLineF(std::span<const ZDoublePoint> points, const ZPen& pen, ZPoint origin);
  virtual void FillPolygon(std::span<const ZPoint> points, uint32_t color, ZBlendMode mode,
                           ZPoint origin);
  virtual void FillPolygon(std::span<const ZDoublePoint> points, uint32_t color,
                           ZBlendMode mode, ZPoint origin);
  virtual void PaintHorizontalPolyLine(std::span<const ZDoublePoint> points, const ZPen& pen,
                                       ZPoint origin);
  // The graph operations may append to the caller's list while drawing and remove it again.
  virtual void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY,
                                    ZGraphColors& colors, ZBlendMode mode, ZPoint origin);
  virtual void PaintHorizontalIntervalGraph(ZGraphPoints& upper,
                                            std::span<const ZDoublePoint> lower, uint32_t color,
                                            ZBlendMode mode, ZPoint origin);
  // Writes the colour's 32 bits unblended.
  virtual void SetPixel(ZPoint point, uint32_t color);

  // Alignment flags of AlphaMaskAligned. Stretch wins over left, left over right; no flag of an
  // axis centres on it.
  static constexpr uint8_t kAlignLeft = 0x01;
  static constexpr uint8_t kAlignRight = 0x02;
  static constexpr uint8_t kStretchWidth = 0x04;
  static constexpr uint8_t kAlignTop = 0x08;
  static constexpr uint8_t kAlignBottom = 0x10;
  static constexpr uint8_t kStretchHeight = 0x20;

  // Draws the source rectangle of mask tinted with color into target, keeping its proportions,
  // shrinking it when it does not fit and placing it by the flags; size (a negative width: the
  // source rectangle's own) overrides the source size. Unscaled it paints through AlphaMask,
  // scaled it stretches the mask's coloured bitmap. Returns the rectangle drawn into, or the
  // empty rectangle when a size or the target is degenerate.
  ZRect AlphaMaskAligned(const ZRect& target, ZAlphaMask& mask, const ZRect& sourceRect,
                         uint8_t flags, const uint32_t& color, ZBlendMode mode, ZSize size);
  // The same placement for a bitmap, drawn at alpha: BitBlt at its own size, else StretchBlt.
  ZRect BitBltAligned(const ZRect& target, const ZBitmap& bitmap, const ZRect& sourceRect,
                      uint8_t flags, uint8_t alpha, ZBlendMode mode, ZSize size);

  // Bitmap placement through the drawer's own operations, so on any drawer
  // (ZDrawerPlacement.cpp). A bitmap without pixels draws nothing.
  //
  // The source rectangle laid into target: Stretch through StretchBlt, HPattern StretchBltV,
  // VPattern StretchBltH, Pattern PatBlt; a layout with the Disabled flag draws nothing, any
  // other throws a ZException "Invalid bitmap layout flags specified for processing.".
  void DrawBitmapByLayout(const ZRect& target, const ZBitmap& bitmap, const ZRect& sourceRect,
                          ZBitmapLayout layout, uint8_t alpha, ZBlendMode mode);
  // A nine-part image: corners of the corner size (cut to (bitmap size - 1) / 2) drawn at
  // scale, edges and centre laid by their layouts between them. A target smaller than two
  // corners shrinks the corners to fit. Returns the corner scale used. Drawn at its own size
  // with scale 1 (or without corners) it is one BitBlt.
  double DrawBitmapWithBorders(const ZRect& target, const ZBitmap& bitmap,
                               const ZRect& sourceRect, ZSize corner, ZBitmapLayout centre,
                               ZBitmapLayout topBottom, ZBitmapLayout leftRight, uint8_t alpha,
                               ZBlendMode mode, double scale);
  // The whole bitmap stretched into a box of size around centre (half sizes truncated).
  void StretchBltCentered(ZPoint centre, const ZBitmap& bitmap, ZSize size, uint8_t alpha,
                          ZBlendMode mode);
  // The whole bitmap across target's width at its own proportions from the top; below it the
  // bitmap's last `rows` rows stretched to the bottom, or with rows <= 0 the fill colour (its
  // alpha scaled by alpha).
  void StretchBltFitWidth(const ZRect& target, const ZBitmap& bitmap, int32_t rows,
                          uint32_t fill, uint8_t alpha, ZBlendMode mode);

  ZDrawer* GetInner() const noexcept { return inner_; }
  void SetInner(ZDrawer* inner) noexcept { inner_ = inner; }
  // The drawer's offset in its target: a proxy adds it to every position passed in; text
  // rectangles are moved by it.
  ZPoint GetOrigin() const noexcept { return origin_; }
  void SetOrigin(ZPoint origin) noexcept { origin_ = origin; }
  uint8_t GetTextShadowAlpha() const noexcept { return textShadowAlpha_; }
  void SetTextShadowAlpha(uint8_t alpha) noexcept { textShadowAlpha_ = alpha; }

 protected:
  // The inner drawer of the forwarding style services; throws a ZException without one.
  ZDrawer& StyleSource() const;

 private:
  // Where AlphaMaskAligned and BitBltAligned put the source rectangle; false when a size or
  // the target is degenerate.
  static bool PlaceAligned(const ZRect& target, const ZRect& sourceRect, uint8_t flags, ZSize size,
                           ZRect& placed) noexcept;

 protected:

  ZDrawer* inner_ = nullptr;
  ZPoint origin_;
  int32_t widthOverride_ = 0;   // 0 = none
  int32_t heightOverride_ = 0;  // 0 = none
  uint8_t textShadowAlpha_ = 0;
};
