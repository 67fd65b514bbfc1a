#include "editor/presets/ZPluginPresets.h"

#include <memory>
#include <utility>

#include "core/ZException.h"
#include "editor/presets/ZPluginPresetsWindow.h"

ZPluginPresets::~ZPluginPresets() { DestroyPresetsWindow(); }

void ZPluginPresets::DestroyPresetsWindow() noexcept {
  ZPluginPresetsWindow* window = std::exchange(window_, nullptr);
  if (window == nullptr) return;
  window->HideWindow();
  delete window;
}

void ZPluginPresets::TogglePresetsWindow(ZControl& clicked, const ZString& id) {
  try {
    if (window_ != nullptr && window_->NativeRecord() != nullptr && window_->size.x > 0 &&
        window_->size.y > 0 && window_->IsVisibleInTree()) {
      DestroyPresetsWindow();
      return;
    }
    DestroyPresetsWindow();
    std::unique_ptr<ZPluginPresetsWindow> made(new ZPluginPresetsWindow(clicked, *this, id));
    // Building may run modal loops (the first copy's error box) in which another window opened.
    DestroyPresetsWindow();
    window_ = made.release();
    window_->OpenWindow();
  } catch (const ZException& e) {
    ZPluginPresetsWindow::ShowError(clicked, e.GetMessage());
  }
}
