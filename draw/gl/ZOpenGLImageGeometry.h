#pragma once
// The geometry of the OpenGL drawer's scaled image operations, held to the software loops: which
// screen area a transfer covers (a convex polygon whose inside holds exactly the centres of the
// pixels the software loop draws) and where each screen point samples the source (an affine map
// onto source pixel positions, centres at integers). OpenGL then covers the pixels whose centres
// lie inside and interpolates the source position to each of them.

#include <array>
#include <cstdint>

#include "draw/ZGeometry.h"
#include "draw/ZStretchMap.h"

namespace zgl {

// Screen (x, y), pixel centres at integers, onto the source position (px, py).
struct AffineMap {
  double xx = 1.0, xy = 0.0, x0 = 0.0;
  double yx = 0.0, yy = 1.0, y0 = 0.0;

  ZDoublePoint operator()(double x, double y) const noexcept {
    return {xx * x + xy * y + x0, yx * x + yy * y + y0};
  }
};

// The stretch loops' mapping: each axis's (d - origin) x step + start.
AffineMap StretchAffine(const ZStretchAxis& x, const ZStretchAxis& y) noexcept;
// The rotated loop's mapping: target pixels as passed stretched onto the source rectangle
// (first and last pixels onto each other) and turned by angle (counter-clockwise on the screen)
// about the source rectangle's centre.
AffineMap RotatedAffine(const ZRect& target, float sx1, float sy1, float sx2, float sy2,
                        float angle) noexcept;

// How far a boundary is moved so that a pixel centre on it is drawn (or, moved in, is not):
// beyond the rounding of OpenGL's vertex positions to its sub-pixel grid, where the
// rasteriser's own rule for centres on an edge would decide instead.
inline constexpr double kEdgeSpare = 1.0 / 128;

// A convex polygon of at most 16 corners, kept in place (no allocation).
struct ConvexPolygon {
  std::array<ZDoublePoint, 16> points{};
  int32_t count = 0;
};
// The pixels of rect (corners in order) as the area between their outer edges.
ConvexPolygon PixelArea(const ZRect& rect) noexcept;
// Keeps the part of polygon where a x + b y + c >= 0.
void ClipByHalfPlane(ConvexPolygon& polygon, double a, double b, double c) noexcept;
// Keeps the part of polygon whose source position under map lies in left..right, top..bottom,
// with kEdgeSpare on the screen, so that the centres of pixels mapped onto
// the rectangle's edge stay inside as the software's inside test keeps them.
void ClipToSource(ConvexPolygon& polygon, const AffineMap& map, double left, double top,
                  double right, double bottom) noexcept;

// The arc of the arc transfer in angles about the centre (radians from straight down, clockwise
// on the screen, the software's (0, 2 pi]): lo..hi cut to that range, in up to four convex
// pieces of at most a quarter each. Pixels on the boundary rays are drawn, as the closed test
// draws them, except straight down at the start (it counts 2 pi): the spare to move the first
// boundary by (the last one always moves out).
struct ArcPieces {
  std::array<double, 5> bounds{};
  int32_t count = 0;  // pieces; bounds[0..count]
  double fromSpare = kEdgeSpare;
};
ArcPieces SplitArc(double lo, double hi) noexcept;
// Keeps the part of polygon between angles from and to (to - from at most a quarter and a
// hair) about centre, each boundary moved out by its spare (in when negative), less the centre.
void ClipToSector(ConvexPolygon& polygon, ZDoublePoint centre, double from, double to,
                  double fromSpare, double toSpare) noexcept;
// Whether the arc lo..hi (in order) draws the centre pixel of target: only where the centre is
// a pixel's, which counts 3 pi / 2.
bool DrawsCentrePixel(const ZRect& target, double lo, double hi) noexcept;

}  // namespace zgl
