#include "widgets/lists/ZListModel.h"

int32_t ZListModel::IndexOf(const ZListItem* item) const noexcept {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (GetItem(i) == item) return i;
  }
  return -1;
}

ZListItemArray::~ZListItemArray() {
  if (!ownsItems_) return;
  for (ZListItem*& item : items_) {
    delete item;
    item = nullptr;
  }
}

bool ZListItemArray::MoveItem(int32_t from, int32_t to) {
  MoveRow(items_, from, to);
  return true;
}
