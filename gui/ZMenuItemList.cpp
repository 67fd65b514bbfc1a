#include "gui/ZMenuItemList.h"

#include <algorithm>

ZMenuItemList::~ZMenuItemList() {
  if (!owns_ || items_ == nullptr) return;
  for (ZMenuItemInterface* item : *items_) delete item;
  delete items_;
}

int32_t ZMenuItemList::Count() const noexcept {
  return items_ != nullptr ? static_cast<int32_t>(items_->size()) : 0;
}

ZMenuItemInterface* ZMenuItemList::ItemAt(int32_t index) const noexcept {
  if (index < 0 || index >= Count()) return nullptr;
  return (*items_)[static_cast<size_t>(index)];
}

int32_t ZMenuItemList::IndexOf(const ZMenuItemInterface* item) const noexcept {
  for (int32_t i = 0; i < Count(); ++i)
    if ((*items_)[static_cast<size_t>(i)] == item) return i;
  return -1;
}

bool ZMenuItemList::Move(int32_t from, int32_t to) noexcept {
  const int32_t last = Count() - 1;
  if (last < 0) return true;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  auto begin = items_->begin();
  if (from < to) {
    std::rotate(begin + from, begin + from + 1, begin + to + 1);
  } else if (to < from) {
    std::rotate(begin + to, begin + from, begin + from + 1);
  }
  return true;
}
