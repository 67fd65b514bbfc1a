#pragma once
// Routing growth the memory budget let through before the lines that carry it are laid. A
// module's latency grows in its own set-up, but its container lays the lines that align the
// rest with it only once every member is set up, and the containers above it later still: until
// then a sibling's admission would find the same budget free. Each admission reserves what it
// let through in the instance's pending total, which the budget counts beside the lines' claims.
//
// The lines are laid by the end of the top plug-in's set-up, which settles the total; a module
// set up on its own has its lines retuned by the next block of the top plug-in. So every block
// of the top plug-in starts a new round, and a reservation lapses at the start of the second
// block after it was made: the block between retuned what it let through.

#include <algorithm>
#include <atomic>
#include <cstdint>

class ZRoutingGrowthTotal {
 public:
  // [any thread] What the live reservations hold.
  int64_t Bytes() const noexcept {
    return std::max<int64_t>(bytes_[0].load(std::memory_order_relaxed) +
                                 bytes_[1].load(std::memory_order_relaxed),
                             0);
  }
  // [the top plug-in's set-up, once every line is laid] Drops every reservation.
  void Settle() noexcept {
    round_.fetch_add(2, std::memory_order_relaxed);
    for (std::atomic<int64_t>& bytes : bytes_) bytes.store(0, std::memory_order_relaxed);
  }
  // [the top plug-in's block, before it runs] Starts a round: the reservations made before the
  // last block lapse. Without any reservation it costs two loads.
  void Advance() noexcept {
    if (bytes_[0].load(std::memory_order_relaxed) == 0 &&
        bytes_[1].load(std::memory_order_relaxed) == 0)
      return;
    const uint64_t next = round_.load(std::memory_order_relaxed) + 1;
    Of(next).store(0, std::memory_order_relaxed);
    round_.store(next, std::memory_order_relaxed);
  }

 private:
  friend class ZRoutingGrowthReservation;
  std::atomic<int64_t>& Of(uint64_t round) noexcept { return bytes_[round & 1]; }
  bool Live(uint64_t round) const noexcept {
    return round_.load(std::memory_order_relaxed) - round <= 1;
  }

  // What the reservations of the even and of the odd rounds hold.
  std::atomic<int64_t> bytes_[2] = {0, 0};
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
  // reserved before (given back to the total it went to, unless that lapsed since).
  void Reserve(ZRoutingGrowthTotal* total, int64_t bytes) noexcept {
    const int64_t before = Bytes();
    if (before != 0) total_->Of(round_).fetch_sub(before, std::memory_order_relaxed);
    total_ = total;
    bytes_ = total != nullptr ? bytes : 0;
    if (total_ == nullptr) return;
    round_ = total_->round_.load(std::memory_order_relaxed);
    if (bytes_ != 0) total_->Of(round_).fetch_add(bytes_, std::memory_order_relaxed);
  }
  // [the admitter's set-up] Gives back what it holds and returns that much, so that an ask made
  // now replaces the last one instead of standing beside it; the admitter then reserves the
  // larger of the two.
  int64_t SetAside() noexcept {
    const int64_t held = Bytes();
    Reserve(total_, 0);
    return held;
  }
  // [the admitter's set-up] What it holds of its total: nothing once it lapsed.
  int64_t Bytes() const noexcept {
    return total_ != nullptr && total_->Live(round_) ? bytes_ : 0;
  }

 private:
  ZRoutingGrowthTotal* total_ = nullptr;
  int64_t bytes_ = 0;
  uint64_t round_ = 0;
};
