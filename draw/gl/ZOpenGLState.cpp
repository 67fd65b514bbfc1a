#include "draw/gl/ZOpenGLState.h"

ZOpenGLState& ZOpenGLState::Get() noexcept {
  static ZOpenGLState state;
  return state;
}
