#pragma once
// ZCurveRoomService: storage for envelope curves that the audio thread builds. There a curve never
// grows: one whose envelope outgrew its room asks for more and keeps its last build. The service
// makes the storage aside, on the library's timer thread (an offline render serves it before
// each block instead), and offers it to the curve; the curve's next build takes it in place of
// its own, whose storage comes back here to be freed. Every curve is registered from its
// construction to its destruction. While an offline block runs the timer offers nothing, so that
// a curve of an offline render takes its room at the same block however the ticks fall. The
// timer ticks only when a curve asks, so it stays started from the first registration on:
// curves of short-lived objects, which come and go often, never start and end the timer thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/ZTimer.h"

class ZEnvelopeCurve;

class ZCurveRoomService final : private ZTimer {
 public:
  static ZCurveRoomService& Instance();

  // [offline render thread] Held around one offline block, from before the room it serves
  // itself: a tick under way ends first, and the ticks offer nothing until the block ends.
  class OfflineBlock {
   public:
    OfflineBlock();
    ~OfflineBlock();
    OfflineBlock(const OfflineBlock&) = delete;
    OfflineBlock& operator=(const OfflineBlock&) = delete;
  };

  // [not the audio thread] After Unregister returns the service no longer touches the curve.
  void Register(ZEnvelopeCurve& curve);
  void Unregister(ZEnvelopeCurve& curve);
  // [audio thread] A curve asked for room or gave storage back.
  void NoteRequest() noexcept {
    requested_.store(true, std::memory_order_release);
    RequestTick();
  }
  // [not the audio thread] Frees what curves gave back and offers the room they asked for.
  void Serve();
  // [the timer] Serve, unless an offline block is under way.
  void ServeTick();
  // Whether the timer runs (it does from the first registration on).
  bool IsTicking() const { return IsRunning(); }

 private:
  static constexpr int32_t kPeriodMs = 20;

  ZCurveRoomService() = default;
  void OnTimer() override;

  // Held across a registration's start of the timer, never by its tick.
  std::mutex running_;
  std::mutex curvesLock_;
  std::vector<ZEnvelopeCurve*> curves_;
  std::atomic<bool> requested_{false};
  std::atomic<int32_t> offlineBlocks_{0};
};
