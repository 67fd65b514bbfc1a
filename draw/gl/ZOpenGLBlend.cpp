#include "draw/gl/ZOpenGLBlend.h"

#include <algorithm>

#include "draw/gl/ZGLApi.h"
#include "draw/gl/ZOpenGLState.h"

bool ZOpenGLBlend::Apply(ZBlendMode mode, ZGLPaint paint, ZSize target,
                         const zgl::ScissorBox& box) {
  zgl::BlendFactors factors;
  if (!zgl::BlendFactorsFor(mode, factors)) return false;
  ZGLApi& gl = ZGLApi::Get();
  if (factors.program && PrepareProgram()) {
    CopyTarget(target, box);
    if (!programOn_) gl.UseProgram(program_);
    programOn_ = true;
    gl.Uniform(modeUniform_, mode);
    gl.Uniform(paintUniform_, static_cast<GLint>(paint));
  } else {
    LeaveProgram();
  }
  if (factors.equation != equation_) {
    gl.BlendEquation(factors.equation);
    equation_ = factors.equation;
  }
  gl.BlendFunc(factors.source, factors.destination);
  return true;
}

void ZOpenGLBlend::LeaveProgram() {
  if (!programOn_) return;
  ZGLApi::Get().UseProgram(0);
  programOn_ = false;
}

void ZOpenGLBlend::Release(bool contextCurrent) noexcept {
  if (contextCurrent) {
    ZGLApi& gl = ZGLApi::Get();
    if (programOn_) gl.UseProgram(0);
    if (program_ != 0) gl.DeleteProgram(program_);
    if (copy_ != 0) gl.DeleteTextures(1, &copy_);
  }
  *this = ZOpenGLBlend();
}

bool ZOpenGLBlend::PrepareProgram() {
  if (program_ != 0) return true;
  if (programFailed_) return false;
  ZGLApi& gl = ZGLApi::Get();
  program_ = gl.CreateProgram(kZBlendFragmentShader);
  if (program_ == 0) {
    programFailed_ = true;
    return false;
  }
  gl.UseProgram(program_);
  programOn_ = true;
  gl.Uniform(gl.UniformLocation(program_, "paint"), 0);
  gl.Uniform(gl.UniformLocation(program_, "frame"), 1);
  modeUniform_ = gl.UniformLocation(program_, "mode");
  paintUniform_ = gl.UniformLocation(program_, "paintKind");
  return true;
}

void ZOpenGLBlend::CopyTarget(ZSize target, const zgl::ScissorBox& box) {
  ZGLApi& gl = ZGLApi::Get();
  gl.ActiveTexture(GL_TEXTURE1);
  if (copy_ == 0) copy_ = gl.GenTexture();
  gl.BindTexture(copy_);
  const ZSize wanted = zgl::FramebufferTextureSize(target, ZOpenGLState::Get().exactSize);
  if (wanted != copySize_) {
    copySize_ = wanted;
    gl.TexImage2D(GL_RGB, wanted.width, wanted.height, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // Fetched texel by texel; without mipmaps only a filter without them makes it complete.
    gl.TexParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  const int64_t x1 = std::max<int64_t>(box.x, 0);
  const int64_t y1 = std::max<int64_t>(box.y, 0);
  const int64_t x2 = std::min<int64_t>(int64_t{box.x} + box.width, target.width);
  const int64_t y2 = std::min<int64_t>(int64_t{box.y} + box.height, target.height);
  if (x2 > x1 && y2 > y1)
    gl.CopyTexSubImage2D(static_cast<GLint>(x1), static_cast<GLint>(y1),
                         static_cast<GLsizei>(x2 - x1), static_cast<GLsizei>(y2 - y1));
  gl.ActiveTexture(GL_TEXTURE0);
}
