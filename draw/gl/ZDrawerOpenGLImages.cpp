// The image and text operations of the OpenGL drawer: each draws one textured primitive whose
// colour is the texture modulated by the current colour (white with the alpha for images).

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZStretchMap.h"
#include "draw/ZTextLayout.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZGLApi.h"
#include "draw/blend/ZStretchBltMode.h"
#include "draw/gl/ZOpenGLGeometry.h"
#include "draw/gl/ZOpenGLImageGeometry.h"
#include "draw/gl/ZOpenGLTexture.h"

namespace {

// Textures are a cache of the image: drawing a const image may fill it.
ZBitmap& Cached(const ZBitmap& bitmap) { return const_cast<ZBitmap&>(bitmap); }

void White(uint8_t alpha) { ZGLApi::Get().Color(255, 255, 255, alpha); }

void SetFilter(bool nearest) {
  const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  ZGLApi& gl = ZGLApi::Get();
  gl.TexParameter(GL_TEXTURE_MAG_FILTER, filter);
  gl.TexParameter(GL_TEXTURE_MIN_FILTER, filter);
}

zgl::TextureSpan SpanOf(const ZOpenGLTexture& t, const ZRect& source) {
  const double sx = t.SMax() / t.ImageSize().width;
  const double ty = t.TMax() / t.ImageSize().height;
  return {static_cast<float>(source.x1 * sx), static_cast<float>((source.x2 + 1) * sx),
          static_cast<float>(source.y1 * ty), static_cast<float>((source.y2 + 1) * ty)};
}

void Quad(ZGLApi& gl, const zgl::TextureSpan& span, double x1, double y1, double x2, double y2) {
  gl.Begin(GL_QUADS);
  gl.TexCoord(span.s0, span.t0);
  gl.Vertex(static_cast<float>(x1), static_cast<float>(y1));
  gl.TexCoord(span.s1, span.t0);
  gl.Vertex(static_cast<float>(x2), static_cast<float>(y1));
  gl.TexCoord(span.s1, span.t1);
  gl.Vertex(static_cast<float>(x2), static_cast<float>(y2));
  gl.TexCoord(span.s0, span.t1);
  gl.Vertex(static_cast<float>(x1), static_cast<float>(y2));
  gl.End();
}

// BitBlt's clamp: right and bottom only, so the image's far edges are not passed.
ZRect ClampTarget(ZRect target, ZSize image, ZPoint origin) {
  target.x2 = std::min(target.x2, target.x1 + image.width - origin.x - 1);
  target.y2 = std::min(target.y2, target.y1 + image.height - origin.y - 1);
  return target;
}

ZRect SourceFor(const ZRect& target, ZPoint origin) {
  return {origin.x, origin.y, origin.x + target.x2 - target.x1, origin.y + target.y2 - target.y1};
}

}  // namespace

namespace {

// The textured quad of PaintGLTexture, for either kind of target rectangle.
template <class Target>
void PaintTexture(ZDrawerOpenGL& drawer, const Target& target, const ZRect& source,
                  const ZOpenGLTexture& texture, ZBlendMode mode) {
  drawer.ApplyClipToScissor();
  const ZGLPaint paint = texture.OwnerMask() != nullptr ? ZGLPaint::Mask : ZGLPaint::Image;
  ZRect covered;
  if constexpr (std::is_same_v<Target, ZRect>)
    covered = target;
  else
    covered = zgl::Surrounding(target);
  if (!drawer.ApplyBlendMode(mode, paint, covered)) return;
  ZGLApi& gl = ZGLApi::Get();
  gl.BindTexture(texture.Name());
  SetFilter(zgl::UseNearest(texture.IsNearest(), source, target));
  Quad(gl, SpanOf(texture, source), target.x1 - 0.5, target.y1 - 0.5, target.x2 + 0.5,
       target.y2 + 0.5);
  gl.BindTexture(0);
}

// Draws source of the bitmap into target in white with the alpha: the source as the texture
// lookup leaves it, or drawn (addressing a repeating texture from its origin) when given.
template <class Target>
void PaintImage(ZDrawerOpenGL& drawer, const Target& target, const ZBitmap& bitmap, ZRect source,
                uint8_t alpha, ZBlendMode mode, bool repeat, const ZRect* drawn = nullptr) {
  White(alpha);
  const ZOpenGLTexture* t = ZOpenGLTexture::Get(Cached(bitmap), source, &drawer, repeat);
  drawer.PaintGLTexture(target, drawn != nullptr ? *drawn : source, t, mode);
}

// The start of the operations that issue their own primitive: the texture of source (rewritten
// as the lookup says), the pending scissor and the blend function, the texture bound and its
// filter set (nearest when asked, else by the image's rule). Null when nothing is to be drawn.
const ZOpenGLTexture* BeginOwnPrimitive(ZDrawerOpenGL& drawer, const ZRect& target,
                                        const ZBitmap& bitmap, ZRect& source, uint8_t alpha,
                                        ZBlendMode mode, bool nearest, bool repeat = false) {
  White(alpha);
  const ZOpenGLTexture* t = ZOpenGLTexture::Get(Cached(bitmap), source, &drawer, repeat);
  if (t == nullptr) return nullptr;
  drawer.ApplyClipToScissor();
  if (!drawer.ApplyBlendMode(mode, ZGLPaint::Image, target)) return nullptr;
  ZGLApi::Get().BindTexture(t->Name());
  SetFilter(nearest || zgl::UseNearest(t->IsNearest(), source, target));
  return t;
}

// Source positions onto texture coordinates: texel 0 holds source pixel origin; a position
// samples the texel it lies in (truncated), or, shifted by half a texel, the bilinear mix about
// it as the software samplers take it.
struct TextureFrame {
  double ox, oy, ks, kt;

