#pragma once
// The installed OpenGL layer with a count of the objects made and not yet destroyed: contexts,
// surfaces, framebuffers and textures; and of the frames presented (buffer swaps). Installed
// for its lifetime over the layer before it.

#include <cstdint>
#include <string>

#include "draw/gl/ZGLApi.h"

class ZCountingGL final : public ZGLApi {
 public:
  ZCountingGL() : inner_(ZGLApi::Get()), previous_(ZGLApi::Install(this)) {}
  ~ZCountingGL() override { ZGLApi::Install(previous_); }

  int32_t contexts = 0;
  int32_t surfaces = 0;
  int32_t framebuffers = 0;
  int32_t textures = 0;
  int32_t swaps = 0;

  Handle GetDisplay(void* native) override { return inner_.GetDisplay(native); }
  bool InitializeDisplay(Handle d) override { return inner_.InitializeDisplay(d); }
  void TerminateDisplay(Handle d) override { inner_.TerminateDisplay(d); }
  Handle ChooseConfig(Handle d, bool w) override { return inner_.ChooseConfig(d, w); }
  Handle CreatePbufferSurface(Handle d, Handle c, int32_t w, int32_t h) override {
    return Counted(surfaces, inner_.CreatePbufferSurface(d, c, w, h));
  }
  Handle CreateWindowSurface(Handle d, Handle c, uint64_t w) override {
    return Counted(surfaces, inner_.CreateWindowSurface(d, c, w));
  }
  Handle CreateContext(Handle d, Handle c, Handle s) override {
    return Counted(contexts, inner_.CreateContext(d, c, s));
  }
  bool MakeCurrent(Handle d, Handle s, Handle c) override { return inner_.MakeCurrent(d, s, c); }
  bool SwapBuffers(Handle d, Handle s) override {
    ++swaps;
    return inner_.SwapBuffers(d, s);
  }
  void SwapInterval(Handle d, int32_t i) override { inner_.SwapInterval(d, i); }
  void DestroySurface(Handle d, Handle s) override {
    --surfaces;
    inner_.DestroySurface(d, s);
  }
  void DestroyContext(Handle d, Handle c) override {
    --contexts;
    inner_.DestroyContext(d, c);
  }
  std::string LastSystemError() override { return inner_.LastSystemError(); }
  bool LastErrorWasSharing() override { return inner_.LastErrorWasSharing(); }
  GLuint GenTexture() override {
    ++textures;
    return inner_.GenTexture();
  }
  void DeleteTextures(GLsizei n, const GLuint* names) override {
    textures -= n;
    inner_.DeleteTextures(n, names);
  }
  void BindTexture(GLuint n) override { inner_.BindTexture(n); }
  void TexImage2D(GLint i, GLsizei w, GLsizei h, GLenum f, GLenum t, const void* p) override {
    inner_.TexImage2D(i, w, h, f, t, p);
  }
  void TexParameter(GLenum n, GLint v) override { inner_.TexParameter(n, v); }
  GLenum GetError() override { return inner_.GetError(); }
  GLint GetInteger(GLenum n) override { return inner_.GetInteger(n); }
  bool HasExtension(const char* n) override { return inner_.HasExtension(n); }
  void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override { inner_.Scissor(x, y, w, h); }
  void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override { inner_.Viewport(x, y, w, h); }
  void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
    inner_.ClearColor(r, g, b, a);
  }
  void Clear(GLbitfield m) override { inner_.Clear(m); }
  void MatrixMode(GLenum m) override { inner_.MatrixMode(m); }
  void LoadIdentity() override { inner_.LoadIdentity(); }
  void Ortho(double l, double r, double b, double t, double n, double f) override {
    inner_.Ortho(l, r, b, t, n, f);
  }
  void Translate(GLfloat x, GLfloat y, GLfloat z) override { inner_.Translate(x, y, z); }
  void Enable(GLenum c) override { inner_.Enable(c); }
  void Disable(GLenum c) override { inner_.Disable(c); }
  void Hint(GLenum t, GLenum m) override { inner_.Hint(t, m); }
  void TexEnvMode(GLfloat m) override { inner_.TexEnvMode(m); }
  void ClientState(GLenum a, bool e) override { inner_.ClientState(a, e); }
  void BlendFunc(GLenum s, GLenum d) override { inner_.BlendFunc(s, d); }
  void AlphaFunc(GLenum f, GLfloat ref) override { inner_.AlphaFunc(f, ref); }
  void Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { inner_.Color(r, g, b, a); }
  void Begin(GLenum p) override { inner_.Begin(p); }
  void End() override { inner_.End(); }
  void TexCoord(GLfloat s, GLfloat t) override { inner_.TexCoord(s, t); }
  void Vertex(GLfloat x, GLfloat y) override { inner_.Vertex(x, y); }
  void LineWidth(GLfloat w) override { inner_.LineWidth(w); }
  void VertexPointer(const GLfloat* v, GLsizei stride) override { inner_.VertexPointer(v, stride); }
  void ColorPointer(const uint32_t* c) override { inner_.ColorPointer(c); }
  void DrawArrays(GLenum p, GLint first, GLsizei n) override { inner_.DrawArrays(p, first, n); }
  void Flush() override { inner_.Flush(); }
  void ReadPixels(GLsizei w, GLsizei h, void* p) override { inner_.ReadPixels(w, h, p); }
  GLuint GenFramebuffer() override {
    ++framebuffers;
    return inner_.GenFramebuffer();
  }
  void DeleteFramebuffer(GLuint n) override {
    --framebuffers;
    inner_.DeleteFramebuffer(n);
  }
  void BindFramebuffer(GLuint n) override { inner_.BindFramebuffer(n); }
  void AttachColorTexture(GLuint t) override { inner_.AttachColorTexture(t); }
  bool FramebufferComplete() override { return inner_.FramebufferComplete(); }
  void BlendEquation(GLenum e) override { inner_.BlendEquation(e); }
  GLuint CreateProgram(const char* fragment) override { return inner_.CreateProgram(fragment); }
  void DeleteProgram(GLuint p) override { inner_.DeleteProgram(p); }
  void UseProgram(GLuint p) override { inner_.UseProgram(p); }
  GLint UniformLocation(GLuint p, const char* name) override {
    return inner_.UniformLocation(p, name);
  }
  void Uniform(GLint location, GLint value) override { inner_.Uniform(location, value); }
  void ActiveTexture(GLenum unit) override { inner_.ActiveTexture(unit); }
  void CopyTexSubImage2D(GLint x, GLint y, GLsizei w, GLsizei h) override {
    inner_.CopyTexSubImage2D(x, y, w, h);
  }

 private:
  static Handle Counted(int32_t& count, Handle made) {
    if (made != nullptr) ++count;
    return made;
  }

  ZGLApi& inner_;
  ZGLApi* previous_;
};
