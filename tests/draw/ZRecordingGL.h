#pragma once
// An OpenGL and EGL layer without a GPU: it records every call as a line of text, hands out
// texture and framebuffer names in order, keeps the last image uploaded to each texture, and
// fails the calls a test asks it to. Installed for its lifetime.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "draw/gl/ZGLApi.h"

class ZRecordingGL final : public ZGLApi {
 public:
  struct Upload {
    GLint internalFormat = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;  // empty for no data
  };

  ZRecordingGL() : previous_(ZGLApi::Install(this)) {}
  ~ZRecordingGL() override { ZGLApi::Install(previous_); }

  std::vector<std::string> calls;
  // The EGL step to fail: "display", "config", "pbuffer", "window", "context" (the global one),
  // "share" (a window's, as a sharing error), "windowcontext" (a window's, another error),
  // "current" (the first MakeCurrent that makes a context current).
  std::string failStep;
  // Errors GetError reports, first first; then GL_NO_ERROR.
  std::vector<GLenum> errors;
  // The next uploads that fail with GL_OUT_OF_MEMORY.
  int32_t failUploads = 0;
  // Uploads of exact size (not a power of two) set this error.
  bool rejectExactSize = false;
  bool framebufferComplete = true;
  // The driver refuses to build programs.
  bool failProgram = false;
  GLint maxTextureSize = 16384;
  std::map<GLuint, Upload> uploads;
  std::vector<GLuint> deleted;
  int32_t contextsMade = 0;
  int32_t configsChosen = 0;
  int32_t liveContexts = 0;
  // Every DrawArrays call: its primitive, x, y pairs and (colour array on) colours.
  struct Drawn {
    GLenum primitive = 0;
    std::vector<float> xy;
    std::vector<uint32_t> colors;
  };
  std::vector<Drawn> drawn;
  // Every array VertexPointer was given, in order.
  std::vector<const GLfloat*> vertexPointers;

