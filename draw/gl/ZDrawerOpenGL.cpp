#include "draw/gl/ZDrawerOpenGL.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "draw/ZBitmap.h"
#include "draw/gl/ZGLApi.h"
#include "draw/gl/ZOpenGLGeometry.h"
#include "draw/gl/ZOpenGLState.h"
#include "draw/gl/ZOpenGLTexture.h"

namespace {

[[noreturn]] void Raise(const char* message, ZGLApi& gl) {
  ZString text = ZString::FromCString(message);
  text.Append(ZString::FromUtf8(gl.LastSystemError()));
  throw ZException(ZString("ZDrawerOpenGL::CreateContext"), text, ZException::kGeneral);
}

}  // namespace

ZDrawerOpenGL::~ZDrawerOpenGL() { ReleaseContext(); }

void ZDrawerOpenGL::SetNativeDisplay(void* display) noexcept {
  ZOpenGLState::Get().nativeDisplay = display;
}

bool ZDrawerOpenGL::CreateContext(uint64_t window) {
  lastError_ = ZString();
  ZGLApi& gl = ZGLApi::Get();
  ZOpenGLState& state = ZOpenGLState::Get();
  try {
    if (!state.displayReady) {
      state.display = gl.GetDisplay(state.nativeDisplay);
      if (state.display == nullptr || !gl.InitializeDisplay(state.display))
        Raise("Error opening OpenGL library. ", gl);
      state.displayReady = true;
    }
    if (state.globalContext == nullptr) {
      if (!state.configChosen) {
        state.config = gl.ChooseConfig(state.display, state.nativeDisplay != nullptr);
        if (state.config == nullptr) Raise("Error retrieving OpenGL pixel format. ", gl);
        state.configChosen = true;
      }
      if (state.globalSurface == nullptr) {
        state.globalSurface = gl.CreatePbufferSurface(state.display, state.config, 1, 1);
        if (state.globalSurface == nullptr) Raise("Error creating global device context. ", gl);
      }
      void* global = gl.CreateContext(state.display, state.config, nullptr);
      if (global == nullptr) Raise("Error creating global OpenGL context. ", gl);
      if (!gl.MakeCurrent(state.display, state.globalSurface, global)) {
        gl.DestroyContext(state.display, global);
        Raise("Error initializing global device context. ", gl);
      }
      gl.MakeCurrent(state.display, nullptr, nullptr);
      state.globalContext = global;
    }
    window_ = window;
    if (surface_ == nullptr) {
      surface_ = window != 0 ? gl.CreateWindowSurface(state.display, state.config, window)
                             : gl.CreatePbufferSurface(state.display, state.config,
                                                       kHeadlessSide, kHeadlessSide);
      if (surface_ == nullptr) Raise("Error initializing OpenGL pixel format. ", gl);
    }
    context_ = gl.CreateContext(state.display, state.config, state.globalContext);
    if (context_ == nullptr) {
      Raise(gl.LastErrorWasSharing() ? "Error joining OpenGL context to global. "
                                     : "Error creating OpenGL context. ",
            gl);
    }
    // A frame must never wait for the display's refresh.
    if (gl.MakeCurrent(state.display, surface_, context_)) {
      gl.SwapInterval(state.display, 0);
      gl.MakeCurrent(state.display, nullptr, nullptr);
    }
    return true;
  } catch (const ZException& e) {
    lastError_ = e.GetMessage();
    return false;
  }
}

void ZDrawerOpenGL::ReleaseContext() noexcept {
  ZGLApi& gl = ZGLApi::Get();
  ZOpenGLState& state = ZOpenGLState::Get();
  physical_ = {};
  lineSequenceCount_ = 0;
  const bool current = context_ != nullptr && (framebuffer_ != 0 || blend_.HasObjects()) &&
                       gl.MakeCurrent(state.display, surface_, context_);
  if (current && framebuffer_ != 0) DeleteFramebuffer();
  blend_.Release(current);
  framebuffer_ = 0;
  framebufferTexture_ = 0;
  framebufferSize_ = {};
  if (state.display != nullptr) gl.MakeCurrent(state.display, nullptr, nullptr);
  if (context_ != nullptr) {
    gl.DestroyContext(state.display, context_);
    context_ = nullptr;
  }
  if (surface_ != nullptr) {
    gl.DestroySurface(state.display, surface_);
    surface_ = nullptr;
  }
  window_ = 0;
}

