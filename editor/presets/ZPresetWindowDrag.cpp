// The Presets window's moves of presets by dragging: reordering inside the shown folder and
// moving into a folder of the tree.

#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"

using namespace detail;

void ZPresetWindow::MovePresetInList(ZListMovePayload* payload) {
  RunProtected(
      [this, payload] {
        ZPresetFolderItem* item = tree_->Selected();
        // Rows of a sorted, filtered or deep listing are no positions in the folder.
        if (payload == nullptr || item == nullptr || item->folder == nullptr || !plainView_) return Refresh();
        ZXMLItem& folder = *item->folder;
        // Folders first, presets after them, each group in its order: rows count from the first.
        folder.SortSubItemsByName();
        int32_t first = 0;
        for (const ZXMLItem* sub = folder.FirstSubItem(); sub != nullptr && !IsPreset(*sub); sub = sub->NextSibling())
          ++first;
        folder.MoveSubItem(payload->source + first, payload->target + first);
        manager_.SavePresets();
        Refresh();
      },
      true);
}

void ZPresetWindow::MovePresetToFolder(ZPresetFolderItem& item) {
  ZXMLItem* preset = SelectedPreset();
  if (preset == nullptr) return;
  if (item.folder != nullptr) {
    preset->Parent()->RemoveSubItem(preset, true);
    item.folder->AppendSubItem(preset);
  }
  if (manager_.IsConfigured()) manager_.SavePresets();
}