  // The calls whose line starts with prefix.
  int32_t Count(const std::string& prefix) const {
    int32_t n = 0;
    for (const std::string& c : calls)
      if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
  }
  // The lines from the first one that starts with prefix; empty when none does.
  std::vector<std::string> From(const std::string& prefix) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].compare(0, prefix.size(), prefix) == 0)
        return {calls.begin() + static_cast<std::ptrdiff_t>(i), calls.end()};
    return {};
  }

  Handle GetDisplay(void*) override { return Step("display", "GetDisplay"); }
  bool InitializeDisplay(Handle) override { return true; }
  void TerminateDisplay(Handle) override { calls.push_back("TerminateDisplay"); }
  Handle ChooseConfig(Handle, bool) override {
    ++configsChosen;
    return Step("config", "ChooseConfig");
  }
  Handle CreatePbufferSurface(Handle, Handle, int32_t w, int32_t h) override {
    return Step("pbuffer", "CreatePbufferSurface " + std::to_string(w) + "x" + std::to_string(h));
  }
  Handle CreateWindowSurface(Handle, Handle, uint64_t window) override {
    return Step("window", "CreateWindowSurface " + std::to_string(window));
  }
  Handle CreateContext(Handle, Handle, Handle share) override {
    const bool sharing = share != nullptr;
    const bool failShared = failStep == "share" || failStep == "windowcontext";
    Handle made = Step(sharing ? (failShared ? failStep.c_str() : "shared") : "context",
                       sharing ? "CreateContext shared" : "CreateContext");
    lastSharing_ = made == nullptr && failStep == "share";
    if (made != nullptr) {
      ++contextsMade;
      ++liveContexts;
    }
    return made;
  }
  bool MakeCurrent(Handle, Handle surface, Handle context) override {
    if (context != nullptr && failStep == "current") {
      failStep.clear();
      return false;
    }
    calls.push_back(context != nullptr ? "MakeCurrent" : "MakeCurrent none");
    (void)surface;
    return true;
  }
  bool SwapBuffers(Handle, Handle) override { return Log("SwapBuffers"); }
  void SwapInterval(Handle, int32_t interval) override {
    Log("SwapInterval " + std::to_string(interval));
  }
  void DestroySurface(Handle, Handle) override { Log("DestroySurface"); }
  void DestroyContext(Handle, Handle) override {
    --liveContexts;
    Log("DestroyContext");
  }
  std::string LastSystemError() override { return "EGL_BAD_ALLOC"; }
  bool LastErrorWasSharing() override { return lastSharing_; }

  GLuint GenTexture() override {
    Log("GenTexture " + std::to_string(nextTexture_));
    return nextTexture_++;
  }
  void DeleteTextures(GLsizei count, const GLuint* names) override {
    std::string line = "DeleteTextures";
    for (GLsizei i = 0; i < count; ++i) {
      line += " " + std::to_string(names[i]);
      deleted.push_back(names[i]);
    }
    Log(line);
  }
  void BindTexture(GLuint name) override {
    bound_ = name;
    Log("BindTexture " + std::to_string(name));
  }
  void TexImage2D(GLint internalFormat, GLsizei width, GLsizei height, GLenum, GLenum,
                  const void* pixels) override {
    Log("TexImage2D " + std::to_string(bound_) + " " + std::to_string(width) + "x" +
        std::to_string(height));
    if (failUploads > 0) {
      --failUploads;
      errors.push_back(GL_OUT_OF_MEMORY);
      return;
    }
    if (rejectExactSize && ((width & (width - 1)) != 0 || (height & (height - 1)) != 0)) {
      errors.push_back(GL_INVALID_VALUE);
      return;
    }
    Upload& u = uploads[bound_];
    u.internalFormat = internalFormat;
    u.width = width;
    u.height = height;
    const size_t bytes =
        static_cast<size_t>(width) * height * (internalFormat == GL_ALPHA ? 1 : 4);
    const auto* p = static_cast<const uint8_t*>(pixels);
    u.bytes.assign(p, p == nullptr ? p : p + bytes);
  }
  void TexParameter(GLenum name, GLint value) override {
    Log("TexParameter " + std::to_string(name) + " " + std::to_string(value));
  }
  GLenum GetError() override {
    if (errors.empty()) return GL_NO_ERROR;
    const GLenum e = errors.front();
    errors.erase(errors.begin());
    return e;
  }
  GLint GetInteger(GLenum name) override {
    return name == GL_MAX_TEXTURE_SIZE ? maxTextureSize : 0;
  }
  bool HasExtension(const char*) override { return true; }
  void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override {
    Log("Scissor " + Four(x, y, w, h));
  }
  void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override {
    Log("Viewport " + Four(x, y, w, h));
  }
  void ClearColor(GLfloat, GLfloat, GLfloat, GLfloat) override { Log("SetClearColor"); }
  void Clear(GLbitfield) override { Log("Clear"); }
  void MatrixMode(GLenum) override { Log("MatrixMode"); }
  void LoadIdentity() override { Log("LoadIdentity"); }
  void Ortho(double l, double r, double b, double t, double, double) override {
    Log("Ortho " + Four(static_cast<int32_t>(l), static_cast<int32_t>(r),
                        static_cast<int32_t>(b), static_cast<int32_t>(t)));
  }
  void Translate(GLfloat, GLfloat, GLfloat) override { Log("Translate"); }
  void Enable(GLenum cap) override { Log("Enable " + std::to_string(cap)); }
  void Disable(GLenum cap) override { Log("Disable " + std::to_string(cap)); }
  void Hint(GLenum, GLenum) override { Log("Hint"); }
  void TexEnvMode(GLfloat) override { Log("TexEnvMode"); }
  void ClientState(GLenum array, bool enable) override {
    if (array == GL_COLOR_ARRAY) colorArray_ = enable;
    Log(std::string("ClientState ") + (array == GL_COLOR_ARRAY ? "color " : "vertex ") +
        (enable ? "on" : "off"));
  }
  void BlendFunc(GLenum s, GLenum d) override {
    Log("BlendFunc " + std::to_string(s) + " " + std::to_string(d));
  }
  void AlphaFunc(GLenum func, GLfloat ref) override {
    Log("AlphaFunc " + std::to_string(func) + " " + std::to_string(ref));
  }
  void Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override {
    Log("Color " + Four(r, g, b, a));
  }
  void Begin(GLenum primitive) override { Log("Begin " + std::to_string(primitive)); }
  void End() override { Log("End"); }
  void TexCoord(GLfloat s, GLfloat t) override {
    Log("TexCoord " + std::to_string(s) + " " + std::to_string(t));
  }
  void Vertex(GLfloat x, GLfloat y) override {
    Log("Vertex " + std::to_string(x) + " " + std::to_string(y));
  }
  void LineWidth(GLfloat w) override { Log("LineWidth " + std::to_string(w)); }
  void VertexPointer(const GLfloat* v, GLsizei stride) override {
    vertexPointers.push_back(v);
    vertexArray_ = v;
    vertexStride_ = stride == 0 ? 2 : stride / static_cast<GLsizei>(sizeof(GLfloat));
  }
  void ColorPointer(const uint32_t* c) override { colorPointer_ = c; }
  // Logged with the vertices (and colours, while the colour array is on) read at the call.
  void DrawArrays(GLenum primitive, GLint first, GLsizei count) override {
    Log("DrawArrays " + std::to_string(primitive) + " " + std::to_string(count));
    std::vector<float> v;
    std::vector<uint32_t> c;
    for (GLsizei i = first; i < first + count; ++i) {
      v.push_back(vertexArray_[i * vertexStride_]);
      v.push_back(vertexArray_[i * vertexStride_ + 1]);
      if (colorArray_) c.push_back(colorPointer_[i]);
    }
    drawn.push_back({primitive, std::move(v), std::move(c)});
  }
  void Flush() override { Log("Flush"); }
  void ReadPixels(GLsizei w, GLsizei h, void*) override { Log("ReadPixels " + Four(0, 0, w, h)); }
  GLuint GenFramebuffer() override {
    Log("GenFramebuffer " + std::to_string(nextFramebuffer_));
    return nextFramebuffer_++;
  }
  void DeleteFramebuffer(GLuint name) override {
    Log("DeleteFramebuffer " + std::to_string(name));
  }
  void BindFramebuffer(GLuint name) override { Log("BindFramebuffer " + std::to_string(name)); }
  void AttachColorTexture(GLuint texture) override {
    Log("AttachColorTexture " + std::to_string(texture));
  }
  bool FramebufferComplete() override { return framebufferComplete; }
  void BlendEquation(GLenum equation) override {
    Log("BlendEquation " + std::to_string(equation));
  }
  GLuint CreateProgram(const char*) override {
    Log("CreateProgram");
    return failProgram ? 0 : nextProgram_++;
  }
  void DeleteProgram(GLuint program) override {
    Log("DeleteProgram " + std::to_string(program));
  }
  void UseProgram(GLuint program) override { Log("UseProgram " + std::to_string(program)); }
  // Locations numbered in the order asked for.
  GLint UniformLocation(GLuint, const char* name) override {
    const auto [at, added] = uniforms_.try_emplace(name, static_cast<GLint>(uniforms_.size()));
    return at->second;
  }
  void Uniform(GLint location, GLint value) override {
    for (const auto& [name, at] : uniforms_)
      if (at == location) Log("Uniform " + name + " " + std::to_string(value));
  }
  void ActiveTexture(GLenum unit) override {
    Log("ActiveTexture " + std::to_string(unit - GL_TEXTURE0));
  }
  void CopyTexSubImage2D(GLint x, GLint y, GLsizei w, GLsizei h) override {
    Log("CopyTexSubImage2D " + std::to_string(bound_) + " " + Four(x, y, w, h));
  }

 private:
  bool Log(const std::string& line) {
    calls.push_back(line);
    return true;
  }
  Handle Step(const char* step, const std::string& line) {
    Log(line);
    lastSharing_ = false;
    if (failStep == step) return nullptr;
    return &handles_[(nextHandle_++) % 64];
  }
  static std::string Four(int32_t a, int32_t b, int32_t c, int32_t d) {
    return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
           std::to_string(d);
  }

  ZGLApi* previous_;
  GLuint nextTexture_ = 1;
  GLuint nextFramebuffer_ = 1;
  GLuint nextProgram_ = 1;
  std::map<std::string, GLint> uniforms_;
  GLuint bound_ = 0;
  const GLfloat* vertexArray_ = nullptr;
  GLsizei vertexStride_ = 2;
  const uint32_t* colorPointer_ = nullptr;
  bool colorArray_ = false;
  bool lastSharing_ = false;
  int32_t nextHandle_ = 0;
  char handles_[64] = {};
};