bool ZDrawerOpenGL::MakeCurrent(bool current) {
  ZOpenGLState& state = ZOpenGLState::Get();
  if (!current) return ZGLApi::Get().MakeCurrent(state.display, nullptr, nullptr);
  return context_ != nullptr && ZGLApi::Get().MakeCurrent(state.display, surface_, context_);
}

void ZDrawerOpenGL::Attach(ZOpenGLWindow& window, ZSize size, bool framebufferAllowed) {
  owningWindow_ = &window;
  window.SetRepaintAll(true);
  if (!MakeCurrent(true)) return;
  ZOpenGLTexture::FlushPendingDeletions();
  ZGLApi& gl = ZGLApi::Get();
  ZOpenGLState& state = ZOpenGLState::Get();
  state.maxTextureSize = gl.GetInteger(GL_MAX_TEXTURE_SIZE);
  if (state.maxTextureSize <= 2048) state.exactSize = false;
  if (state.maxTextureSize > 4096 && framebufferAllowed &&
      gl.HasExtension("GL_ARB_framebuffer_object") && CreateFramebuffer()) {
    logical_ = size;
    window.SetRepaintAll(PrepareFramebuffer() == 0);
    if (framebuffer_ != 0) gl.BindFramebuffer(0);
  }
  MakeCurrent(false);
}

bool ZDrawerOpenGL::CreateFramebuffer() {
  ZGLApi& gl = ZGLApi::Get();
  while (gl.GetError() != GL_NO_ERROR) {
  }
  framebuffer_ = gl.GenFramebuffer();
  framebufferTexture_ = gl.GenTexture();
  if (gl.GetError() == GL_NO_ERROR && framebuffer_ != 0 && framebufferTexture_ != 0) return true;
  DeleteFramebuffer();
  return false;
}

void ZDrawerOpenGL::DeleteFramebuffer() noexcept {
  ZGLApi& gl = ZGLApi::Get();
  if (framebuffer_ != 0) {
    gl.BindFramebuffer(0);
    gl.DeleteFramebuffer(framebuffer_);
  }
  if (framebufferTexture_ != 0) gl.DeleteTextures(1, &framebufferTexture_);
  framebuffer_ = 0;
  framebufferTexture_ = 0;
  framebufferSize_ = {};
}

int32_t ZDrawerOpenGL::PrepareFramebuffer() {
  if (framebuffer_ == 0) return 0;
  ZGLApi& gl = ZGLApi::Get();
  gl.BindFramebuffer(framebuffer_);
  const ZSize wanted = zgl::FramebufferTextureSize(logical_, ZOpenGLState::Get().exactSize);
  if (wanted == framebufferSize_) return 1;
  framebufferSize_ = wanted;
  gl.BindTexture(framebufferTexture_);
  gl.TexImage2D(GL_RGB, wanted.width, wanted.height, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  // A scaled frame samples it bilinearly: its border must not take in the opposite side.
  gl.TexParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.BindTexture(0);
  gl.AttachColorTexture(framebufferTexture_);
  if (gl.FramebufferComplete()) return 2;
  // Drawn straight into the window from now on; the abandoned objects go at once.
  DeleteFramebuffer();
  return 0;
}

zgl::ScissorBox ZDrawerOpenGL::TargetBox(const ZRect& rect) const noexcept {
  const int32_t height = framebuffer_ != 0 ? logical_.height : physical_.height;
  return zgl::ScissorFor(rect, height, framebuffer_ == 0 && scaled_, scaleX_, scaleY_);
}

void ZDrawerOpenGL::SetScissorFrom(const ZRect& clip) {
  scissor_ = TargetBox(clip);
  ZGLApi::Get().Scissor(scissor_.x, scissor_.y, scissor_.width, scissor_.height);
}

void ZDrawerOpenGL::ApplyClipToScissor() {
  if (!scissorDirty_) return;
  scissorDirty_ = false;
  SetScissorFrom(clip_);
}

void ZDrawerOpenGL::SetClipRect(const ZRect& rect) {
  if (rect == clip_) return;
  scissorDirty_ = true;
  clip_ = rect;
}

bool ZDrawerOpenGL::ApplyBlendMode(ZBlendMode mode, ZGLPaint paint,
                                   std::optional<ZRect> covered) {
  const zgl::ScissorBox box =
      covered ? zgl::Intersect(scissor_, TargetBox(zgl::Surrounding(*covered))) : scissor_;
  return blend_.Apply(mode, paint, framebuffer_ != 0 ? logical_ : physical_, box);
}

void ZDrawerOpenGL::CurrentColor(uint32_t color) {
  ZGLApi::Get().Color(static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                      static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 24));
}

