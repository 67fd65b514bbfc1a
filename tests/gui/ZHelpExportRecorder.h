#pragma once
// Installs itself as the help hooks for its lifetime and records each window a help export
// writes: the window, its title (with " (hidden)" when it was not on screen) and the mode.

#include <string>
#include <vector>

#include "gui/ZControl.h"
#include "gui/ZHelpHooks.h"

class ZHelpExportRecorder final : public ZHelpHooks {
 public:
  ZHelpExportRecorder() { Install(this); }
  ~ZHelpExportRecorder() override { Install(nullptr); }
  ZHelpExportRecorder(const ZHelpExportRecorder&) = delete;
  ZHelpExportRecorder& operator=(const ZHelpExportRecorder&) = delete;

  int32_t RunHelpMenu(ZControl&, const ZString&, const ZString&, int32_t, int32_t) override {
    return 0;
  }
  void ExportSubWindowHtml(ZControl& window, ZHelpExportContext&, const ZString&,
                           int32_t mode) override {
    windows.push_back(&window);
    titles.push_back(window.titleText.ToUtf8() + (window.IsOnScreen() ? "" : " (hidden)"));
    modes.push_back(mode);
  }

  std::vector<ZControl*> windows;
  std::vector<std::string> titles;
  std::vector<int32_t> modes;
};
