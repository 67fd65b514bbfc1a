#include "hosts/vst2/ZVST2Editor.h"

#include <algorithm>

#include "hosts/ZHostGuard.h"
#include "hosts/ZHostKeys.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

// Hosts take a side this small for a missing editor.
int16_t RectSide(int32_t value) { return value <= 4 ? 0 : int16_t(std::min(value, 32767)); }

}  // namespace

ZVST2Editor::ZVST2Editor(ZAudioPluginVSTAdapter& adapter, ZAudioPlugin& plugin)
    : AEffEditor(&adapter), adapter_(adapter), plugin_(plugin) {}

bool ZVST2Editor::getRect(platform::vst2::ERect** rect) {
  *rect = nullptr;
  return ZHostGuarded("ZAudioPluginVSTAdapter::ZEditor::getRect", false, [&] {
    if (!plugin_.CreateEditor()) return false;
    int32_t width = 0;
    int32_t height = 0;
    plugin_.GetPluginWindow()->GetSize(width, height);
    rect_ = {0, 0, RectSide(height), RectSide(width)};
    *rect = &rect_;
    return true;
  });
}

bool ZVST2Editor::open(void* parent) {
  AEffEditor::open(parent);
  return ZHostGuarded("ZAudioPluginVSTAdapter::ZEditor::open", false, [&] {
    if (parent == nullptr || !plugin_.CreateEditor()) return false;
    // Size reports raised while the window opens are not sent back to the host.
    int32_t idle = 0;
    const bool mine = adapter_.ResizeGuard().compare_exchange_strong(idle, 1);
    const bool opened = plugin_.CreateEditorNativeWindow(
        platform::WindowHandle(reinterpret_cast<uintptr_t>(parent)));
    if (opened) {
      // The host's GUI turns only by its own loop: our menus and dialogs let it idle.
      plugin_.GetPluginWindow()->SetHostIdle([this] { adapter_.masterIdle(); });
      plugin_.SetEditorOpen(true);
    }
    if (mine) adapter_.ResizeGuard().store(0);
    return opened;
  });
}

void ZVST2Editor::close() {
  ZHostGuarded("ZAudioPluginVSTAdapter::ZEditor::close", [&] {
    if (plugin_.GetPluginWindow() != nullptr) plugin_.SetEditorOpen(false);
  });
  AEffEditor::close();
}

bool ZVST2Editor::isOpen() const {
  const platform::EmbeddedView* window = plugin_.GetPluginWindow();
  return window != nullptr && window->IsOpen();
}

void ZVST2Editor::idle() {
  ZHostGuarded("ZAudioPluginVSTAdapter::ZEditor::idle", [&] {
    plugin_.ProcessUpdate();
    if (platform::EmbeddedView* window = plugin_.GetPluginWindow()) window->Tick();
  });
}

bool ZVST2Editor::Key(platform::vst2::VstKeyCode& keyCode, bool down) {
  platform::EmbeddedView* window = plugin_.GetPluginWindow();
  return window != nullptr && window->IsOpen() &&
         ProcessVSTKeyDown(keyCode.character, keyCode.virt, *window, down);
}

bool ZVST2Editor::onKeyDown(platform::vst2::VstKeyCode& keyCode) { return Key(keyCode, true); }

bool ZVST2Editor::onKeyUp(platform::vst2::VstKeyCode& keyCode) { return Key(keyCode, false); }
