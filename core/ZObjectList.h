#pragma once

// A list of objects that each know the lists they are in, so that either side can leave the
// other: destroying an item takes it out of every list, destroying a list clears the items'
// links to it. The list does not own its items.

#include "core/ZPointerArray.h"

class ZObjectList;

class ZBackLinked {
 public:
  ZBackLinked() = default;
  ZBackLinked(const ZBackLinked&) = delete;
  ZBackLinked& operator=(const ZBackLinked&) = delete;
  virtual ~ZBackLinked();

  int32_t ListCount() const { return lists_.Count(); }

 private:
  friend class ZObjectList;
  ZPointerArray<ZObjectList, false, ZPushGrowth::kPowerOfTwo> lists_;
};

class ZObjectList {
 public:
  ZObjectList() = default;
  ZObjectList(const ZObjectList&) = delete;
  ZObjectList& operator=(const ZObjectList&) = delete;
  ~ZObjectList();

  // Appends the item here and this list to the item's back-links.
  void AddWithBackLink(ZBackLinked* item);
  // Takes the item out of this list and this list out of the item's back-links.
  void Remove(ZBackLinked* item);

  int32_t Count() const { return items_.Count(); }
  ZBackLinked* operator[](int32_t index) const { return items_[index]; }

 private:
  friend class ZBackLinked;
  ZPointerArray<ZBackLinked, false, ZPushGrowth::kPowerOfTwo> items_;
};
