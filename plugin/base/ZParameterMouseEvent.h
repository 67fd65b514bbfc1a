#pragma once

// A mouse event on a parameter's control, as the control reports it through the parameter's
// value notification (the payload's datum holds its address).

#include <cstdint>

struct ZParameterMouseEvent {
  static constexpr int32_t kPress = 0;
  static constexpr int32_t kRelease = 3;
  static constexpr int32_t kMenuRequest = 4;
  static constexpr int32_t kConsumed = -1;
  // Shift, control and alt: a menu request with any of them is not the parameter menu's.
  static constexpr uint32_t kModifierMask = 0x70;

  int32_t kind = kPress;
  uint32_t modifiers = 0;
  int32_t x = 0;
  int32_t y = 0;
};
