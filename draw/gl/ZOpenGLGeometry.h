#pragma once
// The arithmetic of the OpenGL drawer that needs no GPU: texture and framebuffer sizes, the
// scissor box of a clip rectangle, the blend factors of a mode, the filter choice and the
// boundary points of an arc sector.

#include <cstdint>

#include <epoxy/gl.h>

#include "draw/ZGeometry.h"
#include "draw/blend/ZBlendMode.h"

namespace zgl {

// The smallest power of two >= value; a value below 3 stays as it is.
int32_t PowerOfTwo(int32_t value) noexcept;
// An alpha mask's texture side: the power of two, at least 4.
int32_t MaskTextureSide(int32_t value) noexcept;
// The offscreen framebuffer's texture for a logical size: the size itself with exact sizes,
// otherwise each side's power of two raised to at least 64.
ZSize FramebufferTextureSize(ZSize logical, bool exactSize) noexcept;

struct ScissorBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const ScissorBox&) const = default;
};
// The box of clip (rows counted from the bottom of a target targetHeight high); the clip's
// coordinates scaled and rounded first when scaled is set.
ScissorBox ScissorFor(const ZRect& clip, int32_t targetHeight, bool scaled, double scaleX,
                      double scaleY) noexcept;

struct BlendFactors {
  GLenum source = GL_SRC_ALPHA;
  GLenum destination = GL_ONE_MINUS_SRC_ALPHA;
  bool operator==(const BlendFactors&) const = default;
};
// Modulate, Copy, Invert, Add and Subtract have factors of their own; the other modes of 1..26
// blend by source alpha. Outside 1..26 a mode draws nothing: false.
bool BlendFactorsFor(ZBlendMode mode, BlendFactors& factors) noexcept;

// Nearest sampling only for a nearest-filter image enlarged in both directions (inclusive
// widths of both rectangles).
bool UseNearest(bool nearestFlag, const ZRect& source, const ZRect& target) noexcept;
// The same with a double target measured as x2 - x1 by y2 - y1.
bool UseNearest(bool nearestFlag, const ZRect& source, const ZDoubleRect& target) noexcept;

// A vertex of the arc fan with its texture coordinate.
struct FanPoint {
  double x = 0.0;
  double y = 0.0;
  float s = 0.0F;
  float t = 0.0F;
};
struct TextureSpan {
  float s0 = 0.0F;
  float s1 = 0.0F;
  float t0 = 0.0F;
  float t1 = 0.0F;
};
// The octant of an angle (0 straight down, growing clockwise), 0..7.
int32_t ArcOctant(double angle) noexcept;
// Where the ray at angle from the centre of target meets its edge.
FanPoint ArcBoundaryPoint(double angle, const ZRect& target, const TextureSpan& span) noexcept;
// The point where octant k (0..7) ends: a corner or the middle of an edge.
FanPoint ArcCornerPoint(int32_t k, const ZRect& target, const TextureSpan& span) noexcept;

}  // namespace zgl
