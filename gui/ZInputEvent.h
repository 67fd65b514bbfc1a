#pragma once

// ZInputEvent: one mouse, touch, keyboard, focus or activation event on its way to a control.

#include <cstdint>

#include "gui/ZGeometry.h"

class ZWindowClient;

struct ZInputEvent {
  enum Type : int32_t {
    kLeftDown = 0,
    kRightDown = 1,
    kMiddleDown = 2,
    kLeftUp = 3,
    kRightUp = 4,
    kMiddleUp = 5,
    kLeftDoubleClick = 6,
    kRightDoubleClick = 7,
    kMiddleDoubleClick = 8,
    kMouseMove = 9,
    kMouseWheel = 10,
    kMouseEnter = 11,
    kMouseLeave = 12,
    kKeyDown = 13,
    kKeyUp = 14,
    kCharacter = 15,
    kFocusGained = 16,
    kFocusLost = 17,
    kActivationChanged = 18,
    kWindowHidden = 19,
    kWindowActivated = 21,
  };
  // Modifier byte.
  static constexpr uint8_t kLeftButton = 0x01;
  static constexpr uint8_t kMiddleButton = 0x02;
  static constexpr uint8_t kRightButton = 0x04;
  static constexpr uint8_t kCtrl = 0x10;
  static constexpr uint8_t kAlt = 0x20;
  static constexpr uint8_t kShift = 0x40;

  // Button 0 left, 1 right, 2 middle to its down, up and double-click types.
  static constexpr int32_t DownType(int32_t button) { return kLeftDown + button; }
  static constexpr int32_t UpType(int32_t button) { return kLeftUp + button; }
  static constexpr int32_t DoubleClickType(int32_t button) { return kLeftDoubleClick + button; }

  ZWindowClient* target = nullptr;
  int32_t type = kMouseMove;
  ZPoint point;  // in pixels of the receiving window
  uint8_t modifiers = 0;
  uint32_t keyCode = 0;
  char16_t character = 0;
  int32_t wheelDelta = 0;
  // Touch events: the pointer's slot + 1 (1 to 15); mouse events 0.
  uint32_t synthesized = 0;
  // Activation events: 1 gained, 0 lost. Menus carry a menu in it.
  uintptr_t active = 0;
  ZWindowClient* related = nullptr;

  // Target's activation gained or lost; related: the window that gives or takes it, if known.
  static ZInputEvent ActivationChange(ZWindowClient* target, bool gained,
                                      ZWindowClient* related = nullptr) {
    ZInputEvent event;
    event.target = target;
    event.type = kActivationChanged;
    event.active = gained ? 1 : 0;
    event.related = related;
    return event;
  }
};
