#pragma once

// Host parameter changes that arrived while the plug-in's parameter list or processing lock was
// busy (a state load, a set-up, a rebuild). They wait here, the latest value per parameter, and
// are applied at the next chance, so that no change from the host is lost.
//
// Post never blocks and never allocates: hosts deliver changes on their audio thread too. The
// table is sized per host parameter index and only grows, outside the audio thread.

#include <atomic>
#include <cstdint>
#include <memory>

class ZPendingHostChanges {
 public:
  ZPendingHostChanges() = default;
  ZPendingHostChanges(const ZPendingHostChanges&) = delete;
  ZPendingHostChanges& operator=(const ZPendingHostChanges&) = delete;
  ~ZPendingHostChanges();

  // [not the audio thread] Makes room for indexes below count; pending values stay.
  void Reserve(int32_t count);
  int32_t GetCapacity() const noexcept;

  // [any thread] Keeps the value as the index's pending change, replacing an older one; false
  // when the index is beyond the reserved room.
  bool Post(int32_t index, double value) noexcept;
  bool HasPending() const noexcept { return pending_.load(std::memory_order_acquire); }

  // [a thread that holds the plug-in's locks] Hands every pending change to apply(index, value)
  // in index order and forgets it.
  template <class Apply>
  void Drain(Apply&& apply) {
    if (!pending_.exchange(false, std::memory_order_acq_rel)) return;
    Table* table = table_.load(std::memory_order_acquire);
    for (int32_t i = 0; i < table->size; ++i) {
      const uint64_t bits = table->slots[i].exchange(kEmpty, std::memory_order_acq_rel);
      if (bits != kEmpty) apply(i, FromBits(bits));
    }
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};  // a NaN no host sends

  struct Table {
    int32_t size = 0;
    std::unique_ptr<std::atomic<uint64_t>[]> slots;
  };

  static double FromBits(uint64_t bits) noexcept;
  static uint64_t ToBits(double value) noexcept;

  Table empty_;
  std::atomic<Table*> table_{&empty_};
  std::unique_ptr<Table> owned_;
  std::atomic<int32_t> writers_{0};
  std::atomic<bool> pending_{false};
};
