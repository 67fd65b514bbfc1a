#pragma once

// What control help asks of its neighbours: the one-item help menu of a right click (the popup
// menu installs itself here; while none is installed the menu counts as cancelled) and the HTML
// help export.
//
// Threads: [main thread]

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZHelpExportContext;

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

  // The writer of one window's part of the HTML help export (ZControl::ShowAndExportHelp); a
  // help export run installs it for its duration.
  virtual void ExportSubWindowHtml(ZControl& /*window*/, ZHelpExportContext& /*context*/,
                                   const ZString& /*name*/, int32_t /*mode*/) {}
  // Whether the help export can open a sub-window from the control: a window opened from it
  // finds a window system (the GUI module's, else its own window's).
  static bool CanOpenSubWindows(const ZControl& from) noexcept;
  // Null uninstalls.
  static void Install(ZHelpHooks* hooks) noexcept;
  static ZHelpHooks* Installed() noexcept;
};
