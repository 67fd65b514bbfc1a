#pragma once

// What control help asks of its neighbours: the one-item help menu of a right click (the popup
// menu installs itself here; while none is installed the menu counts as cancelled) and the HTML
// help export.
//
// Threads: [main thread]

#include <cstdint>

#include "core/ZString.h"

class ZControl;
struct ZHelpExportRecord;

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

  // The HTML help export of a window (Ctrl+Shift on its frame's title), and the writer of one
  // window's section of it; the editor's help export installs them.
  virtual void StartHelpExport(ZControl& /*window*/) {}
  virtual void ExportSubWindowHtml(ZControl& /*window*/, ZHelpExportRecord& /*exporter*/,
                                   const ZString& /*name*/, int32_t /*index*/) {}
  // Null uninstalls.
  static void Install(ZHelpHooks* hooks) noexcept;
  static ZHelpHooks* Installed() noexcept;
};