  TextureFrame(const ZOpenGLTexture& t, ZPoint origin, bool truncated)
      : ox((truncated ? kTruncationBias : 0.5) - origin.x),
        oy((truncated ? kTruncationBias : 0.5) - origin.y),
        ks(t.SMax() / t.ImageSize().width),
        kt(t.TMax() / t.ImageSize().height) {}

  // A position on a texel's left edge lands inside it despite the interpolation's rounding.
  static constexpr double kTruncationBias = 1.0 / 1024;
};

// The part of the screen in polygon, each point textured from its source position under map.
void DrawMapped(const zgl::ConvexPolygon& polygon, const zgl::AffineMap& map,
                const TextureFrame& frame) {
  if (polygon.count < 3) return;
  ZGLApi& gl = ZGLApi::Get();
  gl.Begin(GL_TRIANGLE_FAN);
  for (int32_t i = 0; i < polygon.count; ++i) {
    const ZDoublePoint& p = polygon.points[static_cast<size_t>(i)];
    const ZDoublePoint source = map(p.x, p.y);
    gl.TexCoord(static_cast<float>((source.x + frame.ox) * frame.ks),
                static_cast<float>((source.y + frame.oy) * frame.kt));
    gl.Vertex(static_cast<float>(p.x), static_cast<float>(p.y));
  }
  gl.End();
}

// The source rectangle cut to the bitmap, empty (x2 < x1) when they do not meet.
ZRect CutToBitmap(const ZRect& rect, const ZBitmap& bitmap) {
  return {std::max(rect.x1, 0), std::max(rect.y1, 0), std::min(rect.x2, bitmap.Width() - 1),
          std::min(rect.y2, bitmap.Height() - 1)};
}

bool IsEmpty(const ZRect& rect) { return rect.x2 < rect.x1 || rect.y2 < rect.y1; }

// The software drawer samples by nearest pixel a source under 2 pixels wide or high.
bool TooSmallToMix(const ZBitmap& bitmap) { return bitmap.Width() < 2 || bitmap.Height() < 2; }

// Draws the pixels of polygon from the part of bitmap in region (cut to it) under map, source
// positions in bitmap pixels: the one step every scaled transfer ends with.
void DrawRegion(ZDrawerOpenGL& drawer, const ZRect& target, const ZBitmap& bitmap, ZRect region,
                const zgl::ConvexPolygon& polygon, const zgl::AffineMap& map, uint8_t alpha,
                ZBlendMode mode, bool truncated, bool repeat = false) {
  if (polygon.count < 3 || IsEmpty(region)) return;
  const ZPoint corner{region.x1, region.y1};
  const ZOpenGLTexture* t = BeginOwnPrimitive(drawer, target, bitmap, region, alpha, mode,
                                              truncated || TooSmallToMix(bitmap), repeat);
  if (t == nullptr) return;
  // A repeating region has a texture of its own (or is the whole bitmap); a region rewritten by
  // the lookup is the whole of one made of it. Either way texel 0 holds the region's corner.
  const ZPoint origin = repeat ? corner : ZPoint{corner.x - region.x1, corner.y - region.y1};
  DrawMapped(polygon, map, TextureFrame(*t, origin, truncated));
  ZGLApi::Get().BindTexture(0);
}

// Stretched along one axis, the band of whole source rows (across) or columns repeated along
// the other from the unclipped target's start: worked out across, the axes exchanged on the way
// in and out for a band of columns.
void StretchBand(ZDrawerOpenGL& drawer, const ZRect& clip, const ZRect& target,
                 const ZBitmap& source, const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode,
                 bool across) {
  const auto axes = [across](const ZRect& r) {
    return across ? r : ZRect{r.y1, r.x1, r.y2, r.x2};
  };
  const ZRect t = axes(target);
  const ZRect s = axes(sourceRect);
  const ZRect c = axes(clip);
  const ZRect bounds = axes(source.Bounds());
  ZBlend::detail::PatternMap map;
  if (!ZBlend::detail::MapPattern(t.x1, t.x2, static_cast<float>(s.x1), static_cast<float>(s.x2),
                                  c.x1, c.x2, bounds.x2 + 1, t.y1, t.y2, s.y1, s.y2, c.y1, c.y2,
                                  bounds.y2 + 1, map))
    return;
  // Along the band as the stretch; across it the band's lines from the start, the texture of
  // the band (the whole source length) wrapping.
  const ZStretchAxis& x = map.scaled;
  const double bandStart = static_cast<double>(map.bandFirst) - map.phaseOrigin;
  zgl::AffineMap mapping;
  (across ? mapping.xx : mapping.yy) = x.step;
  (across ? mapping.x0 : mapping.y0) = x.start - static_cast<double>(x.origin) * x.step;
  (across ? mapping.y0 : mapping.x0) = bandStart;
  const ZRect band{0, map.bandFirst, bounds.x2,
                   static_cast<int32_t>(map.bandFirst + map.bandCount - 1)};
  DrawRegion(drawer, target, source, axes(band),
             zgl::PixelArea(axes({x.first, map.first, x.last, map.last})), mapping, alpha, mode,
             false, true);
}

}  // namespace

