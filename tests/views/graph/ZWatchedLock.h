#pragma once
// Thread tests of envelope editing: an envelope lock that notes whether the rendering thread ever
// asked to wait, and a renderer that checks every list it builds while the GUI thread edits.

#include <atomic>
#include <cstdint>
#include <thread>

#include "core/ZReadWriteLock.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"

class ZWatchedLock final : public ZLockable {
 public:
  bool Lock(bool wait, bool exclusive, bool spin) override {
    if (wait && std::this_thread::get_id() == renderer.load()) renderWaited = true;
    return lock_.Lock(wait, exclusive, spin);
  }
  void Unlock(bool exclusive) override { lock_.Unlock(exclusive); }

  std::atomic<std::thread::id> renderer{};
  std::atomic<bool> renderWaited{false};

 private:
  ZReadWriteLock lock_;
};

struct ZRenderWatch {
  int32_t torn = 0;   // lists whose points did not all have the first one's height
  int32_t built = 0;  // lists the renderer built
  int32_t steps = 0;  // edit steps the GUI thread made meanwhile
  bool waited = false;
};

// Renders the envelope (under a ZWatchedLock) many times on a thread while edit runs again and
// again on this one; every edit must keep all points at one height.
template <class Edit>
ZRenderWatch WatchRendering(ZEnvelope& envelope, Edit&& edit) {
  ZWatchedLock lock;
  envelope.SetLock(&lock);
  ZEnvelopeCurve rendered;
  rendered.Reserve(8);
  constexpr int32_t kRenders = 100000;
  std::atomic<bool> done{false};
  std::atomic<int32_t> torn{0};
  std::atomic<int32_t> built{0};
  std::thread audio([&] {
    lock.renderer = std::this_thread::get_id();
    // On a loaded machine the editor may hold the lock through most tries: the renderer goes on
    // (within a bound) until it has built at least twice.
    for (int32_t i = 0; i < kRenders || (built.load() < 2 && i < 100 * kRenders); ++i) {
      if (!rendered.BuildReserved(envelope, false)) continue;
      built.fetch_add(1, std::memory_order_relaxed);
      const auto& points = rendered.GetPoints();
      for (const ZControlPoint& p : points)
        if (p.y != points.front().y) torn.fetch_add(1, std::memory_order_relaxed);
    }
    done = true;
  });
  ZRenderWatch watch;
  while (!done) {
    edit(watch.steps);
    ++watch.steps;
    std::this_thread::yield();
  }
  audio.join();
  envelope.SetLock(nullptr);
  watch.torn = torn;
  watch.built = built;
  watch.waited = lock.renderWaited;
  return watch;
}
