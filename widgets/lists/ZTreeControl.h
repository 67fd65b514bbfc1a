#pragma once

// ZTreeControl: a hierarchy of ZTreeItems shown as rows. Only items whose ancestors are all
// open are rows; every open item shows its children below it, indented by level, with optional
// tree lines, expander boxes and check boxes. The rows are a flat array rebuilt whenever the
// structure or an open state changes (ApplyStyle and InvalidateArea rebuild them).
//
// Stored state: "selected" holds the path of the current item as "item" elements with "id" =
// caption text, top level first; every item's state element has "open" = 1 when open, "check"
// = 1 when item checks are on and it is checked, and an "item" sub-element with "id" for each
// child that has a caption and something to store.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/lists/ZListControl.h"
#include "widgets/lists/ZTreeItem.h"

class ZTreeControl;

// The payload of the check and open events: the tree and the item.
struct ZTreeItemEventPayload {
  ZEventQueue* queue = nullptr;
  ZTreeControl* control = nullptr;
  void* reserved = nullptr;
  ZTreeItem* item = nullptr;
};

class ZTreeControl : public ZListControl {
 public:
  // Tree flags.
  static constexpr uint8_t kOwnsRoot = 0x01;
  static constexpr uint8_t kShowRoot = 0x02;
  // Selecting a row opens its item and the item's ancestors.
  static constexpr uint8_t kOpenOnSelect = 0x04;
  // With kOpenOnSelect: everything is closed first.
  static constexpr uint8_t kCloseOthersOnSelect = 0x08;
  static constexpr uint8_t kDefaultTreeFlags = kOwnsRoot | kShowRoot | kCloseOthersOnSelect;

  ZTreeControl(ZControl* parent, const ZString& id);
  // With kOwnsRoot the root goes with its whole subtree; then the open and check events, the
  // rows, the list part, the control with its children.
  ~ZTreeControl() override;

  // --- Control operations ---
  // The "treecontrol" type: the tree attributes, a new owned root from the first "item" (its
  // "item"s its children, recursively; "check", "hascheckbox", "enabled", "open", and the last
  // "selected" the current item), then "checkboxes", "showroot" and "open" for every item.
  void LoadFromDescription(ZXMLItem& node) override;
  // What every tree reads: the list attributes, then "showroot" (its lowest bit).
  void LoadTreeAttributes(ZXMLItem& node);
  // Width 0, height = minimum visible rows x row height.
  ZPoint GetMinimalClientSize() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  // Rebuilds the rows, then repaints.
  void InvalidateArea(const ZRect& area) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  int32_t OnEvent(ZInputEvent& event) override;
  // The hand over a check box (item checks on) or over the expander of an item with children.
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

  // --- The tree's own operations ---
  virtual void PaintRow(ZDrawer& drawer, const ZRect& rowRect, const ZRect& visible, int32_t row);
  // A shared copy of the item's caption.
  virtual ZCaptionRef GetItemCaption(ZTreeItem& item);
  virtual bool StoreItemState(ZTreeItem& item, ZXMLItem& node);
  virtual void LoadItemState(ZTreeItem& item, ZXMLItem& node);
  // Whether the item shows no expander and ignores a toggle; trees whose children are made on
  // demand answer before the children exist.
  virtual bool IsLeaf(ZTreeItem& item) { return !item.HasChildren(); }
  // Called before the children of an open or opening item are used, to make them on demand.
  virtual void PrepareChildren(ZTreeItem&) {}
  // Called after the user closed the item.
  virtual void OnItemClosed(ZTreeItem&) {}
  // The item's caption and state attributes, then its "item" children; the last item that
  // says "selected" goes to selected.
  static void LoadItem(ZTreeItem& item, ZXMLItem& node, ZTreeItem*& selected);

  // --- Root, rows and selection ---
  // Replaces the tree by one fresh, empty root item.
  void ResetRootItem();
  // The current root is kept as it is; an owned old root is deleted. The selection, the rows
  // and a pending scroll item are dropped whenever the root changes; a laid-out tree rebuilds
  // its rows at once, one that is not laid out yet at its first layout.
  void SetRootItem(ZTreeItem* item);
  ZTreeItem* GetRootItem() const noexcept { return root_; }
  ZTreeItem* GetCurrentItem() const noexcept { return currentItem_; }
  const std::vector<ZTreeItem*>& Rows() const noexcept { return rows_; }
  int32_t RowOf(const ZTreeItem* item) const noexcept;
  // Recomputes the row height, the rows, the current item and the scroll range.
  void RebuildRows();
  // An index outside the rows or the row of the current item changes nothing; otherwise the
  // row's item becomes current, is scrolled into view and repainted; with notify the changed
  // event is posted.
  void SelectRow(int32_t row, bool notify);
  // Makes the item visible (opening its ancestors) and scrolls its row into view.
  void ScrollToItem(ZTreeItem* item);
  void ScrollToRow(int32_t row);
  // The row's rectangle in control pixels.
  ZRect RowRect(int32_t row) const noexcept;
  // Where the item's caption begins in its row (control pixels), after its indent and check box.
  int32_t CaptionLeft(const ZTreeItem& item) const noexcept { return GeometryOf(item).captionLeft; }

