#include "editor/presets/ZPresetTreeList.h"

#include <memory>

#include "editor/presets/ZPresetWindow.h"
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

int32_t ZPresetTreeList::RowUnder(ZPoint point) const noexcept {
  const auto count = static_cast<int32_t>(Rows().size());
  if (count <= 0 || rowHeight <= 0) return -1;
  const int32_t row = (point.y - clientRect.y1 + ScrollPosition()) / rowHeight;
  return row >= 0 && row < count ? row : -1;
}

bool ZPresetTreeList::DragOver(ZControl*, const ZString& payload, ZPoint point) {
  if (ZString::CompareNoCase(payload.Ref(), kPresetDragType.Ref()) != 0) return false;
  const int32_t row = RowUnder(point);
  if (row < 0) return false;
  auto& item = static_cast<ZPresetFolderItem&>(*Rows()[static_cast<size_t>(row)]);
  if (&item != Selected()) {
    SelectItem(item);
    Invalidate();
  }
  return true;
}

bool ZPresetTreeList::Drop(ZControl*, const ZString&, ZPoint point) {
  // Only preset lists start drags, and DragOver refused every other kind.
  const int32_t row = RowUnder(point);
  if (row < 0) return false;
  window.MovePresetToFolder(static_cast<ZPresetFolderItem&>(*Rows()[static_cast<size_t>(row)]));
  return true;
}
