#include "widgets/lists/ZTreeControl.h"

#include <algorithm>

#include "gui/ZDescriptionReader.h"
#include "widgets/controls/ZScrollBar.h"

ZTreeControl::ZTreeControl(ZControl* parent, const ZString& id) : ZListControl(parent, id) {
  vScrollBar->changeEvents[0].AddListener(this, &ZTreeControl::OnScrolled);
}

ZTreeControl::~ZTreeControl() {
  if (HasTreeFlag(kOwnsRoot)) delete root_;
  // The members go next: the rows, then the open and check events, then the list part.
}

void ZTreeControl::OnScrolled(ZControlEventPayload*) { Invalidate(); }

void ZTreeControl::LoadTreeAttributes(ZXMLItem& node) {
  ZListControl::LoadFromDescription(node);
  ZDescriptionReader in(node);
  bool present = false;
  const bool show = in.Truth("showroot", present);
  if (present) SetTreeFlag(kShowRoot, show);
}

ZPoint ZTreeControl::GetMinimalClientSize() {
  UpdateZoomedGeometry();
  return {0, minVisibleRows * rowHeight};
}

void ZTreeControl::ApplyStyle() {
  ZControl::ApplyStyle();
  RebuildRows();
}

void ZTreeControl::InvalidateArea(const ZRect&) {
  RebuildRows();
  Invalidate();
}

// --- Root, rows and selection ---

void ZTreeControl::ResetRootItem() { SetRootItem(new ZTreeItem()); }

void ZTreeControl::SetRootItem(ZTreeItem* item) {
  if (item == root_) return;
  if (root_ != nullptr && HasTreeFlag(kOwnsRoot)) delete root_;
  root_ = item;
  // Nothing may keep pointing into the old tree, laid out or not.
  currentItem_ = nullptr;
  pendingScrollItem_ = nullptr;
  rows_.clear();
  if (window != nullptr && window->HasFlag(ZControlFlag::WindowLaidOut)) {
    RebuildRows();
    Invalidate();
  }
}

int32_t ZTreeControl::RowOf(const ZTreeItem* item) const noexcept {
  if (item == nullptr) return -1;
  const auto found = std::find(rows_.begin(), rows_.end(), item);
  return found == rows_.end() ? -1 : static_cast<int32_t>(found - rows_.begin());
}

void ZTreeControl::UpdateZoomedGeometry() {
  UpdateRowHeight();
  // The form of the style for the window's scale: the base style's zoom leaves out a scaled
  // desktop's.
  ZStyle* style = GetPaintStyle();
  const auto zoom = [style](int32_t pixels) {
    return style != nullptr ? style->ScaleX(pixels) : pixels;
  };
  checkWidth = zoom(checkWidth);
  zoomed_ = {zoom(indentOrigin), zoom(indent),       zoom(lineOffset),
             zoom(lineGap),      zoom(expanderSize), zoom(checkMargin)};
}

void ZTreeControl::RebuildRows() {
  UpdateZoomedGeometry();
  rows_.clear();
  bool firstBecameCurrent = false;
  if (root_ != nullptr) {
    bool currentSeen = false;
    // Depth first without recursion, so that a deep tree cannot exhaust the stack.
    std::vector<ZTreeItem*> pending;
    // A hidden root shows its first child's branch only.
    if (HasTreeFlag(kShowRoot)) {
      pending.push_back(root_);
    } else {
      // A root whose children are made on demand makes them before it is read.
      PrepareChildren(*root_);
      if (root_->HasChildren()) pending.push_back(root_->GetChild(0));
    }
    while (!pending.empty()) {
      ZTreeItem* item = pending.back();
      pending.pop_back();
      rows_.push_back(item);
      currentSeen = currentSeen || item == currentItem_;
      if (!item->Has(ZTreeItem::kItemOpen)) continue;
      PrepareChildren(*item);
      for (int32_t i = item->ChildCount() - 1; i >= 0; --i) pending.push_back(item->GetChild(i));
    }
    if (!currentSeen) {
      currentItem_ = nullptr;
      if (!rows_.empty()) {
        currentItem_ = rows_.front();
        firstBecameCurrent = true;
      }
    }
  }
  if (ZTreeItem* pendingItem = pendingScrollItem_) {
    pendingScrollItem_ = nullptr;
    ScrollToItem(pendingItem);
  }
  const int64_t content = int64_t(rows_.size()) * rowHeight;
  vScrollBar->SetRange(0, static_cast<int32_t>(std::min<int64_t>(content, INT32_MAX) - 1),
                       vScrollBar->GetPosition(), clientRect.Height(), false);
  if (firstBecameCurrent || !HasFlag(ZControlFlag::PlacementDone)) ScrollToItem(currentItem_);
}