void ZDrawerOpenGL::PaintGLTexture(const ZRect& target, const ZRect& source,
                                   const ZOpenGLTexture* texture, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::PaintGLTexture", [&] {
    if (texture != nullptr) PaintTexture(*this, target, source, *texture, mode);
  });
}

void ZDrawerOpenGL::PaintGLTexture(const ZDoubleRect& target, const ZRect& source,
                                   const ZOpenGLTexture* texture, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::PaintGLTexture", [&] {
    if (texture != nullptr) PaintTexture(*this, target, source, *texture, mode);
  });
}

void ZDrawerOpenGL::PatBlt(const ZRect& target, const ZBitmap& pattern, const ZRect& patternRect,
                           uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::PatBlt", [&] {
    const ZRect drawn{0, 0, target.x2 - target.x1, target.y2 - target.y1};
    PaintImage(*this, target, pattern, patternRect, alpha, mode, true, &drawn);
  });
}

void ZDrawerOpenGL::BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin,
                           uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::BitBlt", [&] {
    const ZRect drawn = ClampTarget(target, source.Size(), sourceOrigin);
    PaintImage(*this, drawn, source, SourceFor(drawn, sourceOrigin), alpha, mode, false);
  });
}

void ZDrawerOpenGL::AlphaMask(const ZRect& target, const ZAlphaMask& mask, ZPoint sourceOrigin,
                              uint32_t color, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::AlphaMask", [&] {
    if (!MeetsClip(target)) return;
    const ZRect drawn = ClampTarget(target, mask.Size(), sourceOrigin);
    CurrentColor(color);
    const ZOpenGLTexture* t = ZOpenGLTexture::Get(const_cast<ZAlphaMask&>(mask), this);
    PaintGLTexture(drawn, SourceFor(drawn, sourceOrigin), t, mode);
  });
}

void ZDrawerOpenGL::StretchBlt(const ZRect& target, const ZBitmap& source,
                               const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::StretchBlt", [&] {
    // The software loop's mapping: pixel centres from the first to the last pixel onto the
    // source rectangle's first and last pixel centres.
    ZStretchMap map;
    if (!ZMapStretch(target, source.Size(), clip_, static_cast<float>(sourceRect.x1),
                     static_cast<float>(sourceRect.y1), static_cast<float>(sourceRect.x2),
                     static_cast<float>(sourceRect.y2), map))
      return;
    DrawRegion(*this, target, source, CutToBitmap(sourceRect, source), zgl::PixelArea(map.dst),
               zgl::StretchAffine(map.x, map.y), alpha, mode, false);
  });
}

void ZDrawerOpenGL::StretchBlt(const ZDoubleRect& target, const ZBitmap& source,
                               const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  // Rounded to whole pixels as every drawer does.
  Contain("ZDrawerOpenGL::StretchBlt",
          [&] { ZDrawer::StretchBlt(target, source, sourceRect, alpha, mode); });
}

void ZDrawerOpenGL::StretchBltH(const ZRect& target, const ZBitmap& source,
                                const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::StretchBltH",
          [&] { StretchBand(*this, clip_, target, source, sourceRect, alpha, mode, true); });
}

void ZDrawerOpenGL::StretchBltV(const ZRect& target, const ZBitmap& source,
                                const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::StretchBltV",
          [&] { StretchBand(*this, clip_, target, source, sourceRect, alpha, mode, false); });
}

