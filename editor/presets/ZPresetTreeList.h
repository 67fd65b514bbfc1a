#pragma once
// ZPresetTreeList: the Presets window's folder tree. Each item stands for one "Directory" of the
// preset database (the root item for the database root) and is captioned with the folder's
// name and the count of presets below it; the caption's text is the folder's name, so that the
// stored tree state follows names, not counts.
//
// Threads: [main thread] everything.

#include "core/ZString.h"
#include "widgets/lists/ZTreeControl.h"

class ZPresetFolderNode;
class ZPresetWindow;
class ZXMLItem;

// The presets below a folder at any depth, and those a search matches (all without a search).
struct ZPresetCounts {
  int32_t total = 0;
  int32_t matching = 0;
};

class ZPresetFolderItem : public ZTreeItem {
 public:
  // Children for the node's children, recursively, in the node's order.
  void AddChildren(const ZPresetFolderNode& node);

  // The folder's "Name"; empty for the root item.
  ZString name;
  // The "Directory" element (the database root for the root item), not owned.
  ZXMLItem* folder = nullptr;
  // What the caption shows; whether it was made under a search.
  ZPresetCounts counts;
  bool filtered = false;
};

// The drag type of presets dragged from a preset list.
inline const ZString kPresetDragType("preset");

class ZPresetTreeList : public ZTreeControl {
 public:
  ZPresetTreeList(ZControl* parent, const ZString& id, ZPresetWindow& owner);

  ZPresetFolderItem* Selected() const noexcept {
    return static_cast<ZPresetFolderItem*>(GetCurrentItem());
  }
  // Makes the item the current one without the changed event, opening its ancestors and
  // scrolling it into view.
  void SelectItem(ZPresetFolderItem& item);
  // The row under a point (control pixels); -1 outside the rows.
  int32_t RowUnder(ZPoint point) const noexcept;

  // Presets dragged from the list: the tree's selection follows the pointer without the changed
  // event; a drop moves the window's selected preset into the folder under the pointer.
  bool DragOver(ZControl* source, const ZString& payload, ZPoint point) override;
  bool Drop(ZControl* source, const ZString& payload, ZPoint point) override;

  ZPresetWindow& window;
};
