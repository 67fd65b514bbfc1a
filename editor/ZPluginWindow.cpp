#include "editor/ZPluginWindow.h"

#include "gui/ZControlFlags.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostQuirks.h"

ZPluginWindow::ZPluginWindow(ZControl* parent, const ZString& name, ZAudioPlugin& plugin)
    : ZControl(parent, name), plugin_(plugin) {
  titleText = name;
  minimalSize = {1, 1};
  // Embedded in a host window: the host may keep the keyboard.
  SetFlag(ZControlFlag::InactiveMouseInput, true);
  SetFlag(ZControlFlag::CloseOnDeactivate, false);
  if (ZAudioPluginInterface* host = plugin_.GetRoot()->GetHostInterface()) {
    hostKeepsKeyboard_ = HostHasQuirk(host->HostText(0), ZHostQuirk::NoPluginKeyboardInput);
  }
  if (context != nullptr) context->Windows().tickEvent.AddListener(this, &ZPluginWindow::OnGuiTick);
}

ZPluginWindow::~ZPluginWindow() = default;

void ZPluginWindow::OnGuiTick(ZGuiTickPayload* /*payload*/) { plugin_.ProcessUpdateIfEditorShown(); }

void ZPluginWindow::OnResize(ZPoint oldSize, ZPoint newSize) {
  ZControl::OnResize(oldSize, newSize);
  if (newSize != reportedSize_) {
    if (ZAudioPluginInterface* host = plugin_.GetHostInterface()) {
      host->ChangeEditorSize(newSize.x, newSize.y);
    }
  }
  reportedSize_ = newSize;
}

void ZPluginWindow::ApplyHostSettings(ZWindowSystem& system) const {
  if (hostKeepsKeyboard_) system.Settings().enablePluginKeyboardInput = false;
}
