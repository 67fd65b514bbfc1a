#include "widgets/lists/ZTreeItem.h"

#include <algorithm>

ZTreeItem::ZTreeItem() {
  ZCaption& made = caption.Modify();
  made.TextFlags = static_cast<uint8_t>(made.TextFlags | ZCaption::kSingleLine);
  made.Alignment = ZCaption::kAlignLeft;
}

ZTreeItem::~ZTreeItem() {
  userObject.reset();
  caption = ZCaptionRef();
  for (auto& child : children_) child.reset();
}

ZTreeItem& ZTreeItem::AddChild(std::unique_ptr<ZTreeItem> child) {
  ZTreeItem& added = *child;
  added.parent_ = this;
  added.Relevel(level_ + 1);
  added.next_ = nullptr;
  added.previous_ = children_.empty() ? nullptr : children_.back().get();
  if (added.previous_ != nullptr) added.previous_->next_ = &added;
  children_.push_back(std::move(child));
  return added;
}

std::unique_ptr<ZTreeItem> ZTreeItem::RemoveChild(ZTreeItem* child) {
  const auto found = std::find_if(children_.begin(), children_.end(),
                                  [child](const auto& own) { return own.get() == child; });
  if (found == children_.end()) return nullptr;
  std::unique_ptr<ZTreeItem> removed = std::move(*found);
  children_.erase(found);
  if (removed->previous_ != nullptr) removed->previous_->next_ = removed->next_;
  if (removed->next_ != nullptr) removed->next_->previous_ = removed->previous_;
  removed->parent_ = removed->next_ = removed->previous_ = nullptr;
  return removed;
}

void ZTreeItem::ClearChildren() noexcept { children_.clear(); }

void ZTreeItem::SortChildren(const std::function<bool(const ZTreeItem&, const ZTreeItem&)>& less) {
  std::stable_sort(children_.begin(), children_.end(),
                   [&less](const auto& a, const auto& b) { return less(*a, *b); });
  ZTreeItem* previous = nullptr;
  for (auto& child : children_) {
    child->previous_ = previous;
    child->next_ = nullptr;
    if (previous != nullptr) previous->next_ = child.get();
    previous = child.get();
  }
}

void ZTreeItem::Relevel(int32_t level) noexcept {
  level_ = level;
  for (auto& child : children_) child->Relevel(level + 1);
}

bool ZTreeItem::IsAncestorOf(const ZTreeItem* other) const noexcept {
  for (const ZTreeItem* up = other != nullptr ? other->parent_ : nullptr; up != nullptr;
       up = up->parent_) {
    if (up == this) return true;
  }
  return false;
}
