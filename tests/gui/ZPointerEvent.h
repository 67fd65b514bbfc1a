#pragma once
// A pointer event as the window system hands it to a window, for the tests that script input.

#include <cstdint>

#include "draw/ZGeometry.h"
#include "platform/WindowServices.h"

// At a point of the window's client area; button 0 is the left one, modifiers the held state.
inline platform::NativeEvent ZPointerEvent(platform::NativeEventKind kind,
                                           platform::WindowHandle window, ZPoint at,
                                           int32_t button = 0, uint8_t modifiers = 0) {
  platform::NativeEvent event;
  event.kind = kind;
  event.window = window;
  event.x = at.x;
  event.y = at.y;
  event.button = button;
  event.modifiers = modifiers;
  return event;
}
