// The image and text operations of the OpenGL drawer: each draws one textured primitive whose
// colour is the texture modulated by the current colour (white with the alpha for images).

#include <algorithm>
#include <cmath>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZTextLayout.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZGLApi.h"
#include "draw/gl/ZOpenGLGeometry.h"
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
  if (!ZDrawerOpenGL::ApplyBlendMode(mode)) return;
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
// filter set. Null when nothing is to be drawn.
const ZOpenGLTexture* BeginOwnPrimitive(ZDrawerOpenGL& drawer, const ZRect& target,
                                        const ZBitmap& bitmap, ZRect& source, uint8_t alpha,
                                        ZBlendMode mode) {
  White(alpha);
  const ZOpenGLTexture* t = ZOpenGLTexture::Get(Cached(bitmap), source, &drawer, false);
  if (t == nullptr) return nullptr;
  drawer.ApplyClipToScissor();
  if (!ZDrawerOpenGL::ApplyBlendMode(mode)) return nullptr;
  ZGLApi::Get().BindTexture(t->Name());
  SetFilter(zgl::UseNearest(t->IsNearest(), source, target));
  return t;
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
  Contain("ZDrawerOpenGL::StretchBlt",
          [&] { PaintImage(*this, target, source, sourceRect, alpha, mode, false); });
}

void ZDrawerOpenGL::StretchBlt(const ZDoubleRect& target, const ZBitmap& source,
                               const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::StretchBlt",
          [&] { PaintImage(*this, target, source, sourceRect, alpha, mode, false); });
}

void ZDrawerOpenGL::StretchBltH(const ZRect& target, const ZBitmap& source,
                                const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::StretchBltH", [&] {
    const ZRect drawn{0, 0, sourceRect.x2 - sourceRect.x1, target.y2 - target.y1};
    PaintImage(*this, target, source, sourceRect, alpha, mode, true, &drawn);
  });
}

void ZDrawerOpenGL::StretchBltV(const ZRect& target, const ZBitmap& source,
                                const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::StretchBltV", [&] {
    const ZRect drawn{0, 0, target.x2 - target.x1, sourceRect.y2 - sourceRect.y1};
    PaintImage(*this, target, source, sourceRect, alpha, mode, true, &drawn);
  });
}

void ZDrawerOpenGL::RotatedBlt(const ZRect& target, const ZBitmap& source,
                               const ZRect& sourceRect, float angle, uint8_t alpha,
                               ZBlendMode mode) {
  Contain("ZDrawerOpenGL::RotatedBlt", [&] {
    ZRect rect = sourceRect;
    const ZOpenGLTexture* t = BeginOwnPrimitive(*this, target, source, rect, alpha, mode);
    if (t == nullptr) return;
    ZGLApi& gl = ZGLApi::Get();
    const double cx = (target.x1 + target.x2) / 2.0;
    const double cy = (target.y1 + target.y2) / 2.0;
    const double hw = (target.x2 - target.x1 + 1) / 2.0;
    const double hh = (target.y2 - target.y1 + 1) / 2.0;
    const double s = std::sin(static_cast<double>(angle));
    const double c = std::cos(static_cast<double>(angle));
    const zgl::TextureSpan span = SpanOf(*t, rect);
    const auto corner = [&](double dx, double dy, float u, float v) {
      gl.TexCoord(u, v);
      gl.Vertex(static_cast<float>(cx + dx * c + dy * s), static_cast<float>(cy - dx * s + dy * c));
    };
    gl.Begin(GL_QUADS);
    corner(-hw, -hh, span.s0, span.t0);
    corner(hw, -hh, span.s1, span.t0);
    corner(hw, hh, span.s1, span.t1);
    corner(-hw, hh, span.s0, span.t1);
    gl.End();
    gl.BindTexture(0);
  });
}

void ZDrawerOpenGL::StretchBltArc(const ZRect& target, const ZBitmap& source,
                                  const ZRect& sourceRect, double firstAngle, double secondAngle,
                                  uint8_t alpha, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::StretchBltArc", [&] {
    const double lo = std::min(firstAngle, secondAngle);
    const double hi = std::max(firstAngle, secondAngle);
    if (std::fabs(lo - hi) < 1e-10) return;
    ZRect rect = sourceRect;
    const ZOpenGLTexture* t = BeginOwnPrimitive(*this, target, source, rect, alpha, mode);
    if (t == nullptr) return;
    const zgl::TextureSpan span = SpanOf(*t, rect);
    ZGLApi& gl = ZGLApi::Get();
    const auto put = [&](const zgl::FanPoint& p) {
      gl.TexCoord(p.s, p.t);
      gl.Vertex(static_cast<float>(p.x), static_cast<float>(p.y));
    };
    gl.Begin(GL_TRIANGLE_FAN);
    put({(target.x1 + target.x2) / 2.0, (target.y1 + target.y2) / 2.0,
         span.s0 + (span.s1 - span.s0) / 2, span.t0 + (span.t1 - span.t0) / 2});
    put(zgl::ArcBoundaryPoint(lo, target, span));
    for (int32_t k = zgl::ArcOctant(lo); k < zgl::ArcOctant(hi); ++k)
      put(zgl::ArcCornerPoint(k, target, span));
    put(zgl::ArcBoundaryPoint(hi, target, span));
    gl.End();
    gl.BindTexture(0);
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
