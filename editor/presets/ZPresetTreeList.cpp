#include "editor/presets/ZPresetTreeList.h"

#include <memory>

#include "plugin/presets/ZPresetFolderNode.h"

void ZPresetFolderItem::AddChildren(const ZPresetFolderNode& node) {
  for (const auto& childNode : node.Children) {
    auto child = std::make_unique<ZPresetFolderItem>();
    child->name = childNode->Name;
    child->folder = childNode->Folder;
    child->caption.Modify().Text = childNode->Name;
    auto& added = static_cast<ZPresetFolderItem&>(AddChild(std::move(child)));
    added.AddChildren(*childNode);
  }
}

ZPresetTreeList::ZPresetTreeList(ZControl* parent, const ZString& id, ZPresetWindow& owner)
    : ZTreeControl(parent, id), window(owner) {
  treeFlags = kOwnsRoot | kShowRoot;
}

void ZPresetTreeList::SelectItem(ZPresetFolderItem& item) {
  ScrollToItem(&item);
  if (RowOf(&item) < 0) RebuildRows();
  SelectRow(RowOf(&item), false);
}
