#include "editor/ZPluginWindow.h"

#include "core/ZLockable.h"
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
  // The help export names the window's section after the plug-in.
  SetHelpExportFlag(IsPluginWindow, true);
  if (ZAudioPluginInterface* host = plugin_.GetRoot()->GetHostInterface()) {
    hostKeepsKeyboard_ = HostHasQuirk(host->HostText(0), ZHostQuirk::NoPluginKeyboardInput);
  }
  if (context != nullptr) context->Windows().tickEvent.AddListener(this, &ZPluginWindow::OnGuiTick);
}

ZPluginWindow::~ZPluginWindow() = default;

void ZPluginWindow::OnGuiTick(ZGuiTickPayload* /*payload*/) {
  plugin_.ProcessUpdateIfEditorShown();
}

double ZPluginWindow::HostTempo() const { return plugin_.GetLastTempo(); }

void ZPluginWindow::OnResize(ZPoint oldSize, ZPoint newSize) {
  ZControl::OnResize(oldSize, newSize);
  if (newSize != reportedSize_) {
    if (ZAudioPluginInterface* host = plugin_.GetHostInterface()) {
      host->ChangeEditorSize(newSize.x, newSize.y);
    }
  }
  reportedSize_ = newSize;
}

bool ZPluginWindow::RequestSize(ZPoint target) {
  if (size == target) return true;
  if (ZAudioPluginInterface* host = plugin_.GetHostInterface()) {
    if (!host->RequestEditorSize(target.x, target.y)) return false;
    // A host that answers by resizing the view (VST3's onSize) has done it already.
    if (size == target) return true;
  }
  // Asked already: the resize below is not reported again.
  reportedSize_ = target;
  SetSize(target.x, target.y);
  return true;
}

void ZPluginWindow::AttachParameter(ZControl& control, ZParameter& parameter) {
  control.extensions.Add(kParameterTag, ZControlExtensions::kPlain,
                         static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&parameter)));
}

int32_t ZPluginWindow::HostParameterAt(ZPoint point) {
  ZControl* control = FindDeepestChildAt(point, false);
  if (control == nullptr) return -1;
  const uint64_t attached = control->extensions.GetValue(kParameterTag, 0);
  if (attached == 0) return -1;
  const int32_t index =
      plugin_.FindParameterIndexByObject(reinterpret_cast<const ZParameter*>(uintptr_t(attached)));
  int32_t count = 0;
  {
    const ZLockGuard lock(plugin_.GetParameterListLock(), true, true);
    count = plugin_.GetHostParameterCount();
  }
  return index >= 0 && index < count ? index : -1;
}

void ZPluginWindow::ApplyHostSettings(ZWindowSystem& system) const {
  if (hostKeepsKeyboard_) system.Settings().enablePluginKeyboardInput = false;
}
