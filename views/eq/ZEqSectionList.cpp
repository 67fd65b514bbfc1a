#include "views/eq/ZEqSectionList.h"

#include <algorithm>
#include <bit>
#include <utility>

void ZEqSectionList::Reallocate(int32_t capacity) {
  if (capacity == capacity_) return;
  if (capacity <= 0) {
    items_.reset();
    capacity_ = 0;
    return;
  }
  auto items = std::make_unique<std::unique_ptr<ZEqSection>[]>(static_cast<size_t>(capacity));
  for (int32_t i = 0; i < std::min(count_, capacity); ++i) items[i] = std::move(items_[i]);
  items_ = std::move(items);
  capacity_ = capacity;
}

void ZEqSectionList::Resize(int32_t n, bool allowShrink) {
  if (n < count_) {
    if (allowShrink) Truncate(n);
    return;
  }
  while (count_ < n) {
    if (count_ == capacity_)
      Reallocate(count_ == 0 ? 1
                             : static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(count_)) << 1));
    items_[count_] = std::make_unique<ZEqSection>();
    ++count_;
  }
}

void ZEqSectionList::Truncate(int32_t n) {
  if (n > count_) return;
  n = std::max(n, 0);
  for (int32_t i = n; i < count_; ++i) items_[i].reset();
  count_ = n;
  Reallocate(n < 3 ? n : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n))));
}
