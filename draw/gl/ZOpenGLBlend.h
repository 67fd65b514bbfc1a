#pragma once
// ZOpenGLBlend: how the OpenGL drawer combines what it draws with the frame, mode by mode, as
// the software drawer's blend core does. A mode that blend factors reproduce (to the rounding of
// their float weights) is set as factors. Every other mode runs the blend program: just before
// the operation the pixels it may change are copied into a texture, and each fragment reads its
// target pixel there and computes the blend core's integer arithmetic, so it comes out as the
// software drawer's pixel. The frame has no alpha channel: its pixels count as opaque. Where
// the driver cannot build the program those modes blend by source alpha.
//
// Threads: [main thread] with the drawer's context current.

#include <cstdint>

#include <epoxy/gl.h>

#include "draw/ZGeometry.h"
#include "draw/blend/ZBlendMode.h"
#include "draw/gl/ZOpenGLGeometry.h"

// What a primitive paints, which decides the colour and alpha a mode's arithmetic takes.
enum class ZGLPaint : int32_t {
  Color = 0,  // the current or vertex colour at full coverage (the colour operation)
  Mask = 1,   // that colour with an alpha mask's texel as the coverage (the colour operation)
  Image = 2,  // a bitmap's texel weighted by the current colour's alpha (the source operation)
};

class ZOpenGLBlend {
 public:
  // Sets mode up for the primitives drawn next, painting paint, on a target of that size whose
  // scissor box is box (the pixels that may change); false, setting nothing, for a mode that
  // draws nothing.
  bool Apply(ZBlendMode mode, ZGLPaint paint, ZSize target, const zgl::ScissorBox& box);
  // The fixed pipeline again, for drawing that takes no mode (raw pixels, the frame's quad).
  void LeaveProgram();
  // Lets go of the program and the copy, deleting them when the context is current; the next
  // Apply makes them again.
  void Release(bool contextCurrent) noexcept;
  bool HasObjects() const noexcept { return program_ != 0 || copy_ != 0; }

 private:
  // Builds the program on first use; false, and never tried again, when the driver refuses it.
  bool PrepareProgram();
  // The pixels of box that lie on the target into the copy, at the same place.
  void CopyTarget(ZSize target, const zgl::ScissorBox& box);

  GLuint program_ = 0;
  bool programFailed_ = false;
  bool programOn_ = false;
  GLint modeUniform_ = -1;
  GLint paintUniform_ = -1;
  GLenum equation_ = GL_FUNC_ADD;
  GLuint copy_ = 0;
  ZSize copySize_;
};

// The blend program's fragment shader (GLSL 1.30 with the compatibility inputs).
extern const char* const kZBlendFragmentShader;
