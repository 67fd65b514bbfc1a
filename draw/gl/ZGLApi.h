#pragma once
// ZGLApi: the thin layer through which the OpenGL drawer reaches OpenGL and EGL. Every call the
// drawer and its textures make goes through the installed instance, so a recording fake can stand
// in for the GPU in tests. The process's own instance (ZGLApiEpoxy) resolves the functions through
// libepoxy. The EGL objects are handed around as opaque pointers; null means none.
//
// Threads: [main thread] the GUI thread only.

#include <cstdint>
#include <string>

#include <epoxy/gl.h>

class ZGLApi {
 public:
  using Handle = void*;

  virtual ~ZGLApi() = default;

  // --- EGL ---
  // The display of the native display connection (an X11 Display*), or of no window system when
  // it is null; null on failure.
  virtual Handle GetDisplay(void* nativeDisplay) = 0;
  // Initialises the display and binds the desktop OpenGL API.
  virtual bool InitializeDisplay(Handle display) = 0;
  // Lets go of what the display holds of its native connection. EGL keeps one display per
  // connection address for the process: a connection opened later at the same address would
  // otherwise find the display still initialised on the closed one.
  virtual void TerminateDisplay(Handle display) = 0;
  // The first configuration with 24 colour bits, no alpha, 16 depth bits and OpenGL rendering,
  // drawable to windows too when withWindows is set; null when there is none.
  virtual Handle ChooseConfig(Handle display, bool withWindows) = 0;
  virtual Handle CreatePbufferSurface(Handle display, Handle config, int32_t width,
                                      int32_t height) = 0;
  virtual Handle CreateWindowSurface(Handle display, Handle config, uint64_t window) = 0;
  // A compatibility-profile context whose objects are shared with share (may be null).
  virtual Handle CreateContext(Handle display, Handle config, Handle share) = 0;
  // All null (display aside) makes no context current.
  virtual bool MakeCurrent(Handle display, Handle surface, Handle context) = 0;
  virtual bool SwapBuffers(Handle display, Handle surface) = 0;
  virtual void SwapInterval(Handle display, int32_t interval) = 0;
  virtual void DestroySurface(Handle display, Handle surface) = 0;
  virtual void DestroyContext(Handle display, Handle context) = 0;
  // The description of the last EGL error, e.g. "EGL_BAD_MATCH".
  virtual std::string LastSystemError() = 0;
  // True when the last failure was a context that cannot share with the one asked for.
  virtual bool LastErrorWasSharing() = 0;

  // --- OpenGL 1.x and the framebuffer extension ---
  virtual GLuint GenTexture() = 0;
  virtual void DeleteTextures(GLsizei count, const GLuint* names) = 0;
  virtual void BindTexture(GLuint name) = 0;
  virtual void TexImage2D(GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                          GLenum type, const void* pixels) = 0;
  virtual void TexParameter(GLenum name, GLint value) = 0;
  virtual GLenum GetError() = 0;
  virtual GLint GetInteger(GLenum name) = 0;
  virtual bool HasExtension(const char* name) = 0;
  virtual void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  virtual void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  virtual void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = 0;
  virtual void Clear(GLbitfield mask) = 0;
  virtual void MatrixMode(GLenum mode) = 0;
  virtual void LoadIdentity() = 0;
  virtual void Ortho(double left, double right, double bottom, double top, double zNear,
                     double zFar) = 0;
  virtual void Translate(GLfloat x, GLfloat y, GLfloat z) = 0;
  virtual void Enable(GLenum cap) = 0;
  virtual void Disable(GLenum cap) = 0;
  virtual void Hint(GLenum target, GLenum mode) = 0;
  virtual void TexEnvMode(GLfloat mode) = 0;
  virtual void ClientState(GLenum array, bool enable) = 0;
  virtual void BlendFunc(GLenum source, GLenum destination) = 0;
  // The test of GL_ALPHA_TEST: fragments whose alpha fails func against ref are dropped.
  virtual void AlphaFunc(GLenum func, GLfloat ref) = 0;
  virtual void Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;
  virtual void Begin(GLenum primitive) = 0;
  virtual void End() = 0;
  virtual void TexCoord(GLfloat s, GLfloat t) = 0;
  virtual void Vertex(GLfloat x, GLfloat y) = 0;
  virtual void LineWidth(GLfloat width) = 0;
  // The arrays of DrawArrays: float (x, y) pairs stride bytes apart (0: packed), and one colour
  // per vertex as the bytes red, green, blue, alpha. Both are read at DrawArrays only.
  virtual void VertexPointer(const GLfloat* vertices, GLsizei stride) = 0;
  virtual void ColorPointer(const uint32_t* colors) = 0;
  virtual void DrawArrays(GLenum primitive, GLint first, GLsizei count) = 0;
  virtual void Flush() = 0;
  virtual void ReadPixels(GLsizei width, GLsizei height, void* pixels) = 0;
  virtual GLuint GenFramebuffer() = 0;
  virtual void DeleteFramebuffer(GLuint name) = 0;
  virtual void BindFramebuffer(GLuint name) = 0;
  // Attaches the texture as the colour buffer of the bound draw framebuffer and draws into it.
  virtual void AttachColorTexture(GLuint texture) = 0;
  virtual bool FramebufferComplete() = 0;

  // --- Blending beyond the factors: the equation, programs and the target's copy ---
  virtual void BlendEquation(GLenum equation) = 0;
  // A program of the fragment shader source (the vertices processed by the fixed pipeline),
  // compiled and linked; 0 when either step fails.
  virtual GLuint CreateProgram(const char* fragmentSource) = 0;
  virtual void DeleteProgram(GLuint program) = 0;
  // 0 draws with the fixed pipeline.
  virtual void UseProgram(GLuint program) = 0;
  // The location of the program's uniform of that name; -1 when it has none.
  virtual GLint UniformLocation(GLuint program, const char* name) = 0;
  // Sets an integer or sampler uniform of the program in use; location -1 is ignored.
  virtual void Uniform(GLint location, GLint value) = 0;
  // Selects the texture unit (GL_TEXTURE0 + n) that BindTexture and the copy below act on.
  virtual void ActiveTexture(GLenum unit) = 0;
  // Copies the pixels of the read framebuffer in the box (rows from the bottom) into the same
  // place of the bound texture.
  virtual void CopyTexSubImage2D(GLint x, GLint y, GLsizei width, GLsizei height) = 0;

  // The installed layer (the epoxy one unless a test installed another).
  static ZGLApi& Get() noexcept;
  // Installs api (not owned) for the process; null puts the epoxy layer back. Returns the one
  // that was installed before.
  static ZGLApi* Install(ZGLApi* api) noexcept;
};
