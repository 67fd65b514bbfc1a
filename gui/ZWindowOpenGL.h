#pragma once

// ZWindowOpenGL: a window as its OpenGL drawer sees it: full-repaint mode and the shade over the
// finished frame.
//
// Threads: [main thread] only.

#include <cstdint>

#include "draw/gl/ZDrawerOpenGL.h"

class ZWindowClient;

class ZWindowOpenGL final : public ZOpenGLWindow {
 public:
  explicit ZWindowOpenGL(ZWindowClient& window) noexcept : window_(window) {}

  void SetRepaintAll(bool all) override;
  // No shade: the styles offer no window-shade colour yet.
  uint32_t ShadeColor() override { return 0; }

 private:
  ZWindowClient& window_;
};
