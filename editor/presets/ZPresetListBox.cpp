#include "editor/presets/ZPresetListBox.h"

#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"

ZPresetListBox::ZPresetListBox(ZControl* parent, const ZString& id, ZPresetWindow& owner)
    : ZListBox(parent, id, new ZListItemArray(true), true), window(owner) {
  options |= kDragOut;
  dragText = kPresetDragType;
}

void ZPresetListBox::DragFinished(ZControl* target, const ZString& payload, ZPoint point, bool accepted) {
  ZListBox::DragFinished(target, payload, point, accepted);
  ZPresetTreeList& tree = window.Tree();
  if (ZPresetFolderItem* shown = window.SelectedFolder(); shown != nullptr && shown != tree.Selected()) {
    tree.SelectItem(*shown);
    tree.Invalidate();
  }
  window.Refresh();
}

bool ZPresetListBox::OnItemDoubleClick(int32_t index) {
  SetSelection(index, false);
  window.LoadSelected();
  return true;
}
