#pragma once

// ZMenuHelpHooks: the right-click help menu of the controls, a popup menu with the one help
// item run modally at the mouse cursor. Hooks that add the HTML help export derive from it, so
// that installing them keeps the menu.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZHelpHooks.h"

class ZMenuHelpHooks : public ZHelpHooks {
 public:
  // The command of the chosen item, 0 when the menu was left without a choice.
  int32_t RunHelpMenu(ZControl& control, const ZString& caption, const ZString& hint,
                      int32_t icon, int32_t command) override;

  // Installs the process's menu hooks, unless hooks are installed already.
  static void Install();
};
