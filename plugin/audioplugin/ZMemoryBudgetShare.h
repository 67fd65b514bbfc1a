#pragma once
// ZMemoryBudgetShare: one holder's claim on its instance's memory budget (a module's factor in
// force, the room a follower or a modulator set holds for its settings). The instance keeps the
// sum of its claims itself, an atomic each share adds to and takes from as its holder reserves
// and frees, so that any thread reads what the budget has given out without walking the
// plug-in tree, whose module lists another thread may be building. A share gives its claim
// back when it goes.

#include <atomic>
#include <cstdint>

class ZMemoryBudgetShare {
 public:
  ZMemoryBudgetShare() = default;
  ZMemoryBudgetShare(const ZMemoryBudgetShare&) = delete;
  ZMemoryBudgetShare& operator=(const ZMemoryBudgetShare&) = delete;
  ~ZMemoryBudgetShare() { Claim(nullptr, 0); }

  // [the holder's set-up or growth: one thread at a time for a share] Claims bytes of the sum
  // total, in place of what the share claimed before (moved from another sum, should the holder
  // have changed instances); a null total claims nothing.
  void Claim(std::atomic<int64_t>* total, int64_t bytes) noexcept {
    const int64_t before = bytes_.load(std::memory_order_relaxed);
    const int64_t after = total != nullptr ? bytes : 0;
    // One step where the sum stays: a reader never sees the claim missing meanwhile.
    if (total == total_) {
      if (total != nullptr) total->fetch_add(after - before, std::memory_order_relaxed);
    } else {
      if (total != nullptr) total->fetch_add(after, std::memory_order_relaxed);
      if (total_ != nullptr) total_->fetch_sub(before, std::memory_order_relaxed);
      total_ = total;
    }
    bytes_.store(after, std::memory_order_relaxed);
  }
  // [any thread] What the share claims.
  int64_t Bytes() const noexcept { return bytes_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int64_t>* total_ = nullptr;
  std::atomic<int64_t> bytes_{0};
};
