#pragma once

// The index of the tables keyed by text: one block of 8-byte slots, each the key's hash and the
// place of its entry in the table's entry store, searched by linear probing from the hash's own
// slot. More than half the slots are never taken, so a probe run stays short, and growing
// rewrites 8 bytes a slot and reads no entry. Equal keys follow each other in a run, the newest
// first; removal closes the gap by moving later slots of the run back, so no run is ever broken.

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/ZArrayStorage.h"

namespace detail {

struct ZKeySlot {
  uint32_t hash;
  int32_t entry;  // negative: the slot is free
};

class ZKeySlotIndex {
 public:
  static constexpr int32_t kInitialSlots = 32;

  ZKeySlotIndex() = default;
  ZKeySlotIndex(const ZKeySlotIndex&) = delete;
  ZKeySlotIndex& operator=(const ZKeySlotIndex&) = delete;
  ~ZKeySlotIndex() { ZHeapBlocks::Free(slots_); }

  // 0 before the first insertion, then a power of two from 32.
  int32_t SlotCount() const { return slotCount_; }
  int32_t Mask() const { return slotCount_ - 1; }
  bool HasSlots() const { return slotCount_ > 0; }
  const ZKeySlot& SlotAt(int32_t position) const { return slots_[position]; }

  // 32 free slots when there are none.
  void EnsureSlots() {
    if (slotCount_ > 0) return;
    // A block kept by Clear holds at least 32.
    if (slots_ == nullptr)
      slots_ = static_cast<ZKeySlot*>(ZHeapBlocks::Allocate(sizeof(ZKeySlot) * kInitialSlots));
    MarkFree(slots_, kInitialSlots);
    slotCount_ = kInitialSlots;
  }

  // Makes room for count taken slots (the entries the table will hold), doubling the slots when
  // more than half would be taken. When memory runs out the index is left as it was.
  void Reserve(int32_t count) {
    EnsureSlots();
    if (2 * int64_t{count} <= slotCount_) return;
    // Past 2^30 slots this throws rather than wrap.
    const int32_t n = ZRoundedCapacity(int64_t{slotCount_} * 2, 2);
    auto* block = static_cast<ZKeySlot*>(ZHeapBlocks::Allocate(sizeof(ZKeySlot) * n));
    MarkFree(block, n);
    // Runs are read from a free slot on, so a run that wraps past the end keeps its order.
    const auto oldMask = static_cast<uint32_t>(slotCount_ - 1);
    uint32_t start = 0;
    while (slots_[start].entry >= 0) ++start;
    const auto mask = static_cast<uint32_t>(n - 1);
    for (int32_t i = 1; i <= slotCount_; ++i) {
      const ZKeySlot slot = slots_[(start + static_cast<uint32_t>(i)) & oldMask];
      if (slot.entry < 0) continue;
      uint32_t p = slot.hash & mask;
      while (block[p].entry >= 0) p = (p + 1) & mask;
      block[p] = slot;
    }
    ZHeapBlocks::Free(slots_);
    slots_ = block;
    slotCount_ = n;
  }

  // The position of the first slot of the hash whose entry matches(entry) holds, or -1.
  template <class Matches>
  int32_t Find(uint32_t hash, Matches matches) const {
    if (slotCount_ == 0) return -1;
    const auto mask = static_cast<uint32_t>(slotCount_ - 1);
    for (uint32_t p = hash & mask;; p = (p + 1) & mask) {
      const ZKeySlot slot = slots_[p];
      if (slot.entry < 0) return -1;
      if (slot.hash == hash && matches(slot.entry)) return static_cast<int32_t>(p);
    }
  }

  // Adds the slot; the caller has reserved room. It takes the place of the first slot whose entry
  // matches(entry) holds, and each such slot the place of the next one, so equal keys keep their
  // order, newest first.
  template <class Matches>
  void Insert(uint32_t hash, int32_t entry, Matches matches) noexcept {
    const auto mask = static_cast<uint32_t>(slotCount_ - 1);
    ZKeySlot carried{hash, entry};
    uint32_t p = hash & mask;
    for (; slots_[p].entry >= 0; p = (p + 1) & mask) {
      if (slots_[p].hash == hash && matches(slots_[p].entry)) std::swap(carried, slots_[p]);
    }
    slots_[p] = carried;
  }

  // Frees the slot at position; later slots of its run whose own slot does not lie between the
  // hole and them move back into it.
  void Erase(int32_t position) noexcept {
    const auto mask = static_cast<uint32_t>(slotCount_ - 1);
    auto hole = static_cast<uint32_t>(position);
    for (uint32_t p = (hole + 1) & mask; slots_[p].entry >= 0; p = (p + 1) & mask) {
      const uint32_t home = slots_[p].hash & mask;
      // Distances along the ring: the slot may fill the hole unless its home lies past it.
      if (((p - home) & mask) >= ((p - hole) & mask)) {
        slots_[hole] = slots_[p];
        hole = p;
      }
    }
    slots_[hole].entry = -1;
  }

  // Points the slot of (hash, from) at entry to instead.
  void Repoint(uint32_t hash, int32_t from, int32_t to) noexcept {
    const auto mask = static_cast<uint32_t>(slotCount_ - 1);
    uint32_t p = hash & mask;
    while (slots_[p].entry != from) p = (p + 1) & mask;
    slots_[p].entry = to;
  }

  // Frees every slot; with freeStorage the block goes too. The next insertion starts from 32.
  void Clear(bool freeStorage) noexcept {
    if (freeStorage) {
      ZHeapBlocks::Free(slots_);
      slots_ = nullptr;
    }
    slotCount_ = 0;
  }

 private:
  static void MarkFree(ZKeySlot* slots, int32_t n) {
    std::memset(static_cast<void*>(slots), 0xFF, sizeof(ZKeySlot) * n);
  }

  ZKeySlot* slots_ = nullptr;
  int32_t slotCount_ = 0;
};

}  // namespace detail
