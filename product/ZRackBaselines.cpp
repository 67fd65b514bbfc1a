#include "product/ZRackBaselines.h"

#include <functional>

void ZRackBaselines::Clear() {
  keys_.clear();
  entries_.clear();
  slots_.clear();
}

void ZRackBaselines::Reserve(size_t count, size_t keyBytes) {
  keys_.reserve(keys_.size() + keyBytes);
  entries_.reserve(entries_.size() + count);
  Index(entries_.size() + count);
}

size_t ZRackBaselines::SlotOf(std::string_view identity) const {
  const size_t mask = slots_.size() - 1;
  size_t slot = std::hash<std::string_view>{}(identity) & mask;
  while (slots_[slot] != 0 && KeyOf(entries_[slots_[slot] - 1]) != identity)
    slot = (slot + 1) & mask;
  return slot;
}

void ZRackBaselines::Index(size_t count) {
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  if (size <= slots_.size()) return;
  slots_.assign(size, 0);
  for (size_t place = 0; place < entries_.size(); ++place)
    slots_[SlotOf(KeyOf(entries_[place]))] = static_cast<uint32_t>(place + 1);
}

void ZRackBaselines::Set(std::string_view identity, Baseline baseline) {
  Index(entries_.size() + 1);
  const size_t slot = SlotOf(identity);
  if (slots_[slot] != 0) {
    entries_[slots_[slot] - 1].baseline = baseline;
    return;
  }
  entries_.push_back({static_cast<uint32_t>(keys_.size()), static_cast<uint32_t>(identity.size()),
                      baseline});
  keys_.append(identity);
  slots_[slot] = static_cast<uint32_t>(entries_.size());
}

const ZRackBaselines::Baseline* ZRackBaselines::Find(std::string_view identity) const {
  if (slots_.empty()) return nullptr;
  const uint32_t place = slots_[SlotOf(identity)];
  return place != 0 ? &entries_[place - 1].baseline : nullptr;
}
