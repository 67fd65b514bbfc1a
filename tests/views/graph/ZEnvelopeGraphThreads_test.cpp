#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/views/graph/ZEnvelopeGraphFixture.h"
#include "tests/views/graph/ZWatchedLock.h"

namespace {

class ZEnvelopeGraphThreads : public ZEnvelopeGraphFixture {};

// Every point of the envelope always has the same height: the GUI drags the whole selection up
// and down. A renderer that saw a half-swapped or half-edited point list would find two heights.
TEST_F(ZEnvelopeGraphThreads, RenderingNeverWaitsAndSeesOnlyWholePointLists) {
  SetPoints({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}, {0.9, 0.5}});
  ZWatchedLock lock;
  Env().SetLock(&lock);
  Input(ZInputEvent::kKeyUp, {}, ZInputEvent::kCtrl, 0, 0, 65);  // select all
  ZEnvelopeCurve rendered;
  rendered.Reserve(8);
  constexpr int32_t kRenders = 100000;
  std::atomic<bool> done{false};
  std::atomic<int32_t> torn{0};
  std::atomic<int32_t> built{0};
  std::thread audio([&] {
    lock.renderer = std::this_thread::get_id();
    for (int32_t i = 0; i < kRenders; ++i) {
      if (!rendered.BuildReserved(Env(), false)) continue;
      built.fetch_add(1, std::memory_order_relaxed);
      const auto& points = rendered.GetPoints();
      for (const ZControlPoint& p : points)
        if (p.y != points.front().y) torn.fetch_add(1, std::memory_order_relaxed);
    }
    done = true;
  });
  const ZPoint grab{Column(0.5), Row(0.5)};
  Input(ZInputEvent::kLeftDown, grab);
  int32_t step = 0;
  while (!done) {
    const int32_t dy = (step++ % 80) - 40;
    Input(ZInputEvent::kMouseMove, {grab.x, grab.y + dy});
  }
  Input(ZInputEvent::kLeftUp, grab);
  audio.join();
  EXPECT_FALSE(lock.renderWaited);
  EXPECT_EQ(torn, 0);
  EXPECT_GT(built, 1);
  EXPECT_GT(step, 1);
  Env().SetLock(nullptr);
}

}  // namespace
