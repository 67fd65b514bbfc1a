#pragma once

// What input routing asks of control help: the one-item help menu of a right click and the
// help popup of F1. The popup menu and the help composer install themselves here; while none
// is installed the menu counts as cancelled and no help is shown.
//
// Threads: [main thread]

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZWindowsModule;

class ZHelpHooks {
 public:
  // The item of the right-click help menu.
  static constexpr char kMenuCaption[] = "Help";
  static constexpr char kMenuHint[] = "Displays information about the control.";
  static constexpr int32_t kMenuIcon = 30;
  static constexpr int32_t kMenuCommand = 2;

  virtual ~ZHelpHooks() = default;
  // Runs a popup menu with one item modally at the control: the command chosen, 0 cancelled.
  virtual int32_t RunHelpMenu(ZControl& control, const ZString& caption, const ZString& hint,
                              int32_t icon, int32_t command) = 0;
  // Composes and shows the help of the control (mode has no effect).
  virtual void ShowHelpPopup(ZWindowsModule* context, int32_t mode, ZControl& control) = 0;

  // Null uninstalls.
  static void Install(ZHelpHooks* hooks) noexcept;
  static ZHelpHooks* Installed() noexcept;
};
