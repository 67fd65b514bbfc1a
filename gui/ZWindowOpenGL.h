#pragma once

// ZWindowOpenGL: a window as its OpenGL drawer sees it: full-repaint mode and the shade over the
// finished frame.
//
// Threads: [main thread] only.

#include <cstdint>

#include "draw/gl/ZDrawerOpenGL.h"
#include "gui/ZWindowClient.h"

class ZWindowOpenGL final : public ZOpenGLWindow {
 public:
  explicit ZWindowOpenGL(ZWindowClient& window) noexcept : window_(window) {}

  void SetRepaintAll(bool all) override;
  uint32_t ShadeColor() override { return window_.WindowShadeColor(); }

 private:
  ZWindowClient& window_;
};
