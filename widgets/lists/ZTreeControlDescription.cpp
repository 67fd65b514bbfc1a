// The "treecontrol" description: the tree's attributes and its items.

#include "gui/ZDescriptionReader.h"
#include "io/ZXMLItem.h"
#include "widgets/lists/ZTreeControl.h"

namespace {
const ZString kDescribedItem("item");

void ReadItemBit(ZDescriptionReader& in, const char* key, ZTreeItem& item, uint8_t bit) {
  bool present = false;
  const bool on = in.Truth(key, present);
  if (present) item.Set(bit, on);
}
}  // namespace

void ZTreeControl::LoadItem(ZTreeItem& item, ZXMLItem& node, ZTreeItem*& selected) {
  item.caption.LoadFromDescription(node);
  ZDescriptionReader in(node);
  int32_t check = 0;
  if (in.Int("check", check)) item.SetCheckState(static_cast<uint8_t>(check & 3));
  ReadItemBit(in, "hascheckbox", item, ZTreeItem::kItemHasCheckBox);
  ReadItemBit(in, "enabled", item, ZTreeItem::kItemEnabled);
  ReadItemBit(in, "open", item, ZTreeItem::kItemOpen);
  int32_t chosen = 0;
  if (in.Int("selected", chosen) && chosen != 0) selected = &item;
  for (ZXMLItem* sub = node.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (!(sub->GetName() == kDescribedItem)) continue;
    LoadItem(item.AddChild(std::make_unique<ZTreeItem>()), *sub, selected);
  }
}

void ZTreeControl::LoadFromDescription(ZXMLItem& node) {
  LoadTreeAttributes(node);
  // The new tree is built aside, so that a failing description leaves the old one whole.
  auto root = std::make_unique<ZTreeItem>();
  ZTreeItem* selected = nullptr;
  if (ZXMLItem* first = node.FindSubItem(kDescribedItem)) LoadItem(*root, *first, selected);
  SetTreeFlag(kOwnsRoot, true);
  SetRootItem(root.release());
  Rebuild();
  if (selected != nullptr && selected != currentItem_) {
    currentItem_ = selected;
    ScrollToItem(selected);
    Invalidate();
  }
  ZDescriptionReader in(node);
  bool present = false;
  const bool checks = in.Truth("checkboxes", present);
  if (present) listFlags = checks ? (listFlags | kItemChecks) : (listFlags & ~kItemChecks);
  const bool show = in.Truth("showroot", present);
  if (present) SetTreeFlag(kShowRoot, show);
  const bool open = in.Truth("open", present);
  if (present) {
    SetOpenRecursive(*root_, open, false);
    root_->Set(ZTreeItem::kItemOpen, open);
    Rebuild();
  }
}