  // --- Open and check states ---
  // Off becomes on, anything else off; a disabled item changes nothing and posts nothing.
  void ToggleCheck(ZTreeItem& item);
  // Closing an ancestor of the current item makes it the current item.
  void ToggleOpen(ZTreeItem& item);
  // The item's children (and, when opening, all descendants) and every ancestor.
  void SetOpenRecursive(ZTreeItem& item, bool open, bool repaint);
  // Children of the item (of the root for null); closing leaves deeper items as they are.
  void SetChildrenOpen(ZTreeItem* item, bool open);
  // Check state and open flag of the item and all its descendants.
  static void ClearItemStates(ZTreeItem& item);

  // --- Stored paths ---
  // True when an "item" was written; the sub-element is added in any case for an item.
  bool StoreItemPath(const ZTreeItem* item, ZXMLItem& node, const ZString& name);
  // The deepest item the stored path reaches (the root when its first step matches nothing);
  // a missing path element reaches the root and is not added. Null without a root.
  ZTreeItem* FindItemByPath(const ZXMLItem& node, const ZString& name);
  // The first child whose caption text equals the identifier ignoring case; -1 for none or an
  // empty identifier.
  static int32_t FindChildById(const ZTreeItem& item, const ZString& id);
  bool StoreItemCheck(const ZTreeItem& item, ZXMLItem& node);

  bool HasTreeFlag(uint8_t flag) const noexcept { return (treeFlags & flag) != 0; }
  void SetTreeFlag(uint8_t flag, bool on) noexcept {
    treeFlags = static_cast<uint8_t>(on ? treeFlags | flag : treeFlags & ~flag);
  }

  // Geometry, in pixels of the style's 1x design: painting and hit zones use them zoomed by
  // the style's horizontal zoom, as the row height and the check box are.
  int32_t drawLines = 1;
  int32_t indentOrigin = 2;
  int32_t indent = 14;
  int32_t lineOffset = 5;
  int32_t lineGap = 2;
  int32_t expanderSize = 9;
  ZEvent<ZTreeItemEventPayload> checkEvent;
  ZEvent<ZTreeItemEventPayload> openEvent;
  uint8_t treeFlags = kDefaultTreeFlags;

 private:
  // Horizontal places of an item's parts in control pixels.
  struct ItemGeometry {
    int32_t expanderLeft;
    int32_t checkLeft;
    int32_t captionLeft;
    bool showsCheckBox;
  };
  ItemGeometry GeometryOf(const ZTreeItem& item) const noexcept;
  // The row height (UpdateRowHeight), the check box and the geometry above at the style's
  // zoom.
  void UpdateZoomedGeometry();
  struct ZoomedGeometry {
    int32_t indentOrigin, indent, lineOffset, lineGap, expanderSize, checkMargin;
  };
  // The row under a point (control pixels), -1 below the last row or without a row height.
  int32_t RowAt(ZPoint point) const noexcept;
  // Which part of its row a point hits.
  enum class Part { kNone, kCheckBox, kExpander, kRow };
  Part PartAt(ZTreeItem& item, int32_t x);
  void ScrollRowIntoView(int32_t row);
  void OpenAncestors(ZTreeItem& item);
  void Rebuild() { InvalidateArea(ZRect{}); }
  void PostItemEvent(ZEvent<ZTreeItemEventPayload>& event, ZTreeItem& item);
  int32_t OnMouseDown(ZInputEvent& event, ZPoint local);
  int32_t OnKeyDown(ZInputEvent& event);
  void OnScrolled(ZControlEventPayload* payload);

  ZTreeItem* root_ = nullptr;
  ZTreeItem* currentItem_ = nullptr;
  std::vector<ZTreeItem*> rows_;
  ZTreeItem* pendingScrollItem_ = nullptr;
  ZoomedGeometry zoomed_{indentOrigin, indent, lineOffset, lineGap, expanderSize, checkMargin};
};
