#include "modules/dynamics/ZFollowerChannelList.h"

#include <algorithm>
#include <bit>

int32_t ZFollowerChannelList::CapacityFor(int32_t count) {
  if (count <= 2) return std::max(count, 0);
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
}

void ZFollowerChannelList::Resize(int32_t count) {
  count = std::max(count, 0);
  if (count < Count()) {
    Shrink(count);
    return;
  }
  records_.reserve(static_cast<size_t>(CapacityFor(count)));
  while (Count() < count) {
    records_.push_back(std::make_unique<ZDetectorChannel>());
  }
  ApplyCapacity();
}

void ZFollowerChannelList::Shrink(int32_t count) {
  if (Count() < count) return;
  records_.resize(static_cast<size_t>(std::max(count, 0)));
  ApplyCapacity();
}

void ZFollowerChannelList::Clear(bool freeStorage) {
  records_.clear();
  pointers_.clear();
  if (freeStorage) {
    records_.shrink_to_fit();
    pointers_.shrink_to_fit();
  }
}

void ZFollowerChannelList::ApplyCapacity() {
  const auto capacity = static_cast<size_t>(CapacityFor(Count()));
  if (pointers_.capacity() != capacity) {
    std::vector<ZDetectorChannel*> table;
    table.reserve(capacity);
    pointers_.swap(table);
  }
  pointers_.clear();
  for (const auto& record : records_) pointers_.push_back(record.get());
}
