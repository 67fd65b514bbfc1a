// The process's OpenGL and EGL layer: every function resolved through libepoxy, which loads the
// system's libEGL and libGL on first use. libepoxy itself is loaded with the first display the
// drawer asks for, not with the library: a process that never opens an OpenGL editor (a host's
// plug-in scan, instances without an editor) maps none of them.

#include <atomic>

// Window handles as plain integers, without Xlib's headers.
#define EGL_NO_X11
#include <epoxy/egl.h>

#include "draw/gl/ZGLApi.h"
#include "platform/SharedLibrary_linux.h"

namespace {

// The functions of libepoxy the layer calls. libepoxy exports a pointer variable for each GL and
// EGL function (epoxy_glClear for glClear), which it points at the driver's function on first
// use; epoxy_has_egl and epoxy_has_gl_extension are plain functions.
#define ZGL_EPOXY_POINTERS(X)                                                                   \
  X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglCreatePbufferSurface)                \
  X(eglCreateWindowSurface) X(eglDestroyContext) X(eglDestroySurface) X(eglGetError)             \
  X(eglGetPlatformDisplayEXT) X(eglInitialize) X(eglMakeCurrent) X(eglSurfaceAttrib)             \
  X(eglSwapBuffers) X(eglSwapInterval) X(eglTerminate) X(glActiveTexture) X(glAlphaFunc)         \
  X(glAttachShader) X(glBegin) X(glBindFramebuffer) X(glBindTexture) X(glBlendEquation)          \
  X(glBlendFunc) X(glCheckFramebufferStatus) X(glClear) X(glClearColor) X(glColor4ub)            \
  X(glColorPointer) X(glCompileShader) X(glCopyTexSubImage2D) X(glCreateProgram)                 \
  X(glCreateShader) X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteShader)                 \
  X(glDeleteTextures) X(glDisable) X(glDisableClientState) X(glDrawArrays) X(glDrawBuffers)      \
  X(glEnable) X(glEnableClientState) X(glEnd) X(glFlush) X(glFramebufferTexture2D)               \
  X(glGenFramebuffers) X(glGenTextures) X(glGetError) X(glGetIntegerv) X(glGetProgramiv)         \
  X(glGetShaderiv) X(glGetUniformLocation) X(glHint) X(glLineWidth) X(glLinkProgram)             \
  X(glLoadIdentity) X(glMatrixMode) X(glOrtho) X(glPixelStorei) X(glReadPixels) X(glScissor)     \
  X(glShaderSource) X(glTexCoord2f) X(glTexEnvf) X(glTexImage2D) X(glTexParameteri)              \
  X(glTranslatef) X(glUniform1i) X(glUseProgram) X(glVertex2f) X(glVertexPointer) X(glViewport)
#define ZGL_EPOXY_FUNCTIONS(X) X(has_egl) X(has_gl_extension)

// Calls through one of libepoxy's pointer variables (Bind takes the variable's address), or
// straight to one of its functions (Bind takes the function's).
template <typename Pointer, bool kThroughVariable>
class EpoxyEntry;
template <typename R, typename... Args, bool kThroughVariable>
class EpoxyEntry<R (*)(Args...), kThroughVariable> {
 public:
  R operator()(Args... args) const {
    if constexpr (kThroughVariable)
      return (*static_cast<R (*const*)(Args...)>(address_))(args...);
    else
      return reinterpret_cast<R (*)(Args...)>(address_)(args...);
  }
  bool Bind(void* address) {
    address_ = address;
    return address_ != nullptr;
  }

 private:
  void* address_ = nullptr;
};

// libepoxy's functions, under the names its header gives the functions' macros, so that the
// layer below calls glClear and the like as written.
struct EpoxyFunctions {
#define ZGL_EPOXY_POINTER_MEMBER(name) EpoxyEntry<decltype(::epoxy_##name), true> epoxy_##name;
#define ZGL_EPOXY_FUNCTION_MEMBER(name) EpoxyEntry<decltype(&::epoxy_##name), false> epoxy_##name;
  ZGL_EPOXY_POINTERS(ZGL_EPOXY_POINTER_MEMBER)
  ZGL_EPOXY_FUNCTIONS(ZGL_EPOXY_FUNCTION_MEMBER)
#undef ZGL_EPOXY_POINTER_MEMBER
#undef ZGL_EPOXY_FUNCTION_MEMBER
};

// libepoxy, loaded for the rest of the process: it keeps the drivers it opened, and objects
// freed at exit after this layer still call through it. Null when it or a function is missing.
const EpoxyFunctions* LoadEpoxy() {
  return platform::LoadedFunctions<EpoxyFunctions>(
      "libepoxy.so.0", [](const platform::SharedLibrary& library, EpoxyFunctions& f) {
        bool all = true;
#define ZGL_EPOXY_BIND(name) all = f.epoxy_##name.Bind(library.Symbol("epoxy_" #name)) && all;
        ZGL_EPOXY_POINTERS(ZGL_EPOXY_BIND)
        ZGL_EPOXY_FUNCTIONS(ZGL_EPOXY_BIND)
#undef ZGL_EPOXY_BIND
        return all;
      });
}

