#pragma once
// Routing growth the memory budget let through before the lines that carry it are laid. A
// module's latency grows in its own set-up, but its container lays the lines that align the
// rest with it only once every member is set up, and the containers above it later still: until
// then a sibling's admission would find the same budget free. Each admission reserves what it
// let through in the instance's pending total, which the budget counts beside the lines' claims;
// the top plug-in's set-up, once every line is laid and has claimed what it holds, settles the
// total, and every reservation made before lapses with it.

#include <algorithm>
#include <atomic>
#include <cstdint>

class ZRoutingGrowthTotal {
 public:
  // [any thread] What the reservations since the last settling hold.
  int64_t Bytes() const noexcept {
    return std::max<int64_t>(bytes_.load(std::memory_order_relaxed), 0);
  }
  // [the top plug-in's set-up, once every line is laid] Drops every reservation.
  void Settle() noexcept {
    round_.fetch_add(1, std::memory_order_relaxed);
    bytes_.store(0, std::memory_order_relaxed);
  }

 private:
  friend class ZRoutingGrowthReservation;
  std::atomic<int64_t> bytes_{0};
  std::atomic<uint64_t> round_{0};
};

// One admitter's part of a pending total.
class ZRoutingGrowthReservation {
 public:
  ZRoutingGrowthReservation() = default;
  ZRoutingGrowthReservation(const ZRoutingGrowthReservation&) = delete;
  ZRoutingGrowthReservation& operator=(const ZRoutingGrowthReservation&) = delete;
  ~ZRoutingGrowthReservation() { Reserve(nullptr, 0); }

  // [the admitter's set-up, one thread at a time] Reserves bytes of total in place of what it
  // reserved before (given back to the total it went to, unless that was settled since).
  void Reserve(ZRoutingGrowthTotal* total, int64_t bytes) noexcept {
    const int64_t before = Bytes();
    if (total_ != nullptr && before != 0) total_->bytes_.fetch_sub(before, std::memory_order_relaxed);
    total_ = total;
    bytes_ = total != nullptr ? bytes : 0;
    if (total_ == nullptr) return;
    round_ = total_->round_.load(std::memory_order_relaxed);
    if (bytes_ != 0) total_->bytes_.fetch_add(bytes_, std::memory_order_relaxed);
  }
  // [the admitter's set-up] What it holds of its total: nothing once the total was settled.
  int64_t Bytes() const noexcept {
    return total_ != nullptr && round_ == total_->round_.load(std::memory_order_relaxed) ? bytes_
                                                                                        : 0;
  }

 private:
  ZRoutingGrowthTotal* total_ = nullptr;
  int64_t bytes_ = 0;
  uint64_t round_ = 0;
};
