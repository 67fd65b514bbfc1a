#pragma once
// The arithmetic of the OpenGL drawer that needs no GPU: texture and framebuffer sizes, the
// scissor box of a clip rectangle, the blend factors of a mode, and the filter choice.

#include <cstdint>
#include <span>
#include <utility>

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
// The pixels both boxes hold; width or height 0 when they do not meet.
ScissorBox Intersect(const ScissorBox& a, const ScissorBox& b) noexcept;
// The pixels a primitive drawn over rect (corners in either order) may reach: its whole pixels
// grown by one on each side (smoothing and a scale's rounding go that far), kept within 2^24 of
// the origin so that a scaled box stays in range; a NaN corner reaches that far.
ZRect Surrounding(const ZRect& rect) noexcept;
ZRect Surrounding(const ZDoubleRect& rect) noexcept;

struct BlendFactors {
  GLenum source = GL_SRC_ALPHA;
  GLenum destination = GL_ONE_MINUS_SRC_ALPHA;
  GLenum equation = GL_FUNC_ADD;
  // The mode's arithmetic needs the target's pixels: the blend program computes the result,
  // which the factors then mix in by the coverage the rasteriser adds (smoothed lines).
  bool program = false;
  bool operator==(const BlendFactors&) const = default;
};
// AlphaBlend, Copy, Add and Subtract are blend factors (Add and Subtract with the source
// weighted by its alpha, Subtract taking it away from the target); so is Overlay, which on a
// frame without alpha mixes as AlphaBlend does. The other modes of 1..26 run the blend program.
// Outside 1..26 a mode draws nothing: false.
bool BlendFactorsFor(ZBlendMode mode, BlendFactors& factors) noexcept;

// rect with its corners put in order.
constexpr ZRect Ordered(ZRect rect) noexcept {
  if (rect.x2 < rect.x1) std::swap(rect.x1, rect.x2);
  if (rect.y2 < rect.y1) std::swap(rect.y1, rect.y2);
  return rect;
}
// Stores (x, y) as the float pair at pair.
inline void PutPair(float* pair, double x, double y) noexcept {
  pair[0] = static_cast<float>(x);
  pair[1] = static_cast<float>(y);
}

// A colour (0xAARRGGBB) as the bytes red, green, blue, alpha of OpenGL's colour arrays.
constexpr uint32_t Rgba(uint32_t color) noexcept {
  return ((color >> 16) & 0xFFu) | (color & 0xFF00FF00u) | ((color & 0xFFu) << 16);
}
// The same red, green and blue with alpha 0: the outer edge of a ramp.
constexpr uint32_t Clear(uint32_t rgba) noexcept { return rgba & 0x00FFFFFFu; }

// Nearest sampling only for a nearest-filter image enlarged in both directions (inclusive
// widths of both rectangles).
bool UseNearest(bool nearestFlag, const ZRect& source, const ZRect& target) noexcept;
// The same with a double target measured as x2 - x1 by y2 - y1.
bool UseNearest(bool nearestFlag, const ZRect& source, const ZDoubleRect& target) noexcept;

// Whether a horizontal poly-line's bands are widened: only for points one pixel apart, told by
// the first two points.
bool WidensBands(std::span<const ZDoublePoint> points) noexcept;
// Widens the bands (top y at bands[4k + 1], bottom y at bands[4k + 3]) of n points for a pen of
// width passes: passes 2..width, even ones from the right, odd ones from the left, each band
// taking in its neighbour's as it stood before the pass, so steep steps leave no gaps.
void WidenBands(float* bands, int32_t n, int32_t width) noexcept;
// The corner radius of a rounded rectangle (corners in order): at most (min(w, h) - 1) / 2.
int32_t CornerRadius(const ZRect& rect, int32_t radius) noexcept;

// The texture coordinates of a quad's left, right, top and bottom edges.
struct TextureSpan {
  float s0 = 0.0F;
  float s1 = 0.0F;
  float t0 = 0.0F;
  float t1 = 0.0F;
};

}  // namespace zgl
