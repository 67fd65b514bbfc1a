// The Presets window's browsing: loading the selected preset, stepping through the list, a
// random pick, the search field's Clear, the tree's open and close buttons and the two exchange
// buttons, which in this product only rebuild the tree.

#include "core/ZSharedRandom.h"
#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"
#include "plugin/presets/ZPresetManager.h"
#include "widgets/controls/ZEdit.h"

bool ZPresetWindow::HasValidSelection() const noexcept {
  const int32_t index = list_->GetCurrentIndex();
  return list_->GetModel() != nullptr && index >= 0 && index < list_->GetCount();
}

ZXMLItem* ZPresetWindow::SelectedPreset() const noexcept {
  return HasValidSelection() ? list_->GetPreset(list_->GetCurrentIndex()) : nullptr;
}

void ZPresetWindow::LoadSelected(ZClickEventPayload*) {
  RunProtected(
      [this] {
        ZXMLItem* preset = SelectedPreset();
        if (preset == nullptr) return;
        manager_.LoadPreset(*preset, this);
        // Current also when the target refused it: the user chose it.
        SetCurrentPreset(*preset);
      },
      false);
}

void ZPresetWindow::OnListActivated(ZControlEventPayload*) { LoadSelected(); }

void ZPresetWindow::SelectAndLoad(int32_t row) {
  list_->SetSelection(row, true);
  LoadSelected();
}

void ZPresetWindow::SelectRandom(ZToolButtonPayload*) {
  RunProtected(
      [this] {
        const int32_t n = list_->GetCount();
        if (n <= 0) return;
        const auto drawn = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
        SelectAndLoad(static_cast<int32_t>(drawn % static_cast<uint32_t>(n)));
      },
      false);
}

void ZPresetWindow::SelectPrevious(ZToolButtonPayload*) {
  RunProtected(
      [this] {
        const int32_t n = list_->GetCount();
        if (n > 0) SelectAndLoad((n + list_->GetCurrentIndex() - 1) % n);
      },
      false);
}

void ZPresetWindow::SelectNext(ZToolButtonPayload*) {
  RunProtected(
      [this] {
        const int32_t n = list_->GetCount();
        if (n > 0) SelectAndLoad((list_->GetCurrentIndex() + 1) % n);
      },
      false);
}

void ZPresetWindow::ClearSearch(ZClickEventPayload*) {
  if (search_ != nullptr) search_->SetText(ZString());
  Refresh();
}

void ZPresetWindow::OnAutoOpenChanged() {
  tree_->SetTreeFlag(ZTreeControl::kOpenOnSelect, autoOpen != 0);
}

void ZPresetWindow::OpenAllFolders(ZToolButtonPayload*) {
  if (rootFolder_ == nullptr) return;
  tree_->SetOpenRecursive(*rootFolder_, true, false);
  tree_->RebuildRows();
}

void ZPresetWindow::CloseAllFolders(ZToolButtonPayload*) {
  // Deeper folders keep their state, so opening a first-level folder again shows them as before.
  tree_->SetChildrenOpen(rootFolder_ != nullptr ? rootFolder_ : tree_->GetRootItem(), false);
  if (rootFolder_ != nullptr) rootFolder_->Set(ZTreeItem::kItemOpen, true);
  tree_->RebuildRows();
}

void ZPresetWindow::SubmitPreset(ZClickEventPayload*) {
  RunProtected(
      [this] {
        if (SelectedPreset() != nullptr) RebuildTree();
      },
      true);
}

void ZPresetWindow::DownloadPresets(ZClickEventPayload*) {
  RunProtected([this] { RebuildTree(); }, true);
}
