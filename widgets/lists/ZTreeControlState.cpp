// The tree's stored state: open and check states by caption text, and the current item's path.

#include <climits>
#include <cstdint>
#include <vector>

#include "io/ZXMLItem.h"
#include "widgets/lists/ZTreeControl.h"

namespace {
const ZString kItem("item");
const ZString kSelected("selected");
const ZXMLKey kId("id");
const ZXMLKey kOpen("open");
const ZXMLKey kCheck("check");

int32_t ReadInt(ZXMLItem& node, const ZXMLKey& key) {
  return node.HasAttribute(key) ? node.GetAttribute().GetInt() : 0;
}
}  // namespace

bool ZTreeControl::StoreItemCheck(const ZTreeItem& item, ZXMLItem& node) {
  if (!HasItemChecks() || item.CheckState() == 0) return false;
  node.SetAttribute(kCheck, ZVariant(int32_t{1}));
  return true;
}

bool ZTreeControl::StoreItemState(ZTreeItem& item, ZXMLItem& node) {
  bool stored = StoreItemCheck(item, node);
  if (item.Has(ZTreeItem::kItemOpen)) {
    node.SetAttribute(kOpen, ZVariant(int32_t{1}));
    stored = true;
  } else if (!HasItemChecks()) {
    return stored;  // a closed branch keeps only its own check
  }
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    ZTreeItem& child = *item.GetChild(i);
    const ZString text = child.CaptionText();
    if (text.Length() == 0) continue;
    ZXMLItem* sub = node.AddSubItem(kItem);
    if (StoreItemState(child, *sub)) {
      sub->SetAttribute(kId, ZVariant(text));
      stored = true;
    } else {
      node.RemoveSubItem(sub, false);
    }
  }
  return stored;
}

bool ZTreeControl::StoreControlState(ZXMLItem& node) {
  node.Clear();
  bool stored = ZControl::StoreControlState(node);
  stored = StoreItemPath(currentItem_, node, kSelected) || stored;
  if (root_ == nullptr) return stored;
  if (!HasTreeFlag(kShowRoot)) root_->Set(ZTreeItem::kItemOpen, true);  // a hidden root is open
  StoreItemState(*root_, node);
  return stored;
}

void ZTreeControl::LoadItemState(ZTreeItem& item, ZXMLItem& node) {
  if (HasItemChecks()) item.SetCheckState(static_cast<uint8_t>(ReadInt(node, kCheck) & 3));
  if (ReadInt(node, kOpen) != 0) item.Set(ZTreeItem::kItemOpen, true);
  for (ZXMLItem* sub = node.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (!(sub->GetName() == kItem)) continue;
    const int32_t index = FindChildById(item, sub->GetAttributeText(kId, ZString()));
    if (index >= 0) LoadItemState(*item.GetChild(index), *sub);
  }
  if (&item == root_ && HasTreeFlag(kOpenOnSelect)) {
    // The selection step opens the path to the selected item.
    for (int32_t i = 0; i < item.ChildCount(); ++i) {
      item.GetChild(i)->Set(ZTreeItem::kItemOpen, false);
    }
    Invalidate();
  }
}

void ZTreeControl::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  if (root_ == nullptr) return;
  currentItem_ = nullptr;
  ClearItemStates(*root_);
  LoadItemState(*root_, node);
  // The rows of the old open states are gone; the next rebuild makes them from the loaded ones.
  rows_.clear();
  ZTreeItem* selected = FindItemByPath(node, kSelected);
  if (selected != nullptr && selected != currentItem_) {
    currentItem_ = selected;
    ScrollToItem(selected);
    Invalidate();
    PostListEvent(changedEvent);
  } else {
    Rebuild();
  }
}

bool ZTreeControl::StoreItemPath(const ZTreeItem* item, ZXMLItem& node, const ZString& name) {
  if (item == nullptr) return false;
  std::vector<ZString> texts;
  for (const ZTreeItem* at = item; at != nullptr && at != root_; at = at->GetParent()) {
    ZString text = at->CaptionText();
    if (text.Length() != 0) texts.push_back(std::move(text));
  }
  ZXMLItem* path = node.AddSubItem(name);
  for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
    path->AddSubItem(kItem)->SetAttribute(kId, ZVariant(*text));
  }
  return !texts.empty();
}

ZTreeItem* ZTreeControl::FindItemByPath(ZXMLItem& node, const ZString& name) {
  if (root_ == nullptr) return nullptr;
  // Found, never added: a state load leaves the document it reads as it was.
  ZXMLItem* path = node.FindSubItem(name);
  ZTreeItem* at = root_;
  for (ZXMLItem* step = path != nullptr ? path->FirstSubItem() : nullptr; step != nullptr;
       step = step->NextSibling()) {
    if (!(step->GetName() == kItem)) continue;
    const int32_t index = FindChildById(*at, step->GetAttributeText(kId, ZString()));
    if (index < 0) break;
    at = at->GetChild(index);
  }
  return at;
}

int32_t ZTreeControl::FindChildById(const ZTreeItem& item, const ZString& id) {
  if (id.Length() == 0) return -1;
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    if (item.GetChild(i)->CaptionText().CompareNoCase(0, id, 0, INT32_MAX) == 0) return i;
  }
  return -1;
}
