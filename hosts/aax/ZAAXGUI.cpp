#include "hosts/aax/ZAAXGUI.h"

#include <algorithm>

#include "hosts/ZHostGuard.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace aax = platform::aax;

ZAAXGUI::~ZAAXGUI() {
  ZHostGuarded("ZAAXGUI::~ZAAXGUI", [&] {
    if (effectAdapter_ == nullptr) return;
    effectAdapter_->GUIObject = nullptr;
    effectAdapter_->AttachGUIView(nullptr);
    effectAdapter_->GetAudioPlugin().DestroyPluginWindow();
  });
}

void ZAAXGUI::CreateViewContents() {
  if (effectAdapter_ != nullptr) return;
  // The host made this GUI for its instance's effect-parameters object: our adapter.
  effectAdapter_ = static_cast<ZAudioPluginAAXAdapter*>(GetEffectParameters());
  if (effectAdapter_ == nullptr) return;
  effectAdapter_->GUIObject = this;
  effectAdapter_->GetAudioPlugin().CreateEditor();
}

void ZAAXGUI::CreateViewContainer() {
  ZHostGuarded("ZAAXGUI::CreateViewContainer", [&] {
    CreateViewContents();
    void* handle = GetViewContainerPtr();
    if (effectAdapter_ == nullptr || handle == nullptr ||
        GetViewContainerType() != aax::AAX_eViewContainer_Type_X11Window) {
      return;
    }
    ZAudioPlugin& plugin = effectAdapter_->GetAudioPlugin();
    effectAdapter_->AttachGUIView(GetViewContainer());
    if (plugin.CreateEditorNativeWindow(
            platform::WindowHandle(reinterpret_cast<uintptr_t>(handle)))) {
      plugin.SetEditorOpen(true);
    }
  });
}

void ZAAXGUI::DeleteViewContainer() {
  ZHostGuarded("ZAAXGUI::DeleteViewContainer", [&] {
    if (effectAdapter_ == nullptr) return;
    effectAdapter_->AttachGUIView(nullptr);
    ZAudioPlugin& plugin = effectAdapter_->GetAudioPlugin();
    if (plugin.GetPluginWindow() != nullptr) plugin.SetEditorOpen(false);
  });
}

aax::AAX_Result ZAAXGUI::GetViewSize(aax::AAX_Point* size) const {
  if (size == nullptr || effectAdapter_ == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  platform::EmbeddedView* window = effectAdapter_->GetAudioPlugin().GetPluginWindow();
  if (window == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  int32_t width = 0;
  int32_t height = 0;
  window->GetSize(width, height);
  size->vert = static_cast<float>(height);
  size->horz = static_cast<float>(width);
  return aax::AAX_SUCCESS;
}
