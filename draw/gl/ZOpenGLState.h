#pragma once
// The OpenGL state that every drawer of the process shares: the EGL display and its one
// configuration, the global context (on a 1 x 1 off-screen surface) whose textures every window's
// context shares, the maximum texture size, the exact-size flag, the registry of live textures
// and the texture names waiting for deletion.
//
// Threads: [main thread] everything but the pending list, which any thread may append to under
// its lock.

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "core/ZLockable.h"

class ZOpenGLTexture;

struct ZOpenGLState {
  static constexpr int32_t kNoLimit = 0x7FFFFFFF;

  static ZOpenGLState& Get() noexcept;

  // The native display connection that window surfaces live on (an X11 Display*); null: none,
  // so that only off-screen surfaces can be made.
  void* nativeDisplay = nullptr;
  void* display = nullptr;
  bool displayReady = false;
  void* config = nullptr;
  bool configChosen = false;
  void* globalSurface = nullptr;
  void* globalContext = nullptr;

  int32_t maxTextureSize = kNoLimit;
  bool exactSize = true;

  std::vector<ZOpenGLTexture*> registry;
  std::vector<GLuint> pendingDeletions;
  ZCriticalSection pendingLock;
};
