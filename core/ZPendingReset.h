#pragma once
// A reset that any thread may ask for and that only the thread owning the state carries out,
// before it next touches that state: a set-up off the audio thread clears what the audio thread
// writes without writing it itself, and the clearing lands between two of the owner's uses.

#include <atomic>

class ZPendingReset {
 public:
  // [any thread]
  void Request() noexcept { pending_.store(true, std::memory_order_release); }
  // [any thread] Readers see the state as reset while this holds.
  bool IsPending() const noexcept { return pending_.load(std::memory_order_acquire); }
  // [owner's thread] True once for any number of requests made before it: the caller resets.
  bool Take() noexcept {
    return IsPending() && pending_.exchange(false, std::memory_order_acq_rel);
  }

 private:
  std::atomic<bool> pending_{false};
};
