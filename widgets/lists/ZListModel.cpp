#include "widgets/lists/ZListModel.h"

#include <algorithm>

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
  const int32_t count = GetCount();
  if (from == to || count == 0) return true;
  from = std::clamp(from, 0, count - 1);
  to = std::clamp(to, 0, count - 1);
  const auto first = items_.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
  }
  return true;
}
