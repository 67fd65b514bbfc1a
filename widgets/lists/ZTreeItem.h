#pragma once

// ZTreeItem: one item of a tree control. It owns its children and its user object and holds one
// reference on its caption, whose text is also the item's identifier in a stored tree state.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/ZControlExtensions.h"
#include "values/ZCaption.h"

class ZTreeItem {
 public:
  // Flag bits; bits 0-1 hold the check state (0 off, 1 on, 2 third state).
  static constexpr uint8_t kCheckMask = 0x03;
  static constexpr uint8_t kItemEnabled = 0x04;
  static constexpr uint8_t kItemOpen = 0x10;
  static constexpr uint8_t kItemHasCheckBox = 0x20;
  static constexpr uint8_t kNewItemFlags = kItemEnabled | kItemOpen | kItemHasCheckBox;

  // Enabled, open, with a check box, unchecked, and an empty single-line caption aligned
  // "left,center".
  ZTreeItem();
  ZTreeItem(const ZTreeItem&) = delete;
  ZTreeItem& operator=(const ZTreeItem&) = delete;
  // The user object, then the caption, then the children in order.
  virtual ~ZTreeItem();

  // Appends a child; this item owns it from now on.
  ZTreeItem& AddChild(std::unique_ptr<ZTreeItem> child);
  // Unlinks a child from its siblings and hands it to the caller; null when it is no child.
  std::unique_ptr<ZTreeItem> RemoveChild(ZTreeItem* child);
  // Deletes every child with its subtree.
  void ClearChildren() noexcept;
  // Stable reordering by less(a, b); the sibling links follow the new order.
  void SortChildren(const std::function<bool(const ZTreeItem&, const ZTreeItem&)>& less);

  ZTreeItem* GetParent() const noexcept { return parent_; }
  ZTreeItem* NextSibling() const noexcept { return next_; }
  ZTreeItem* PreviousSibling() const noexcept { return previous_; }
  int32_t GetLevel() const noexcept { return level_; }
  int32_t ChildCount() const noexcept { return static_cast<int32_t>(children_.size()); }
  ZTreeItem* GetChild(int32_t index) const noexcept {
    return children_[static_cast<size_t>(index)].get();
  }
  bool HasChildren() const noexcept { return !children_.empty(); }
  // True when this item lies above the other in the tree.
  bool IsAncestorOf(const ZTreeItem* other) const noexcept;

  uint8_t CheckState() const noexcept { return flags & kCheckMask; }
  void SetCheckState(uint8_t state) noexcept {
    flags = static_cast<uint8_t>((flags & ~kCheckMask) | (state & kCheckMask));
  }
  bool Has(uint8_t bit) const noexcept { return (flags & bit) != 0; }
  void Set(uint8_t bit, bool on) noexcept {
    flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
  }
  ZString CaptionText() const { return caption.IsEmpty() ? ZString() : caption.GetText(); }

  uint8_t flags = kNewItemFlags;
  ZCaptionRef caption;
  // Owned by the item and deleted with it.
  std::unique_ptr<ZExtensionObject> userObject;

 private:
  // A subtree moved under a new parent takes its levels from there.
  void Relevel(int32_t level) noexcept;

  ZTreeItem* parent_ = nullptr;
  ZTreeItem* next_ = nullptr;
  ZTreeItem* previous_ = nullptr;
  int32_t level_ = 0;
  std::vector<std::unique_ptr<ZTreeItem>> children_;
};
