// A knob dragged on the GUI thread while an audio thread reads the parameter it is bound to:
// the audio side reads the atomic cell and never waits, allocates or sees a value outside the
// range.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/RealtimeWatch.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "tests/core/ZRealtimeWatchdog.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/controls/ZKnob.h"

namespace {

using ZKnobThreads = ZValueControlFixture;

TEST_F(ZKnobThreads, DraggingWhileTheAudioThreadReadsTheParameter) {
  ZNumberParameter gain{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  gain.GetValue().SetIncrements(0.001, 0.01);
  ZKnob& knob = Make<ZKnob>({0, 0}, {40, 40}, &gain.GetValue(), false);
  ZRealtimeWatchdog watchdog;
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::atomic<int64_t> outside{0};
  std::thread audio([&] {
    float block[512];
    while (!stop.load(std::memory_order_acquire)) {
      platform::realtime::EnterBlock();
      const double g = gain.GetValue().Get();
      if (!(g >= 0.0 && g <= 1.0)) outside.fetch_add(1, std::memory_order_relaxed);
      for (float& sample : block) sample = static_cast<float>(g);
      platform::realtime::LeaveBlock();
      blocks.fetch_add(1, std::memory_order_release);
    }
  });
  Send(knob, ZInputEvent::kLeftDown, {20, 20});
  for (int32_t i = 0; i < 1000; ++i) {
    // Up and down in turn, twice as far up: the value climbs and meets the top of its range.
    const int32_t y = i % 2 == 0 ? 18 : 21;
    fake.SetCursorScreenPos(20, y);
    Send(knob, ZInputEvent::kMouseMove, {20, y}, ZInputEvent::kLeftButton);
  }
  Send(knob, ZInputEvent::kLeftUp, {20, 20});
  // Let the audio thread run at least a block after the last move.
  const int64_t seen = blocks.load(std::memory_order_acquire);
  while (blocks.load(std::memory_order_acquire) < seen + 2) std::this_thread::yield();
  stop.store(true, std::memory_order_release);
  audio.join();
  // The last move went down by one pixel from the top: 16 fine steps of 0.001.
  EXPECT_DOUBLE_EQ(gain.GetValue().Get(), 0.984);
  EXPECT_EQ(outside.load(), 0);
  if (ZRealtimeWatchdog::Available()) {
    EXPECT_EQ(watchdog.Total(), 0) << watchdog.Report();
  }
}

}  // namespace
