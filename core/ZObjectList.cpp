#include "core/ZObjectList.h"

namespace {

template <class Array, class Item>
void RemoveEvery(Array& array, Item* item) {
  for (int32_t i = array.IndexOf(item); i >= 0; i = array.IndexOf(item))
    array.RemoveAt(i, true, false);
}

}  // namespace

ZBackLinked::~ZBackLinked() {
  for (ZObjectList* list : lists_) RemoveEvery(list->items_, this);
}

ZObjectList::~ZObjectList() {
  for (ZBackLinked* item : items_) RemoveEvery(item->lists_, this);
}

void ZObjectList::AddWithBackLink(ZBackLinked* item) {
  items_.Push(item);
  item->lists_.Push(this);
}

void ZObjectList::Remove(ZBackLinked* item) {
  RemoveEvery(items_, item);
  RemoveEvery(item->lists_, this);
}
