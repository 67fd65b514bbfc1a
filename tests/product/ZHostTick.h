#pragma once
// What the product's editor tests do as a host and a user do: a tick of a host's timer one GUI
// period after the last (the shared GUI object ticks at most once a period, whichever open
// editor's host timer comes), the point a click on a control aims at, the multiparameter of a
// face control's number, the editor's control of an id, and pointer input as the window system
// hands it to the editor's window.

#include <cstddef>
#include <cstdint>

#include "core/ZEvent.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZControl.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "tests/gui/ZPointerEvent.h"

namespace producttest {

inline void HostTick(ZFakeWindowServices& fake, ZEmbeddedEditor& editor) {
  // The product's editors all join the process GUI object.
  fake.Advance(ZWindows::Instance()->TickPeriod());
  editor.Tick();
}

// The middle of the control, in its window's coordinates.
inline ZPoint Middle(const ZControl& control) {
  return {control.windowPosition.x + control.size.x / 2,
          control.windowPosition.y + control.size.y / 2};
}

// The multiparameter of a number (from 1), as the face's controls number them.
inline ZMultiParameter& Multi(const ZAudioPlugin& plugin, int32_t number) {
  return dynamic_cast<ZMultiParameter&>(*plugin.MultiParameterList[size_t(number - 1)]);
}

// The nth control of the editor's window (its top bar and face) with the id; null when none.
inline ZControl* EditorControl(const ZPluginEditorWindow& window, const char* id, size_t nth = 0) {
  for (ZControl* child : window.children) {
    if (child->id.ToUtf8() == id && nth-- == 0) return child;
  }
  return nullptr;
}

// One pointer event at a point of the window, the cursor moved there first, handled at once
// with the events it posts.
inline void SendPointer(ZFakeWindowServices& fake, ZGuiPlatform& platform,
                        platform::WindowHandle window, platform::NativeEventKind kind, ZPoint at,
                        uint8_t modifiers = 0, int32_t button = 0, int32_t wheel = 0) {
  fake.SetCursorScreenPos(at.x, at.y);
  platform::NativeEvent event = ZPointerEvent(kind, window, at, button, modifiers);
  event.wheel = wheel;
  platform.System().WindowProc(event);
  ZEventQueue::Global().ExecutePendingEvents();
}

// A press and release of a mouse button (0 left, 1 right) at the point, its state bit held
// through the press.
inline void PressAndRelease(ZFakeWindowServices& fake, ZGuiPlatform& platform,
                            platform::WindowHandle window, ZPoint at, int32_t button,
                            uint8_t held) {
  SendPointer(fake, platform, window, platform::NativeEventKind::ButtonDown, at, held, button);
  SendPointer(fake, platform, window, platform::NativeEventKind::ButtonUp, at, 0, button);
}

}  // namespace producttest
