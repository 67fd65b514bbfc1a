// The Presets window's folder and backup buttons: the dialog flows of ZPresetFolderCommands on
// the selected folder, then the tree changed in place (add, rename, delete) or rebuilt (import,
// restore, and after a failure read the database again).

#include <memory>

#include "core/ZSystemFolders.h"
#include "editor/presets/ZPresetFolderCommands.h"
#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetKeys.h"

ZString ZPresetWindow::UserFolder() { return GetShellFolderPath(kFolderUserData); }

ZPresetFolderItem& ZPresetWindow::CurrentFolder() {
  ZPresetFolderItem* item = tree_->Selected();
  return item != nullptr ? *item : *rootFolder_;
}

void ZPresetWindow::AddFolder(ZClickEventPayload*) {
  ZPresetFolderItem& parentItem = CurrentFolder();
  ZPresetFolderCommands commands(*this, manager_, UserFolder());
  ZXMLItem* added = commands.AddFolder(*parentItem.folder);
  if (commands.Failed()) return RebuildTree();
  if (added == nullptr) return;
  // Last among its siblings until the next rebuild sorts it in.
  auto item = std::make_unique<ZPresetFolderItem>();
  item->name = added->GetAttributeText(detail::kFolderName, ZString());
  item->folder = added;
  item->caption.Modify().Text = item->name;
  auto& made = static_cast<ZPresetFolderItem&>(parentItem.AddChild(std::move(item)));
  tree_->SelectItem(made);
  Refresh();
}

void ZPresetWindow::RenameFolder(ZClickEventPayload*) {
  ZPresetFolderItem& item = CurrentFolder();
  if (&item == rootFolder_) return;
  ZPresetFolderCommands commands(*this, manager_, UserFolder());
  const bool renamed = commands.RenameFolder(*item.folder);
  if (commands.Failed()) return RebuildTree();
  if (!renamed) return;
  item.name = item.folder->GetAttributeText(detail::kFolderName, ZString());
  item.caption.Modify().Text = item.name;
  tree_->RebuildRows();
  Refresh();
}

void ZPresetWindow::DeleteFolder(ZClickEventPayload*) {
  ZPresetFolderItem& item = CurrentFolder();
  auto* parentItem = static_cast<ZPresetFolderItem*>(item.GetParent());
  if (parentItem == nullptr) return;
  ZPresetFolderCommands commands(*this, manager_, UserFolder());
  ZXMLItem* parentFolder = commands.DeleteFolder(*item.folder);
  if (commands.Failed()) return RebuildTree();
  if (parentFolder == nullptr) return;
  // The parent first, so that the tree never holds the deleted item as its current one.
  tree_->SelectItem(*parentItem);
  parentItem->RemoveChild(&item);
  tree_->RebuildRows();
  Refresh();
}

void ZPresetWindow::ExportFolder(ZClickEventPayload*) {
  ZPresetFolderCommands(*this, manager_, UserFolder()).ExportFolder(*CurrentFolder().folder);
}

void ZPresetWindow::ImportIntoFolder(ZClickEventPayload*) {
  ZPresetFolderCommands commands(*this, manager_, UserFolder());
  if (commands.ImportIntoFolder(*CurrentFolder().folder) || commands.Failed()) RebuildTree();
}

void ZPresetWindow::BackupAllPresets(ZToolButtonPayload*) {
  ZPresetFolderCommands(*this, manager_, UserFolder()).BackupAllPresets();
}

void ZPresetWindow::RestoreAllPresets(ZToolButtonPayload*) {
  if (ZPresetFolderCommands(*this, manager_, UserFolder()).RestoreAllPresets()) RebuildTree();
}
