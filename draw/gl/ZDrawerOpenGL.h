#pragma once
// ZDrawerOpenGL: the drawer that paints a native window with OpenGL 1.x through EGL, with a GLSL
// 1.30 program for the blend modes that read the target. Its context shares its textures with
// the process's global context, so an image is uploaded once for every window. A frame draws
// either into an off-screen framebuffer, which keeps the previous frame so the window may
// repaint only its dirty parts, or straight into the window, cleared each frame. The style
// services forward to the inner drawer (the window's back-buffer drawer). Paint code sees the
// software drawer's shapes: the same pixels where the rasteriser allows, the same point-count
// limits, corner ordering and fill rule; and its blend modes (ZOpenGLBlend).
//
// Threads: [main thread] the GUI thread; a context is current only inside BeginFrame..EndFrame,
// GetScreenShot and the window system's attach step.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZDrawer.h"
#include "draw/ZGeometry.h"
#include "draw/gl/ZOpenGLBlend.h"
#include "draw/gl/ZOpenGLGeometry.h"
#include "draw/gl/ZPolygonTessellator.h"

class ZBitmap;
class ZOpenGLTexture;

// What the drawer needs of the window that paints through it.
class ZOpenGLWindow {
 public:
  virtual ~ZOpenGLWindow() = default;
  // Whether the next paint must repaint the whole window.
  virtual void SetRepaintAll(bool all) = 0;
  // The colour to shade the finished frame with, or 0 (alpha 0) when the window is not shaded.
  virtual uint32_t ShadeColor() = 0;
};

class ZDrawerOpenGL : public ZDrawer {
 public:
  static constexpr int32_t kMaskCacheSize = 64;
  // The size of the off-screen surface a drawer without a native window draws on.
  static constexpr int32_t kHeadlessSide = 1024;

  ZDrawerOpenGL() = default;
  explicit ZDrawerOpenGL(ZDrawer* styleSource) noexcept : ZDrawer(styleSource) {}
  ~ZDrawerOpenGL() override;

  // The native display that window surfaces are made on (an X11 Display*); null, the default,
  // makes off-screen surfaces only. Set before the first context.
  static void SetNativeDisplay(void* display) noexcept;

  // Creates the process-wide state on first use and the window's context; window 0 draws on an
  // off-screen surface. False on failure, with the message in LastError().
  bool CreateContext(uint64_t window);
  bool Initialize(void* nativeWindow) {
    return CreateContext(reinterpret_cast<uint64_t>(nativeWindow));
  }
  // Drops the window's context, its surface and its framebuffer.
  void ReleaseContext() noexcept;
  bool HasContext() const noexcept { return context_ != nullptr; }
  const ZString& LastError() const noexcept { return lastError_; }
  // Makes the context current or none (attach step of the window system).
  bool MakeCurrent(bool current);
  // The window system's attach step: records the window, flushes pending deletions, reads the
  // maximum texture size (exact sizes off at 2048 or less) and, when it is above 4096, the driver
  // has framebuffer objects and framebufferAllowed is set, makes the off-screen framebuffer
  // sized to size. The window repaints all unless a framebuffer was made and sized. Leaves no
  // context current.
  void Attach(ZOpenGLWindow& window, ZSize size, bool framebufferAllowed);
  // Generates the off-screen framebuffer and its texture (context current); false when OpenGL
  // reported an error, and the drawer stays without one.
  bool CreateFramebuffer();
  // 0 no framebuffer (or it just failed), 1 ready and unchanged, 2 ready and just (re)allocated.
  int32_t PrepareFramebuffer();
  // False, doing nothing else, when the context cannot be made current: no frame then.
  bool BeginFrame(ZSize logical, double scaleX, double scaleY);
  void EndFrame();
  void GetScreenShot(ZBitmap& bitmap);
  void ApplyClipToScissor();
  // Sets mode up for the primitives drawn next, painting paint, after the pending scissor was
  // applied. A mode that reads the target copies its pixels now: those of the scissor box, or of
  // the part of it about covered when the primitives stay over that rectangle. False for the
  // modes that draw nothing (outside 1..26).
  bool ApplyBlendMode(ZBlendMode mode, ZGLPaint paint = ZGLPaint::Color,
                      std::optional<ZRect> covered = std::nullopt);
  // Releases every texture and the process-wide state.
  static void ReleaseGlobalResources();

