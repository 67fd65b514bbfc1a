#pragma once

// The window side of popup menus: a menu's own popup window (no window-manager decoration or
// placement, above the editor even inside a host), kept inside the work area of the monitor it
// opens on, with the pointer grabbed while it is open so that a click outside reaches it.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZGeometry.h"

class ZControl;

namespace ZMenuWindow {

// The work area of the menu's monitor; of the monitor at point (or the primary one for null)
// while the menu has no window. Empty without a window system.
ZRect WorkArea(ZControl& menu, const ZPoint* point);
// Moves the menu's top left to the screen point, kept inside the work area at that point.
void MoveToPointInWorkArea(ZControl& menu, ZPoint screenPoint);
// The layout pass: the menu takes its minimal size.
void LayOut(ZControl& menu);
// Gives the menu its popup window when it has none and shows it; with grab it takes the pointer.
void Open(ZControl& menu, bool grab);
// Takes the pointer for a shown menu (after a submenu that had it closed).
void Grab(ZControl& menu);
// Hides the menu and gives the pointer back.
void Close(ZControl& menu);
// Ends the menu's modal run with the result (once).
void EndModal(ZControl& menu, int32_t result);
// The mouse cursor's screen position; (0, 0) without a window system.
ZPoint CursorScreenPosition(const ZControl& menu);
// Screen point of a point in the menu's window.
ZPoint ToScreen(const ZControl& menu, ZPoint point);

}  // namespace ZMenuWindow
