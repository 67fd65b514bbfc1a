#pragma once
// ZDrawerOpenGL: the drawer that paints a native window with OpenGL 1.x through EGL. Its context
// shares its textures with the process's global context, so an image is uploaded once for every
// window. A frame draws either into an off-screen framebuffer, which keeps the previous frame so
// the window may repaint only its dirty parts, or straight into the window, cleared each frame.
// The style services forward to the inner drawer (the window's back-buffer drawer). Operations
// not built here keep the base's default of drawing nothing.
//
// Threads: [main thread] the GUI thread; a context is current only inside BeginFrame..EndFrame,
// GetScreenShot and the window system's attach step.

#include <array>
#include <cstdint>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZDrawer.h"
#include "draw/ZGeometry.h"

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
  // False for the modes that draw nothing (outside 1..26).
  static bool ApplyBlendMode(ZBlendMode mode);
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

 private:
  void SetScissorFrom(const ZRect& clip);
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
  ZAlignedArray<double> arcTableA_;
  ZAlignedArray<double> arcTableB_;
  ZAlignedArray<ZDoublePoint> normals_;
  ZAlignedArray<float> vertices_;
  ZAlignedArray<float> vertices2_;
  ZAlignedArray<uint32_t> colors_;
  std::array<ZAlphaMask, kMaskCacheSize> cornerMasks_;
  std::array<ZAlphaMask, kMaskCacheSize> discMasks_;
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
