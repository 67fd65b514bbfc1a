#pragma once
// ZCurveRoomService: storage for envelope curves that the audio thread builds. There a curve never
// grows: one whose envelope outgrew its room asks for more and keeps its last build. The service
// makes the storage aside, on the library's timer thread (an offline render serves it before
// each block instead), and offers it to the curve; the curve's next build takes it in place of
// its own, whose storage comes back here to be freed. Every curve is registered from its
// construction to its destruction.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/ZTimer.h"

class ZEnvelopeCurve;

class ZCurveRoomService final : private ZTimer {
 public:
  static ZCurveRoomService& Instance();

  // [not the audio thread] After Unregister returns the service no longer touches the curve.
  void Register(ZEnvelopeCurve& curve);
  void Unregister(ZEnvelopeCurve& curve);
  // [audio thread] A curve asked for room or gave storage back.
  void NoteRequest() noexcept { requested_.store(true, std::memory_order_release); }
  // [not the audio thread] Frees what curves gave back and offers the room they asked for.
  void Serve();

 private:
  static constexpr int32_t kPeriodMs = 20;

  ZCurveRoomService() = default;
  void OnTimer() override { Serve(); }

  // Held across a start or stop of the timer, never by its tick.
  std::mutex running_;
  std::mutex curvesLock_;
  std::vector<ZEnvelopeCurve*> curves_;
  std::atomic<bool> requested_{false};
};