void ZDrawerOpenGL::RotatedBlt(const ZRect& target, const ZBitmap& source,
                               const ZRect& sourceRect, float angle, uint8_t alpha,
                               ZBlendMode mode) {
  Contain("ZDrawerOpenGL::RotatedBlt", [&] {
    // A target one pixel wide or high has no extent to spread the source over.
    if (int64_t{target.x2} - target.x1 <= 0 || int64_t{target.y2} - target.y1 <= 0) return;
    const ZRect visited{std::max(target.x1, clip_.x1), std::max(target.y1, clip_.y1),
                        std::min(target.x2, clip_.x2), std::min(target.y2, clip_.y2)};
    const ZRect region = CutToBitmap(sourceRect, source);
    if (IsEmpty(visited) || IsEmpty(region)) return;
    // Only the pixels whose position falls inside the source rectangle are drawn.
    const zgl::AffineMap map = zgl::RotatedAffine(
        target, static_cast<float>(sourceRect.x1), static_cast<float>(sourceRect.y1),
        static_cast<float>(sourceRect.x2), static_cast<float>(sourceRect.y2), angle);
    zgl::ConvexPolygon area = zgl::PixelArea(visited);
    zgl::ClipToSource(area, map, region.x1, region.y1, region.x2, region.y2);
    DrawRegion(*this, target, source, region, area, map, alpha, mode, false);
  });
}

void ZDrawerOpenGL::StretchBltArc(const ZRect& target, const ZBitmap& source,
                                  const ZRect& sourceRect, double firstAngle, double secondAngle,
                                  uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::StretchBltArc", [&] {
    const double lo = std::min(firstAngle, secondAngle);
    const double hi = std::max(firstAngle, secondAngle);
    if (std::fabs(lo - hi) < 1e-10) return;
    const zgl::ArcPieces arc = zgl::SplitArc(lo, hi);
    ZStretchMap map;
    if (arc.count == 0 ||
        !ZMapStretch(target, source.Size(), clip_, static_cast<float>(sourceRect.x1),
                     static_cast<float>(sourceRect.y1), static_cast<float>(sourceRect.x2),
                     static_cast<float>(sourceRect.y2), map))
      return;
    // The pixels whose centre's angle about the unclipped target's centre lies in the arc,
    // stretched by nearest pixel (truncated); one fan per piece of the arc.
    ZRect region = CutToBitmap(sourceRect, source);
    const ZPoint corner{region.x1, region.y1};
    const ZOpenGLTexture* t = BeginOwnPrimitive(*this, target, source, region, alpha, mode, true);
    if (t == nullptr) return;
    const TextureFrame frame(*t, ZPoint{corner.x - region.x1, corner.y - region.y1}, true);
    const zgl::AffineMap mapping = zgl::StretchAffine(map.x, map.y);
    const ZDoublePoint centre{(static_cast<double>(target.x1) + target.x2) * 0.5,
                              (static_cast<double>(target.y1) + target.y2) * 0.5};
    for (int32_t k = 0; k < arc.count; ++k) {
      zgl::ConvexPolygon piece = zgl::PixelArea(map.dst);
      zgl::ClipToSector(piece, centre, arc.bounds[static_cast<size_t>(k)],
                        arc.bounds[static_cast<size_t>(k + 1)], k == 0 ? arc.fromSpare : 0.0,
                        k + 1 == arc.count ? zgl::kEdgeSpare : 0.0);
      DrawMapped(piece, mapping, frame);
    }
    const ZPoint middle{static_cast<int32_t>((int64_t{target.x1} + target.x2) / 2),
                        static_cast<int32_t>((int64_t{target.y1} + target.y2) / 2)};
    const ZRect& drawn = map.dst;
    if (zgl::DrawsCentrePixel(target, lo, hi) && drawn.Contains(middle))
      DrawMapped(zgl::PixelArea({middle.x, middle.y, middle.x, middle.y}), mapping, frame);
    ZGLApi::Get().BindTexture(0);
  });
}

int32_t ZDrawerOpenGL::AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text,
                                      uint32_t flags, uint32_t color, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::AlignedTextOut", [&] {
    // The software drawer's layout, each glyph's mask drawn where it puts it.
    if (!font.HasLoadedFace()) return;
    ZStringTextSource source(text, &font);
    ZTextLayout layout(rect, source, static_cast<uint8_t>(flags));
    ZTextItem item;
    while (layout.NextItem(item)) {
      if (item.mask == nullptr) continue;
      const ZAlphaMask& glyph = *item.mask;
      const ZRect target{item.maskX, item.maskY, item.maskX + glyph.Width() - 1,
                         item.maskY + glyph.Height() - 1};
      AlphaMask(target, glyph, ZPoint{0, 0}, color, mode);
    }
  });
  return 0;
}