  void PaintGLTexture(const ZRect& target, const ZRect& source, const ZOpenGLTexture* texture,
                      ZBlendMode mode);
  void PaintGLTexture(const ZDoubleRect& target, const ZRect& source,
                      const ZOpenGLTexture* texture, ZBlendMode mode);

  void SetOwningWindow(ZOpenGLWindow* window) noexcept { owningWindow_ = window; }
  ZOpenGLWindow* OwningWindow() const noexcept { return owningWindow_; }
  ZSize PhysicalSize() const noexcept { return physical_; }
  ZSize LogicalSize() const noexcept { return logical_; }
  bool IsScissorDirty() const noexcept { return scissorDirty_; }
  uint32_t FramebufferName() const noexcept { return framebuffer_; }
  ZSize FramebufferTextureSize() const noexcept { return framebufferSize_; }

  int32_t GetWidth() const override { return physical_.width; }
  int32_t GetHeight() const override { return physical_.height; }
  ZRect GetClipRect() const override { return clip_; }
  void SetClipRect(const ZRect& rect) override;

  void PatBlt(const ZRect& target, const ZBitmap& pattern, const ZRect& patternRect,
              uint8_t alpha, ZBlendMode mode) override;
  using ZDrawer::BitBlt;
  void BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin, uint8_t alpha,
              ZBlendMode mode) override;
  using ZDrawer::AlphaMask;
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
  int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text, uint32_t flags,
                         uint32_t color, ZBlendMode mode) override;

  // Lines, rectangles, triangles, polygons and pixels (ZDrawerOpenGLShapes.cpp). A LineTo chain
  // is one line strip with the first call's width and mode; a colour change shades the next
  // segment from the old colour. No other operation may come while a chain is open.
  void LineTo(ZPoint point, const ZPen& pen) override;
  void LineToF(ZDoublePoint point, const ZPen& pen) override;
  void EndLineChain() override;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override;
  void Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen) override;
  void PolyLine(std::span<const ZPoint> points, const ZPen& pen, ZPoint origin) override;
  void Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override;
  void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override;
  void FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                             ZBlendMode mode) override;
  void FillTriangle(ZPoint a, ZPoint b, ZPoint c, uint32_t color, ZBlendMode mode) override;
  void FillPolygon(std::span<const ZPoint> points, uint32_t color, ZBlendMode mode,
                   ZPoint origin) override;
  void FillPolygon(std::span<const ZDoublePoint> points, uint32_t color, ZBlendMode mode,
                   ZPoint origin) override;
  void SetPixel(ZPoint point, uint32_t color) override;

  // Wide anti-aliased lines and graphs (ZDrawerOpenGLCurves.cpp): lines wider than one pixel
  // are a solid core strip with a one-pixel ramp strip on each side fading to alpha 0.
  void PolyLineF(std::span<const ZDoublePoint> points, const ZPen& pen, ZPoint origin) override;
  void PaintHorizontalPolyLine(std::span<const ZDoublePoint> points, const ZPen& pen,
                               ZPoint origin) override;
  void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY, ZGraphColors& colors,
                            ZBlendMode mode, ZPoint origin) override;
  void PaintHorizontalIntervalGraph(ZGraphPoints& upper, std::span<const ZDoublePoint> lower,
                                    uint32_t color, ZBlendMode mode, ZPoint origin) override;
  // One normal per point of length `length`: each inner point's bisects its two segments, or
  // keeps the incoming segment's where the curve turns back; the first takes the first
  // segment's. A rightward segment's normal is (0, 1). Kept in the drawer's normal array.
  std::span<const ZDoublePoint> ComputeNormals(std::span<const ZDoublePoint> points,
                                               double length);

  // Rounded rectangles and circles (ZDrawerOpenGLRound.cpp). Filled shapes up to radius 64 are
  // drawn through coverage masks rendered once per radius and kept with the drawer.
  void RoundRectangle(ZRect rect, int32_t radius, uint32_t color, ZBlendMode mode) override;
  void FillRoundRectangle(const ZRect& rect, int32_t radius, uint32_t color,
                          ZBlendMode mode) override;
  void Circle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override;
  void FillCircle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override;
  // The n inner points of a quarter turn in n + 1 equal steps, theta_i = (i + 1) pi / (2 (n + 1)):
  // A_i = rho sin, B_i = rho cos; inward, A_i = rho - rho cos and B_i = rho - rho sin (offsets
  // from the corner of the arc's square). Kept in the drawer's two arc tables.
  void BuildQuarterArc(double rho, int32_t n, bool inward);
  std::span<const double> ArcTableA() const noexcept {
    return {arcTableA_.Data(), static_cast<size_t>(arcTableA_.Count())};
  }
  std::span<const double> ArcTableB() const noexcept {
    return {arcTableB_.Data(), static_cast<size_t>(arcTableB_.Count())};
  }
  // The cached masks of radius r (1..64): the 2r x 2r corner mask and the (2r + 1) square disc.
  const ZAlphaMask& CornerMask(int32_t r) const { return cornerMasks_.at(r - 1); }
  const ZAlphaMask& DiscMask(int32_t r) const { return discMasks_.at(r - 1); }

 private:
  void SetScissorFrom(const ZRect& clip);
  // The box of the target's pixels (rows from the bottom) under rect.
  zgl::ScissorBox TargetBox(const ZRect& rect) const noexcept;
  // The current colour (ZColor order in, red, green, blue, alpha to OpenGL).
  static void CurrentColor(uint32_t color);
  // The pending scissor, the current colour and the mode's blend function (covered as for
  // ApplyBlendMode); false (nothing set but the scissor) for a mode that draws nothing.
  bool SetUp(uint32_t color, ZBlendMode mode, std::optional<ZRect> covered = std::nullopt);
  // Whether rect (corners in order) meets the clip rectangle.
  bool MeetsClip(const ZRect& rect) const noexcept;
  // The vertex array of n (x, y) pairs, grown when too small.
  float* VertexPairs(ZAlignedArray<float>& array, int32_t n);
  // A vertex of the open LineTo chain, beginning it on the first.
  void ChainVertex(double x, double y, const ZPen& pen);
  void DrawSegment(double x1, double y1, double x2, double y2, const ZPen& pen);
  // The circle polygon of the arc tables (4n + 4 points from the top, clockwise, n the table's
  // length) about (cx, cy), whose axis points lie rho from the centre, every stride floats.
  void CirclePoints(double cx, double cy, double rho, float* out, int32_t stride) const;
  // Either kind of point list (moved by origin) into the normal array, then FillOutline.
  template <class Point>
  void FillPoints(std::span<const Point> points, uint32_t color, ZBlendMode mode, ZPoint origin);
  // The outline in the normal array (points moved) filled by the non-zero rule.
  void FillOutline(int32_t n, uint32_t color, ZBlendMode mode);
  void DeleteFramebuffer() noexcept;
  // Runs work; a ZException ends it silently, anything else is reported under operation.
  template <class Work>
  void Contain(const char* operation, Work&& work) noexcept;

  // Declared in teardown order reversed: the destructor releases the context, then the members
  // go from the error text through the disc and corner caches (each from its last slot) to the
  // scratch arrays, last declared first.
  uint64_t window_ = 0;
  void* surface_ = nullptr;
  void* context_ = nullptr;
  ZSize physical_;
  ZSize logical_;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  bool scaled_ = false;
  ZOpenGLWindow* owningWindow_ = nullptr;
  ZRect clip_;
  bool scissorDirty_ = false;
  int32_t lineSequenceCount_ = 0;
  uint32_t framebuffer_ = 0;
  uint32_t framebufferTexture_ = 0;
  ZSize framebufferSize_;
  zgl::ScissorBox scissor_;
  ZOpenGLBlend blend_;
  ZAlignedArray<double> arcTableA_;
  ZAlignedArray<double> arcTableB_;
  ZAlignedArray<ZDoublePoint> normals_;
  ZAlignedArray<float> vertices_;
  ZAlignedArray<float> vertices2_;
  ZAlignedArray<uint32_t> colors_;
  std::array<ZAlphaMask, kMaskCacheSize> cornerMasks_;
  std::array<ZAlphaMask, kMaskCacheSize> discMasks_;
  ZPolygonTessellator tessellator_;
  ZString lastError_;
};

template <class Work>
void ZDrawerOpenGL::Contain(const char* operation, Work&& work) noexcept {
  try {
    work();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString::FromCString(operation));
  }
}
