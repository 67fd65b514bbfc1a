#include "widgets/lists/ZListItemModel.h"

#include <algorithm>

ZListItemModel::~ZListItemModel() {
  if (!ownsItems_) return;
  for (ZListItem* item : items_) delete item;
}

int32_t ZListItemModel::IndexOf(const ZListItem* item) const noexcept {
  const auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int32_t>(found - items_.begin());
}

bool ZListItemModel::MoveItem(int32_t from, int32_t to) {
  const int32_t count = GetCount();
  if (count == 0) return true;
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
