#pragma once
// The GUI thread's part in the x11 tests: another program on its own connection waits for
// answers that only this side's event handling gives.

#include <cstdint>

#include "gui/ZWindowSystem.h"
#include "platform/x11/X11WindowServices.h"

// Handles the window system's events as the GUI thread does until done() holds or about five
// seconds passed; done()'s last answer.
template <class Done>
bool HandleX11EventsUntil(platform::x11::X11WindowServices& services, ZWindowSystem& system,
                          Done done) {
  for (int32_t i = 0; i < 500 && !done(); ++i) {
    services.Sync();
    services.WaitForEvent(10);
    platform::NativeEvent e;
    while (services.NextEvent(e)) system.WindowProc(e);
  }
  return done();
}
