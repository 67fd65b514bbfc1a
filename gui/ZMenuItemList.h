#pragma once
// ZMenuItemList: the item list a popup menu or list box reads its rows from: a list of items and
// whether the list owns them. Items are reached through their ZMenuItemInterface; the rows they
// show are written with ZMenuItem::BuildCellMarkup (widgets/menus/ZMenuItem.h).

#include <cstdint>
#include <vector>

// The interface embedded in every menu or list item; the standard controls give it its state,
// flags, command and caption.
class ZMenuItemInterface {
 public:
  ZMenuItemInterface() = default;
  ZMenuItemInterface(const ZMenuItemInterface&) = delete;
  ZMenuItemInterface& operator=(const ZMenuItemInterface&) = delete;
  virtual ~ZMenuItemInterface() = default;
};

class ZMenuItemList {
 public:
  using Items = std::vector<ZMenuItemInterface*>;

  ZMenuItemList() noexcept = default;
  // With owns set, the list and its items are deleted with this object.
  ZMenuItemList(Items* items, bool owns) noexcept : items_(items), owns_(owns) {}
  ZMenuItemList(const ZMenuItemList&) = delete;
  ZMenuItemList& operator=(const ZMenuItemList&) = delete;
  ~ZMenuItemList();

  int32_t Count() const noexcept;
  ZMenuItemInterface* ItemAt(int32_t index) const noexcept;
  // -1 when the item is not in the list.
  int32_t IndexOf(const ZMenuItemInterface* item) const noexcept;
  // Takes the item at from out and inserts it at to, both clamped to the list; the items between
  // shift by one. True.
  bool Move(int32_t from, int32_t to) noexcept;

 private:
  Items* items_ = nullptr;
  bool owns_ = false;
};
