#include "widgets/lists/ZTreeItem.h"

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
