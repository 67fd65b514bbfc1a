#pragma once
// ZPluginPresetsWindow: the small top-level window over one preset scope's ".preset" files: a
// folder list (the sub-folders of the scope's folder, "Root" first; absent with
// "presetfolders" 0) with "New", and the preset list of the selected folder with "Load", "New",
// "Replace" and "Delete"; a double click on a preset loads it, and a preset dragged out of the
// list offers its file to other programs. The lists are filled again after every action and
// never watch the folder. Every file error of an action is shown over the window, and the lists
// are refilled all the same.
//
// Threads: [GUI thread] everything; the actions run modal dialogs.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "gui/ZControl.h"

class ZListBox;
class ZPluginPresets;
struct ZClickEventPayload;

class ZPluginPresetsWindow : public ZControl {
 public:
  static constexpr int32_t kWidth = 300;
  static constexpr int32_t kHeight = 300;
  // The folder list is at least this wide, so that folder names show beside its scroll bar.
  static constexpr int32_t kFolderWidth = 100;

  // A hidden window owned by the owner's window, titled "Presets" ("Presets for " and the id
  // in capitals for another scope), with the scope's folder created.
  ZPluginPresetsWindow(ZControl& owner, ZPluginPresets& presets, const ZString& id);
  ~ZPluginPresetsWindow() override;

  void FillFolders();
  void FillPresets();
  void OnNewFolder(ZClickEventPayload* = nullptr);
  void OnLoad(ZClickEventPayload* = nullptr);
  void OnNewPreset(ZClickEventPayload* = nullptr);
  void OnReplace(ZClickEventPayload* = nullptr);
  void OnDelete(ZClickEventPayload* = nullptr);
  void OnFolderSelected(ZControlEventPayload*) { FillPresets(); }

  // The folder the actions use: "" for "Root" or without a folder list.
  ZString SelectedFolder() const;
  // The selected preset's name; false when the list is empty or nothing valid is selected.
  bool SelectedPreset(ZString& name) const;
  // The row's ".preset" file, which a drag of the row offers other programs; none outside the
  // rows.
  std::vector<ZString> PresetFiles(int32_t row) const;

  const ZString& GetPresetId() const noexcept { return id_; }
  const ZString& GetRootFolder() const noexcept { return rootFolder_; }
  bool ShowsFolders() const noexcept { return foldersShown_; }
  ZListBox* GetFolderList() const noexcept { return folderList_; }
  ZListBox& GetPresetList() const noexcept { return *presetList_; }
  const std::vector<ZString>& GetFolderNames() const noexcept { return folderNames_; }
  const std::vector<ZString>& GetPresetNames() const noexcept { return presetNames_; }

  // The message in an error box over the control.
  static void ShowError(ZControl& over, const ZString& message);

 private:
  // The selected preset's name and the user's "Yes" to the question about it.
  bool ConfirmSelected(const char* question, ZString& name);
  using Action = void (ZPluginPresetsWindow::*)(ZClickEventPayload*);
  struct ButtonSpec {
    const char* caption;
    Action action;
  };
  // A panel (captioned unless caption is null) holding a list above a row of buttons; the
  // list's double click runs doubleClick when given.
  ZControl& AddListPanel(const char* caption, ZListBox*& list, std::vector<ButtonSpec> buttons,
                         Action doubleClick);

  ZPluginPresets& presets_;
  ZString id_;
  ZString rootFolder_;
  bool foldersShown_ = true;
  // Children: the window owns them.
  ZListBox* folderList_ = nullptr;
  ZListBox* presetList_ = nullptr;
  std::vector<ZString> folderNames_;
  std::vector<ZString> presetNames_;
};
