#pragma once
// Puts the process's OpenGL state back to how a process starts, so each test begins afresh.

#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZOpenGLState.h"

inline void ResetOpenGLState() {
  ZDrawerOpenGL::ReleaseGlobalResources();
  ZOpenGLState& state = ZOpenGLState::Get();
  state.nativeDisplay = nullptr;
  state.display = nullptr;
  state.displayReady = false;
  state.config = nullptr;
  state.configChosen = false;
  state.maxTextureSize = ZOpenGLState::kNoLimit;
  state.exactSize = true;
  state.pendingDeletions.clear();
}

// The window a drawer paints: records the repaint-all flag and shades with a fixed colour.
class ZFakeOpenGLWindow final : public ZOpenGLWindow {
 public:
  void SetRepaintAll(bool all) override { repaintAll = all; }
  uint32_t ShadeColor() override { return shade; }
  bool repaintAll = false;
  uint32_t shade = 0;
};
