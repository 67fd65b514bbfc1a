// The editor's life on the plug-in's side: creating the window on the first request, opening it
// in a host's window, closing it (the window stays for the next open) and tearing it down.

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"

std::unique_ptr<platform::EmbeddedView> ZAudioPlugin::CreatePluginWindow(const ZString&) {
  return nullptr;
}

bool ZAudioPlugin::CreateEditor() {
  if (PluginWindow != nullptr) return true;
  try {
    if (!PrepareEditor()) return false;
    PluginWindow = CreatePluginWindow(ZString(GetDisplayName()));
    if (PluginWindow == nullptr) return false;
    InitializeEditorWindow();
    return true;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPlugin::CreateEditor"));
  }
  // Why: a half-built window kept here would be shown by every later open; the next open
  // builds it again instead.
  PluginWindow.reset();
  return false;
}

void ZAudioPlugin::InitializeEditorWindow() {
  const ZLockGuard guard(GetEditorLock(), true, true);
  // Only a top-level editor is fitted to the screen; a module's lives inside its container's.
  PluginWindow->InitializeForHost(!ChildPlugin &&
                                  ZPluginOptions::Global().AllowStyleChangeToFit != 0);
}

bool ZAudioPlugin::CreateEditorNativeWindow(platform::WindowHandle parent) {
  return PluginWindow != nullptr && PluginWindow->Open(parent);
}

void ZAudioPlugin::SetEditorOpen(bool open) {
  SharedSettings->EditorOpen.store(open, std::memory_order_release);
  if (open || PluginWindow == nullptr || !PluginWindow->IsOpen()) return;
  OnEditorClosing();
  PluginWindow->Close();
}

void ZAudioPlugin::DestroyEditorContents() {
  try {
    const ZLockGuard guard(GetEditorLock(), true, true);
    OnEditorClosing();
    ClearEditorControls();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPlugin::DestroyEditorContents"));
  }
}

void ZAudioPlugin::ClearEditorControls() {
  if (ZAnalysisDisplays* displays = AnalysisDisplays.get()) {
    // The audio thread only tries this lock, so waiting for it here never stalls audio.
    const ZLockGuard displayGuard(displays->displayLock, true, true);
    displays->active.store(false, std::memory_order_release);
    for (int32_t i = 0; i < ZAnalysisDisplays::kSlotCount; ++i) {
      displays->analyzers[static_cast<size_t>(i)].reset();
      displays->pitchDisplays[static_cast<size_t>(i)].reset();
    }
  }
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList) {
    part->ClearControls();
  }
}

void ZAudioPlugin::DestroyPluginWindow() {
  try {
    const ZLockGuard guard(GetEditorLock(), true, true);
    DestroyEditorContents();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPlugin::DestroyPluginWindow"));
  }
  PluginWindow.reset();
}
