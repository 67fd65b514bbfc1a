// The response layers paint on the GUI thread while the audio thread rebuilds and runs the
// filters: the audio thread only ever tries the shared lock, and every paint sees a whole build.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "tests/core/ZRealtimeWatchdog.h"
#include "dsp/eq/ZEqChannelState.h"
#include "tests/views/eq/EqCurveFixture.h"
#include "views/eq/EqResponseGraph.h"
#include "views/eq/EqShapeCurveLayer.h"

namespace {

using EqCurveThreads = EqCurveFixture;

bool AllFinite(const std::vector<float>& v) {
  for (float x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

TEST_F(EqCurveThreads, PlainGraphPaintsWhileTheAudioThreadRebuildsAndRuns) {
  ZEqualizerGraphChannel state;
  graph.PrepareChannel(state);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<bool> finite{true};
  ZRealtimeWatchdog watchdog;
  std::thread audio([&] {
    std::vector<float> in(256, 0.25f), out(256);
    while (!stop.load(std::memory_order_acquire)) {
      {
        const ZAudioThreadScope block;
        if (graph.bandsChanged.exchange(false) && !graph.TryUpdateBands())
          graph.bandsChanged = true;
        graph.ProcessChannel(0, state, in.data(), out.data(), 256);
      }
      if (!AllFinite(out)) finite = false;
      blocks.fetch_add(1, std::memory_order_relaxed);
    }
  });
  EqShapeCurveLayer layer(&graph);
  for (int32_t i = 0; i < 1000; ++i) {
    Paint(layer);
    {
      // The GUI's band edit waits for the lock; the audio side rebuilds at its next block.
      ZLockGuard guard(graph.GetLock(), true, true);
      ZEqShape& band = graph.Shapes.Record(i % 3);
      band.Y = (i % 7) - 3.0;
      band.Mute = i % 11 == 0;
      band.CommitApplied();
    }
    graph.NotifyBandChange();
    for (int32_t c = 0; c < layer.CurvePoints.Count(); ++c)
      ASSERT_TRUE(std::isfinite(layer.CurvePoints.Data()[c].y)) << i;
  }
  stop = true;
  audio.join();
  EXPECT_TRUE(finite.load());
  EXPECT_GT(blocks.load(), 0);
  // The audio side never waited for a lock nor allocated.
  EXPECT_EQ(watchdog.Total(), 0) << watchdog.Report();
}

class EngineThreadsRig : public ZEqualizerEngine {
 public:
  EngineThreadsRig() {
    Lock = &lock;
    for (int32_t i = 0; i < 4; ++i) {
      auto band = std::make_unique<EqShape>();
      band->Enabled = true;
      band->X = 2.0 + 0.5 * i;
      band->Y = 3.0;
      band->Dynamics.Enabled = false;
      band->CommitApplied();
      Bands.push_back(std::move(band));
    }
    SetupEngine(2, 48000.0);
    states.Resize(*this, 2);
    ReserveStates(states, 2);
    UpdatePending = false;
    UpdateBands(&highPass, nullptr);
  }
  ZCriticalSection lock;
  ZEqChannelStateList states;
  ZEqFilterSetting highPass{std::log10(80.0), 3};
};

TEST_F(EqCurveThreads, IntegratedEqualizerPaintsWhileTheAudioThreadUpdatesAndRuns) {
  EngineThreadsRig engine;
  std::atomic<bool> stop{false};
  std::atomic<bool> finite{true};
  ZRealtimeWatchdog watchdog;
  std::thread audio([&] {
    std::vector<float> left(256, 0.25f), right(256, -0.25f);
    while (!stop.load(std::memory_order_acquire)) {
      std::fill(left.begin(), left.end(), 0.25f);
      {
        const ZAudioThreadScope block;
        if (engine.UpdatePending.exchange(false) && !engine.UpdateBands(&engine.highPass, nullptr))
          engine.UpdatePending = true;
        float* channels[2] = {left.data(), right.data()};
        engine.ProcessCore(engine.states, channels, channels, channels, 256, 2);
      }
      if (!AllFinite(left)) finite = false;
      // The gap a host leaves between blocks; without it the GUI's waiting edits starve.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  EqResponseCurves curves(engine);
  EqResponseGraph& own = EqResponseGraph::Of(engine.Band(2), engine);
  for (int32_t i = 0; i < 1000; ++i) {
    Paint(curves.Channels[i & 1]);
    Paint(own);
    {
      ZLockGuard guard(engine.lock, true, true);
      engine.Band(i % 4).Y = (i % 9) - 4.0;
      engine.Band(i % 4).CommitApplied();
    }
    engine.UpdatePending = true;
  }
  stop = true;
  audio.join();
  EXPECT_TRUE(finite.load());
  EXPECT_EQ(watchdog.Total(), 0) << watchdog.Report();
}

}  // namespace