bool ZDrawerOpenGL::SetUp(uint32_t color, ZBlendMode mode, std::optional<ZRect> covered) {
  ApplyClipToScissor();
  CurrentColor(color);
  return ApplyBlendMode(mode, ZGLPaint::Color, covered);
}

bool ZDrawerOpenGL::MeetsClip(const ZRect& rect) const noexcept {
  return std::min(rect.x2, clip_.x2) >= std::max(rect.x1, clip_.x1) &&
         std::min(rect.y2, clip_.y2) >= std::max(rect.y1, clip_.y1);
}

float* ZDrawerOpenGL::VertexPairs(ZAlignedArray<float>& array, int32_t n) {
  array.Grow(2 * n);
  return array.Data();
}

bool ZDrawerOpenGL::BeginFrame(ZSize logical, double scaleX, double scaleY) {
  ZGLApi& gl = ZGLApi::Get();
  // OpenGL calls without a current context would end the process in the loader.
  if (!MakeCurrent(true)) return false;
  ZOpenGLTexture::FlushPendingDeletions();
  logical_ = logical;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  scaled_ = std::fabs(scaleX - 1.0) >= 1e-10 || std::fabs(scaleY - 1.0) >= 1e-10;
  physical_ = {static_cast<int32_t>(std::lround(logical.width * scaleX)),
               static_cast<int32_t>(std::lround(logical.height * scaleY))};
  const int32_t prepared = PrepareFramebuffer();
  if (owningWindow_ != nullptr) owningWindow_->SetRepaintAll(prepared != 1);
  clip_ = {0, 0, logical.width - 1, logical.height - 1};
  SetScissorFrom(clip_);
  const ZSize target = framebuffer_ != 0 ? logical_ : physical_;
  gl.Viewport(0, 0, target.width, target.height);
  scissor_ = {0, 0, target.width, target.height};
  gl.Scissor(0, 0, target.width, target.height);
  if (framebuffer_ == 0) {
    gl.ClearColor(0.0F, 0.0F, 0.0F, 1.0F);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  }
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Ortho(0.0, logical.width, logical.height, 0.0, 0.0, 1.0);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.Translate(0.5F, 0.5F, 0.0F);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_STENCIL_TEST);
  gl.Enable(GL_SCISSOR_TEST);
  gl.Enable(GL_BLEND);
  gl.Enable(GL_POINT_SMOOTH);
  gl.Enable(GL_LINE_SMOOTH);
  gl.Disable(GL_POLYGON_SMOOTH);
  gl.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  gl.Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  gl.Enable(GL_TEXTURE_2D);
  gl.TexEnvMode(GL_MODULATE);
  gl.ClientState(GL_VERTEX_ARRAY, true);
  gl.ClientState(GL_COLOR_ARRAY, false);
  scissorDirty_ = false;
  return true;
}

