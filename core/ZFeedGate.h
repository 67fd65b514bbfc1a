#pragma once

// ZFeedGate: lets the audio thread feed objects that another thread attaches and takes away
// (display sources, meters). A feed enters the gate for the time it uses them and finds it
// closed once Close has begun; Close returns only when no feed is inside, so the closer may
// free what the feeds used. The audio side never waits; the closing side waits at most for one
// feed to finish.
//
// Threads: Enter [audio thread]; Open and Close [one other thread at a time].

#include <atomic>
#include <cstdint>

class ZFeedGate {
 public:
  // One use of the gated objects: valid while it lives and the gate was open at its start.
  class Use {
   public:
    explicit Use(const ZFeedGate& gate) noexcept;
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() { gate_.inside_.fetch_sub(1, std::memory_order_release); }
    explicit operator bool() const noexcept { return open_; }

   private:
    const ZFeedGate& gate_;
    bool open_;
  };

  ZFeedGate() = default;
  ZFeedGate(const ZFeedGate&) = delete;
  ZFeedGate& operator=(const ZFeedGate&) = delete;

  void Open() noexcept { open_.store(true, std::memory_order_seq_cst); }
  // Shuts the gate and waits until every use that found it open has ended.
  void Close() noexcept;
  bool IsOpen() const noexcept { return open_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> open_{false};
  mutable std::atomic<int32_t> inside_{0};
};