const char* EglErrorName(EGLint error) {
  switch (error) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    default: return "unknown EGL error";
  }
}

class ZGLApiEpoxy final : public ZGLApi, private EpoxyFunctions {
 public:
  Handle GetDisplay(void* nativeDisplay) override {
    // Takes the process's libepoxy functions, the same on every call.
    const EpoxyFunctions* loaded = LoadEpoxy();
    if (loaded != nullptr) static_cast<EpoxyFunctions&>(*this) = *loaded;
    if (loaded == nullptr || !epoxy_has_egl()) {
      lastError_ = EGL_NOT_INITIALIZED;
      return nullptr;
    }
    const EGLenum platform =
        nativeDisplay != nullptr ? EGL_PLATFORM_X11_KHR : EGL_PLATFORM_SURFACELESS_MESA;
    EGLDisplay display = eglGetPlatformDisplayEXT(platform, nativeDisplay, nullptr);
    return Note(display != EGL_NO_DISPLAY, display);
  }
  bool InitializeDisplay(Handle display) override {
    EGLint major = 0;
    EGLint minor = 0;
    return Note(eglInitialize(display, &major, &minor) == EGL_TRUE &&
                    eglBindAPI(EGL_OPENGL_API) == EGL_TRUE,
                true);
  }
  void TerminateDisplay(Handle display) override {
    // EGL unloads its driver with the last display it lets go of, and with it what the driver
    // keeps for the process; a display of no window system stays initialised instead, which has
    // no connection that could close under it.
    if (keeper_ == EGL_NO_DISPLAY) {
      keeper_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
      EGLint major = 0;
      EGLint minor = 0;
      if (keeper_ != EGL_NO_DISPLAY) eglInitialize(keeper_, &major, &minor);
    }
    if (display != keeper_) eglTerminate(display);
  }
  Handle ChooseConfig(Handle display, bool withWindows) override {
    const EGLint surfaces = EGL_PBUFFER_BIT | (withWindows ? EGL_WINDOW_BIT : 0);
    const EGLint attributes[] = {EGL_RED_SIZE,     8,  EGL_GREEN_SIZE,   8,
                                 EGL_BLUE_SIZE,    8,  EGL_ALPHA_SIZE,   0,
                                 EGL_DEPTH_SIZE,   16, EGL_SURFACE_TYPE, surfaces,
                                 EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    const bool found = eglChooseConfig(display, attributes, &config, 1, &count) == EGL_TRUE &&
                       count > 0;
    return Note(found, found ? config : nullptr);
  }
  Handle CreatePbufferSurface(Handle display, Handle config, int32_t width,
                              int32_t height) override {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, attributes);
    return Note(surface != EGL_NO_SURFACE, surface);
  }
  Handle CreateWindowSurface(Handle display, Handle config, uint64_t window) override {
    EGLSurface surface = eglCreateWindowSurface(display, config,
                                                static_cast<EGLNativeWindowType>(window), nullptr);
    if (surface != EGL_NO_SURFACE)  // keeps the frame for the read-back after the swap
      eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    return Note(surface != EGL_NO_SURFACE, surface);
  }
  Handle CreateContext(Handle display, Handle config, Handle share) override {
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config,
                                          share != nullptr ? share : EGL_NO_CONTEXT, attributes);
    return Note(context != EGL_NO_CONTEXT, context);
  }
  bool MakeCurrent(Handle display, Handle surface, Handle context) override {
    return Note(eglMakeCurrent(display, surface, surface,
                               context != nullptr ? context : EGL_NO_CONTEXT) == EGL_TRUE,
                true);
  }
  bool SwapBuffers(Handle display, Handle surface) override {
    return Note(eglSwapBuffers(display, surface) == EGL_TRUE, true);
  }
  void SwapInterval(Handle display, int32_t interval) override {
    eglSwapInterval(display, interval);
  }
  void DestroySurface(Handle display, Handle surface) override {
    eglDestroySurface(display, surface);
  }
  void DestroyContext(Handle display, Handle context) override {
    eglDestroyContext(display, context);
  }
  std::string LastSystemError() override { return EglErrorName(lastError_); }
  bool LastErrorWasSharing() override {
    return lastError_ == EGL_BAD_MATCH || lastError_ == EGL_BAD_CONTEXT;
  }

  GLuint GenTexture() override {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
  }
  void DeleteTextures(GLsizei count, const GLuint* names) override {
    glDeleteTextures(count, names);
  }
  void BindTexture(GLuint name) override { glBindTexture(GL_TEXTURE_2D, name); }
  void TexImage2D(GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  const void* pixels) override {
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, pixels);
  }
  void TexParameter(GLenum name, GLint value) override {
    glTexParameteri(GL_TEXTURE_2D, name, value);
  }
  GLenum GetError() override { return glGetError(); }
  GLint GetInteger(GLenum name) override {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
  }
  bool HasExtension(const char* name) override { return epoxy_has_gl_extension(name); }
  void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) override {
    glScissor(x, y, width, height);
  }
  void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) override {
    glViewport(x, y, width, height);
  }
  void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
    glClearColor(r, g, b, a);
  }
  void Clear(GLbitfield mask) override { glClear(mask); }
  void MatrixMode(GLenum mode) override { glMatrixMode(mode); }
  void LoadIdentity() override { glLoadIdentity(); }
  void Ortho(double left, double right, double bottom, double top, double zNear,
             double zFar) override {
    glOrtho(left, right, bottom, top, zNear, zFar);
  }
  void Translate(GLfloat x, GLfloat y, GLfloat z) override { glTranslatef(x, y, z); }
  void Enable(GLenum cap) override { glEnable(cap); }
  void Disable(GLenum cap) override { glDisable(cap); }
  void Hint(GLenum target, GLenum mode) override { glHint(target, mode); }
  void TexEnvMode(GLfloat mode) override {
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  }
  void ClientState(GLenum array, bool enable) override {
    if (enable)
      glEnableClientState(array);
    else
      glDisableClientState(array);
  }
  void BlendFunc(GLenum source, GLenum destination) override {
    glBlendFunc(source, destination);
  }
  void AlphaFunc(GLenum func, GLfloat ref) override { glAlphaFunc(func, ref); }
  void Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { glColor4ub(r, g, b, a); }
  void Begin(GLenum primitive) override { glBegin(primitive); }
  void End() override { glEnd(); }
  void TexCoord(GLfloat s, GLfloat t) override { glTexCoord2f(s, t); }
  void Vertex(GLfloat x, GLfloat y) override { glVertex2f(x, y); }
  void LineWidth(GLfloat width) override { glLineWidth(width); }
  void VertexPointer(const GLfloat* vertices, GLsizei stride) override {
    glVertexPointer(2, GL_FLOAT, stride, vertices);
  }
  void ColorPointer(const uint32_t* colors) override {
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
  }
  void DrawArrays(GLenum primitive, GLint first, GLsizei count) override {
    glDrawArrays(primitive, first, count);
  }
  void Flush() override { glFlush(); }
  void ReadPixels(GLsizei width, GLsizei height, void* pixels) override {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  }
  GLuint GenFramebuffer() override {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return name;
  }
  void DeleteFramebuffer(GLuint name) override { glDeleteFramebuffers(1, &name); }
  void BindFramebuffer(GLuint name) override { glBindFramebuffer(GL_FRAMEBUFFER, name); }
  void AttachColorTexture(GLuint texture) override {
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &buffer);
  }
  bool FramebufferComplete() override {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  void BlendEquation(GLenum equation) override { glBlendEquation(equation); }
  GLuint CreateProgram(const char* fragmentSource) override {
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    if (shader == 0) return 0;
    glShaderSource(shader, 1, &fragmentSource, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    GLuint program = compiled == GL_TRUE ? glCreateProgram() : 0;
    if (program != 0) {
      glAttachShader(program, shader);
      glLinkProgram(program);
      GLint linked = GL_FALSE;
      glGetProgramiv(program, GL_LINK_STATUS, &linked);
      if (linked != GL_TRUE) {
        glDeleteProgram(program);
        program = 0;
      }
    }
    // Attached, the shader lives as long as the program.
    glDeleteShader(shader);
    return program;
  }
  void DeleteProgram(GLuint program) override { glDeleteProgram(program); }
  void UseProgram(GLuint program) override { glUseProgram(program); }
  GLint UniformLocation(GLuint program, const char* name) override {
    return glGetUniformLocation(program, name);
  }
  void Uniform(GLint location, GLint value) override { glUniform1i(location, value); }
  void ActiveTexture(GLenum unit) override { glActiveTexture(unit); }
  void CopyTexSubImage2D(GLint x, GLint y, GLsizei width, GLsizei height) override {
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, width, height);
  }

 private:
  template <class T>
  T Note(bool ok, T result) {
    lastError_ = ok ? EGL_SUCCESS : eglGetError();
    return ok ? result : T{};
  }

  EGLint lastError_ = EGL_SUCCESS;
  EGLDisplay keeper_ = EGL_NO_DISPLAY;
};

ZGLApiEpoxy& EpoxyLayer() {
  static ZGLApiEpoxy layer;
  return layer;
}

std::atomic<ZGLApi*>& InstalledGLApi() {
  static std::atomic<ZGLApi*> installed{nullptr};
  return installed;
}

}  // namespace

ZGLApi& ZGLApi::Get() noexcept {
  ZGLApi* api = InstalledGLApi().load(std::memory_order_acquire);
  return api != nullptr ? *api : EpoxyLayer();
}

ZGLApi* ZGLApi::Install(ZGLApi* api) noexcept {
  return InstalledGLApi().exchange(api, std::memory_order_acq_rel);
}