void ZDrawerOpenGL::EndFrame() {
  ZGLApi& gl = ZGLApi::Get();
  ZOpenGLState& state = ZOpenGLState::Get();
  blend_.LeaveProgram();
  if (framebuffer_ != 0) {
    gl.BindFramebuffer(0);
    gl.Viewport(0, 0, physical_.width, physical_.height);
    clip_ = {0, 0, physical_.width - 1, physical_.height - 1};
    SetScissorFrom(clip_);
    scissorDirty_ = false;
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.BlendFunc(GL_ONE, GL_ZERO);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.Color(255, 255, 255, 255);
    gl.BindTexture(framebufferTexture_);
    const GLint filter = scaled_ ? GL_LINEAR : GL_NEAREST;
    gl.TexParameter(GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameter(GL_TEXTURE_MIN_FILTER, filter);
    const auto s = static_cast<float>(static_cast<double>(logical_.width) / framebufferSize_.width);
    const auto t =
        static_cast<float>(static_cast<double>(logical_.height) / framebufferSize_.height);
    const auto w = static_cast<float>(logical_.width);
    const auto h = static_cast<float>(logical_.height);
    gl.Begin(GL_QUADS);
    gl.TexCoord(0.0F, t);
    gl.Vertex(0.0F, 0.0F);
    gl.TexCoord(s, t);
    gl.Vertex(w, 0.0F);
    gl.TexCoord(s, 0.0F);
    gl.Vertex(w, h);
    gl.TexCoord(0.0F, 0.0F);
    gl.Vertex(0.0F, h);
    gl.End();
    gl.BindTexture(0);
  }
  const uint32_t shade = owningWindow_ != nullptr ? owningWindow_->ShadeColor() : 0;
  if ((shade >> 24) != 0) {
    gl.Enable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    // The framebuffer's quad left the pixel-centre shift behind.
    if (framebuffer_ != 0) gl.Translate(0.5F, 0.5F, 0.0F);
    ZRect all{0, 0, physical_.width - 1, physical_.height - 1};
    FillRectangle(all, shade, ZBlendModes::AlphaBlend);
  }
  gl.Flush();
  gl.SwapBuffers(state.display, surface_);
  gl.MakeCurrent(state.display, nullptr, nullptr);
}

void ZDrawerOpenGL::GetScreenShot(ZBitmap& bitmap) {
  Contain("ZDrawerOpenGL::GetScreenShot", [&] {
    bitmap.SetSize(physical_);
    if (physical_.width <= 0 || physical_.height <= 0 || !MakeCurrent(true)) return;
    ZOpenGLTexture::FlushPendingDeletions();
    ZGLApi& gl = ZGLApi::Get();
    if (framebuffer_ != 0) gl.BindFramebuffer(0);
    gl.ReadPixels(physical_.width, physical_.height, bitmap.Pixels());
    MakeCurrent(false);
    bitmap.SetAlpha(255);
    bitmap.FlipVertical();
  });
}

void ZDrawerOpenGL::ReleaseGlobalResources() {
  ZOpenGLState& state = ZOpenGLState::Get();
  while (!state.registry.empty()) ZOpenGLTexture::ReleaseFromOwner(state.registry.back());
  ZGLApi& gl = ZGLApi::Get();
  if (state.globalContext != nullptr) {
    if (gl.MakeCurrent(state.display, state.globalSurface, state.globalContext))
      ZOpenGLTexture::FlushPendingDeletions();
    gl.MakeCurrent(state.display, nullptr, nullptr);
    gl.DestroyContext(state.display, state.globalContext);
    state.globalContext = nullptr;
  }
  if (state.globalSurface != nullptr) {
    gl.DestroySurface(state.display, state.globalSurface);
    state.globalSurface = nullptr;
  }
  // The native connection may close with the window system that let go of these: the next
  // context gets its display and configuration anew, on the connection in force then.
  if (state.displayReady) gl.TerminateDisplay(state.display);
  state.display = nullptr;
  state.displayReady = false;
  state.config = nullptr;
  state.configChosen = false;
}
