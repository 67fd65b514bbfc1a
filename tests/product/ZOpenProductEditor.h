#pragma once
// A started product with its editor open in a host's window, as the user works its settings
// menu; gone in reverse order. Also the GPU setting "GPU.xml" holds.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ZModule.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiSettings.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

namespace producttest {

class OpenProductEditor {
 public:
  // The editor takes its window system from source, else from the display as a host's does.
  explicit OpenProductEditor(platform::WindowHandle parent,
                             ZEmbeddedEditor::PlatformSource source = nullptr)
      : product_(StartProduct()) {
    if (product_ == nullptr || !product_->CreateEditor()) return;
    editor_ = dynamic_cast<ZEmbeddedEditor*>(product_->GetPluginWindow());
    if (editor_ == nullptr) return;
    if (source) editor_->SetPlatformSource(std::move(source));
    if (!editor_->Open(parent)) return;
    window_ = dynamic_cast<ZPluginEditorWindow*>(&editor_->Window());
  }
  ~OpenProductEditor() {
    if (editor_ != nullptr) editor_->Close();
    if (product_ != nullptr) product_->Uninitialize();
  }
  OpenProductEditor(const OpenProductEditor&) = delete;
  OpenProductEditor& operator=(const OpenProductEditor&) = delete;

  ZPluginEditorWindow* Window() const noexcept { return window_; }
  ZEmbeddedEditor& Editor() const noexcept { return *editor_; }
  bool DrawsWithOpenGL() const { return window_->NativeRecord()->system.DrawsWithOpenGL(*window_); }
  // The icon of the settings menu's entry of that text, -1 without it.
  int32_t MenuIcon(const char* text) {
    std::vector<ZPluginEditorWindow::MenuEntry> entries;
    std::vector<ZMultiParameter*> switches;
    window_->BuildSettingsMenu(entries, switches);
    for (const ZPluginEditorWindow::MenuEntry& entry : entries)
      if (entry.text == ZString::FromCString(text)) return entry.icon;
    return -1;
  }
  // The settings menu's entry of that text, as the user picks it.
  void RunMenuEntry(const char* text) {
    std::vector<ZPluginEditorWindow::MenuEntry> entries;
    std::vector<ZMultiParameter*> switches;
    window_->BuildSettingsMenu(entries, switches);
    for (const ZPluginEditorWindow::MenuEntry& entry : entries) {
      if (entry.text == ZString::FromCString(text)) {
        window_->RunSettingsMenuEntry(entry.id, switches);
        return;
      }
    }
    ADD_FAILURE() << "no entry \"" << text << "\"";
  }

 private:
  HeldLibraryModule library_;
  std::unique_ptr<CustomPlugin> product_;
  ZEmbeddedEditor* editor_ = nullptr;
  ZPluginEditorWindow* window_ = nullptr;
};

// The GPU setting that "GPU.xml" of the user data folder holds; -1 without the file.
inline int32_t StoredGpuSetting() {
  ZGuiSettings stored;
  const ZString path = ZModule::GetDataPath_File_UserEx(ZString(ZGuiSettings::kFileName), false);
  if (!stored.Load(path)) return -1;
  return stored.enable;
}

}  // namespace producttest
