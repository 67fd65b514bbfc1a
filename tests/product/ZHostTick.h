#pragma once
// What the product's editor tests do as a host and a user do: a tick of a host's timer one GUI
// period after the last (the shared GUI object ticks at most once a period, whichever open
// editor's host timer comes), and the point a click on a control aims at.

#include "gui/ZControl.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"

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

}  // namespace producttest
