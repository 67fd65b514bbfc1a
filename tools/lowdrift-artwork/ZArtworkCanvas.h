#pragma once
// ZArtworkCanvas: a picture drawn with the software drawer at a multiple of its size and reduced
// to it, so that the shapes come out smooth. Each shape is rasterised white on black into a
// coverage layer by ZDrawerToZBitmap and composited over the picture in straight alpha, which
// lets translucent shapes build on a transparent picture. Coordinates are in output pixels.

#include <cstdint>
#include <span>

#include "core/ZString.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZGeometry.h"

class ZArtworkCanvas {
 public:
  // supersampling: 1, 2 or 4.
  ZArtworkCanvas(ZSize size, int32_t supersampling);

  int32_t Width() const noexcept { return size_.width; }
  int32_t Height() const noexcept { return size_.height; }

  void Polygon(std::span<const ZDoublePoint> points, uint32_t color);
  void Disc(double cx, double cy, double radius, uint32_t color);
  // An annulus sector; angles in radians clockwise from straight up.
  void Ring(double cx, double cy, double outer, double inner, double from, double to,
            uint32_t color);
  // A line of the given width with round ends.
  void Stroke(ZDoublePoint from, ZDoublePoint to, double width, uint32_t color);
  void RoundRect(double x0, double y0, double x1, double y1, double radius, uint32_t color);
  // Top colour at y0, bottom colour at y1, mixed row by row.
  void RoundRectGradient(double x0, double y0, double x1, double y1, double radius, uint32_t top,
                         uint32_t bottom);
  // Text in the bundled face, centred in the rectangle.
  void Text(const ZString& text, double x0, double y0, double x1, double y1, double height,
            bool bold, uint32_t color);
  // The text height, at most height, at which the text keeps a quarter of it clear of each
  // side of a rectangle width wide.
  double FittedTextHeight(const ZString& text, double width, double height, bool bold) const;

  // The picture at its output size.
  ZBitmap Finish() const;

 private:
  ZDoublePoint Scaled(ZDoublePoint p) const noexcept { return {p.x * scale_, p.y * scale_}; }
  void FillCoverage(std::span<const ZDoublePoint> points);
  // Composites the coverage layer inside the touched box, colour chosen per row, and clears it.
  template <class ColorOfRow>
  void Composite(ColorOfRow colorOfRow);

  ZSize size_;
  int32_t scale_;
  ZBitmap picture_;
  ZBitmap coverage_;
  ZDrawerToZBitmap drawer_;
  ZRect touched_{0, 0, -1, -1};
};

// Colour helpers (0xAARRGGBB).
uint32_t ZArtworkMix(uint32_t a, uint32_t b, double t) noexcept;
uint32_t ZArtworkWithAlpha(uint32_t color, uint32_t alpha) noexcept;
