#pragma once

// ZPopupWindow: a window that opens next to a control or at the mouse cursor and closes when it
// loses activation (menus, pickers).

#include "gui/ZControl.h"

class ZPopupWindow : public ZControl {
 public:
  // A window under the root of the owner's GUI module, owned by the owner's window.
  ZPopupWindow(ZControl& owner, const ZString& id);

  // Laid out, placed at the cursor inside the work area, then run modally.
  int32_t ShowAtCursor();
};

// A control torn out of its parent into a window of its own, and put back where it was.
class ZDetachedControl {
 public:
  void Detach(ZControl& control, ZControl* owner, const ZString& title);
  void Reattach();

  ZControl* control = nullptr;
  ZControl* oldParent = nullptr;
  ZLayout* layout = nullptr;
  int32_t layoutIndex = -1;
  int32_t captionType = 0;
  int32_t controlType = 0;
  bool wasVisible = false;
  bool wasPrimaryChild = false;
  bool rectValid = false;
  ZRect rect{0, 0, -1, -1};
};
