#include "dsp/filters/ZFilterCascadeArray.h"

#include <algorithm>
#include <bit>

int32_t ZFilterCascadeArray::CapacityFor(int32_t count) noexcept {
  if (count < 3) return std::max(count, 0);
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
}

void ZFilterCascadeArray::Reallocate(int32_t capacity) {
  if (capacity == capacity_) return;
  std::unique_ptr<ZFilterCascade[]> fresh;
  if (capacity > 0) {
    fresh = std::make_unique<ZFilterCascade[]>(static_cast<size_t>(capacity));
    std::copy(records_.get(), records_.get() + std::min(count_, capacity), fresh.get());
  }
  records_ = std::move(fresh);
  capacity_ = capacity;
}

void ZFilterCascadeArray::Resize(int32_t count) {
  count = std::max(count, 0);
  if (count < count_) {
    Shrink(count, false);
    return;
  }
  if (count > capacity_) Reallocate(CapacityFor(count));
  std::fill(records_.get() + count_, records_.get() + count, ZFilterCascade{});
  count_ = count;
}

void ZFilterCascadeArray::Shrink(int32_t n, bool keep) {
  if (count_ < n) return;
  const int32_t m = std::max(n, 0);
  if (!keep)
    for (int32_t i = m; i < count_; ++i) records_[static_cast<size_t>(i)].count = 0;
  count_ = m;
  Reallocate(CapacityFor(m));
}

void ZFilterCascadeArray::Clear(bool keepBlocks, bool freeStorage) {
  if (!keepBlocks)
    for (int32_t i = 0; i < count_; ++i) records_[static_cast<size_t>(i)].count = 0;
  count_ = 0;
  if (freeStorage) Reallocate(0);
}
