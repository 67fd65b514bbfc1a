#pragma once
// ZPluginPresets: the plug-in's own ".preset" files (ZPluginPresetFiles) with the presets
// window that shows them, at most one at a time.
//
// Threads: [GUI thread].

#include "plugin/presets/ZPluginPresetFiles.h"

class ZControl;
class ZPluginPresetsWindow;

class ZPluginPresets : public ZPluginPresetFiles {
 public:
  using ZPluginPresetFiles::ZPluginPresetFiles;
  ~ZPluginPresets();
  ZPluginPresets(const ZPluginPresets&) = delete;
  ZPluginPresets& operator=(const ZPluginPresets&) = delete;

  // Closes a visible window (of any scope), else opens one for the id over clicked; errors are
  // shown over clicked.
  void TogglePresetsWindow(ZControl& clicked, const ZString& id);
  ZPluginPresetsWindow* GetPresetsWindow() const noexcept { return window_; }
  // The window goes before the editor it lives in.
  void DestroyPresetsWindow() noexcept;
  // The window's destructor: its GUI root may destroy it first.
  void ForgetPresetsWindow(const ZPluginPresetsWindow* window) noexcept {
    if (window_ == window) window_ = nullptr;
  }

 private:
  // Owned: a child of the GUI root that its destructor unlinks.
  ZPluginPresetsWindow* window_ = nullptr;
};