void ZTreeControl::SelectRow(int32_t row, bool notify) {
  if (row < 0 || row >= static_cast<int32_t>(rows_.size())) return;
  ZTreeItem* item = rows_[static_cast<size_t>(row)];
  if (item == currentItem_) return;
  currentItem_ = item;
  ScrollToItem(item);
  Invalidate();
  if (notify) PostListEvent(changedEvent);
}

void ZTreeControl::OpenAncestors(ZTreeItem& item) {
  for (ZTreeItem* up = item.GetParent(); up != nullptr; up = up->GetParent()) {
    up->Set(ZTreeItem::kItemOpen, true);
  }
}

void ZTreeControl::ScrollToItem(ZTreeItem* item) {
  if (item == nullptr) return;
  if (!rows_.empty() && rowHeight < 1) {
    pendingScrollItem_ = item;
    return;
  }
  int32_t row = RowOf(item);
  if (row < 0) {
    OpenAncestors(*item);
    Rebuild();
    row = RowOf(item);
    if (row < 0 || rowHeight < 1) return;
  }
  ScrollRowIntoView(row);
}

void ZTreeControl::ScrollRowIntoView(int32_t row) {
  const int32_t last = static_cast<int32_t>(rows_.size()) - 1;
  const int32_t top = rowHeight * std::min(row, last);
  vScrollBar->ScrollIntoView(top, top + rowHeight, true);
  Invalidate();
}

void ZTreeControl::ScrollToRow(int32_t row) {
  if (rows_.empty()) return;
  row = std::clamp(row, 0, static_cast<int32_t>(rows_.size()) - 1);
  if (rowHeight >= 1) {
    ScrollRowIntoView(row);
  } else {
    pendingScrollItem_ = rows_[static_cast<size_t>(row)];
  }
}

ZRect ZTreeControl::RowRect(int32_t row) const noexcept {
  const int32_t y1 = clientRect.y1 + row * rowHeight - ScrollPosition();
  return {clientRect.x1 + 2, y1, clientRect.x2 - 2, y1 + rowHeight - 1};
}

// --- Open and check states ---

void ZTreeControl::PostItemEvent(ZEvent<ZTreeItemEventPayload>& event, ZTreeItem& item) {
  event.Post(&ZEventQueue::Global(), ZTreeItemEventPayload{nullptr, this, nullptr, &item});
}

void ZTreeControl::ToggleCheck(ZTreeItem& item) {
  if (!item.Has(ZTreeItem::kItemEnabled)) return;
  item.SetCheckState(item.CheckState() == 0 ? 1 : 0);
  const int32_t row = RowOf(&item);
  if (row >= 0) {
    const int32_t y1 = clientRect.y1 + row * rowHeight - ScrollPosition();
    InvalidateRect(ZRect{clientRect.x1, y1, clientRect.x2, y1 + rowHeight - 1});
  }
  PostItemEvent(checkEvent, item);
}

void ZTreeControl::ToggleOpen(ZTreeItem& item) {
  if (IsLeaf(item)) return;
  if (!item.Has(ZTreeItem::kItemOpen)) {
    item.Set(ZTreeItem::kItemOpen, true);
    PrepareChildren(item);
    if (item.HasChildren()) ScrollToItem(item.GetChild(item.ChildCount() - 1));
    ScrollToItem(&item);
  } else {
    if (item.IsAncestorOf(currentItem_)) currentItem_ = &item;
    item.Set(ZTreeItem::kItemOpen, false);
    OnItemClosed(item);
  }
  Rebuild();
  PostItemEvent(openEvent, item);
  PostListEvent(changedEvent);
}

void ZTreeControl::SetOpenRecursive(ZTreeItem& item, bool open, bool repaint) {
  SetChildrenOpen(&item, open);
  for (ZTreeItem* up = item.GetParent(); up != nullptr; up = up->GetParent()) {
    up->Set(ZTreeItem::kItemOpen, open);
  }
  if (repaint) Rebuild();
}

void ZTreeControl::SetChildrenOpen(ZTreeItem* item, bool open) {
  if (item == nullptr) item = root_;
  if (item == nullptr) return;
  std::vector<ZTreeItem*> pending{item};
  while (!pending.empty()) {
    ZTreeItem* at = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < at->ChildCount(); ++i) {
      ZTreeItem* child = at->GetChild(i);
      child->Set(ZTreeItem::kItemOpen, open);
      if (open) pending.push_back(child);
    }
  }
}

void ZTreeControl::ClearItemStates(ZTreeItem& item) {
  std::vector<ZTreeItem*> pending{&item};
  while (!pending.empty()) {
    ZTreeItem* at = pending.back();
    pending.pop_back();
    at->SetCheckState(0);
    at->Set(ZTreeItem::kItemOpen, false);
    for (int32_t i = 0; i < at->ChildCount(); ++i) pending.push_back(at->GetChild(i));
  }
}
