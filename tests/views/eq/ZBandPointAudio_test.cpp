// Band edits made with the mouse reach the audio: the next blocks after a drag are filtered by
// the dragged band, and dragging never makes the audio thread wait.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "dsp/eq/ZEqChannelState.h"
#include "tests/core/ZRealtimeWatchdog.h"
#include "tests/views/eq/ZBandPointFixture.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

class ZBandPointAudio : public ZBandPointFixture {
 protected:
  void SetUp() override {
    ZBandPointFixture::SetUp();
    // Band 2 alone, a bell at the middle of the plot.
    for (int32_t i = 0; i < kBands; ++i) Band(i).Enabled = i == 2;
    Put(2, {Left() + 200, editor->PlotRect.y1 + 80});
    graph.SampleRate = kRate;
    graph.PrepareChannel(plainState);
    engine.SetupEngine(2, kRate);
    states.Resize(engine, 2);
    engine.ReserveStates(states, 2);
    {
      ZLockGuard guard(graph.GetLock(), true, true);
      graph.Shapes.CommitPositions();
    }
    {
      ZLockGuard guard(lock, true, true);
      engine.CommitBands();
    }
    graph.bandsChanged = true;
    engine.UpdatePending = true;
  }
  // One block as the audio thread runs it: a pending band change is taken when the lock is
  // free, else at a later block.
  void Block(float* left, float* right) {
    if (GetParam() == BandFamily::kPlain) {
      if (graph.bandsChanged.exchange(false) && !graph.TryUpdateBands()) graph.bandsChanged = true;
      graph.ProcessChannel(0, plainState, left, left, kBlock);
      return;
    }
    if (engine.UpdatePending.exchange(false) && !engine.UpdateBands(nullptr, nullptr))
      engine.UpdatePending = true;
    float* channels[2] = {left, right};
    engine.ProcessCore(states, channels, channels, channels, kBlock, 2);
  }
  // The gain in dB of a second of a sine at f, measured over its second half.
  double ProcessedGainDb(double f) {
    double in = 0.0, out = 0.0;
    std::vector<float> left(kBlock), right(kBlock);
    for (int32_t b = 0; b < 94; ++b) {
      for (int32_t i = 0; i < kBlock; ++i) {
        const double t = (b * kBlock + i) / kRate;
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
            static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * f * t));
      }
      const std::vector<float> dry = left;
      Block(left.data(), right.data());
      if (b < 47) continue;
      for (int32_t i = 0; i < kBlock; ++i) {
        in += double(dry[size_t(i)]) * dry[size_t(i)];
        out += double(left[size_t(i)]) * left[size_t(i)];
      }
    }
    return 10.0 * std::log10(out / in);
  }

  ZEqualizerGraphChannel plainState;
  ZEqChannelStateList states;
};

INSTANTIATE_TEST_SUITE_P(Families, ZBandPointAudio,
                         testing::Values(BandFamily::kPlain, BandFamily::kIntegrated), FamilyName);

TEST_P(ZBandPointAudio, ADragChangesTheResponseOfTheNextBlocks) {
  const double f = std::pow(10.0, Band(2).X);
  const double before = Band(2).Y;
  EXPECT_NEAR(ProcessedGainDb(f), before, 0.1);
  // Dragged 25 pixels down: the bell's gain falls by 25 rows of the gain axis.
  const ZPoint p = PixelOf(2);
  Do(ZInputEvent::kLeftDown, p);
  Do(ZInputEvent::kMouseMove, {p.x, p.y + 25});
  Do(ZInputEvent::kLeftUp, {p.x, p.y + 25});
  const double after = Band(2).Y;
  EXPECT_NEAR(after - before, 25 * Layer().InvScaleY, 1e-9);
  const double measured = ProcessedGainDb(f);
  EXPECT_NEAR(measured, after, 0.1);
  if (GetParam() == BandFamily::kIntegrated) {
    double response = 0.0;
    engine.ResponseDb(&f, &response, 1, 0);
    EXPECT_NEAR(measured, response, 0.05);
  }
}

TEST_P(ZBandPointAudio, DraggingNeverMakesTheAudioThreadWait) {
  std::atomic<bool> stop{false};
  std::atomic<bool> finite{true};
  std::atomic<int32_t> blocks{0};
  ZRealtimeWatchdog watchdog;
  std::thread audio([&] {
    std::vector<float> left(kBlock), right(kBlock);
    while (!stop.load(std::memory_order_acquire)) {
      std::fill(left.begin(), left.end(), 0.25f);
      std::fill(right.begin(), right.end(), -0.25f);
      {
        const ZAudioThreadScope scope;
        Block(left.data(), right.data());
      }
      for (float v : left)
        if (!std::isfinite(v)) finite = false;
      blocks.fetch_add(1, std::memory_order_relaxed);
      // The gap a host leaves between blocks; without it the GUI's waiting edits starve.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  const ZPoint p = PixelOf(2);
  Do(ZInputEvent::kLeftDown, p);
  for (int32_t i = 0; i < 400; ++i) {
    const int32_t dy = (i % 40) < 20 ? (i % 20) : 20 - (i % 20);
    Do(ZInputEvent::kMouseMove, {p.x + (i % 7) - 3, p.y + dy}, i % 5 == 0 ? kCtrl : 0);
  }
  Do(ZInputEvent::kLeftUp, p);
  while (blocks.load() < 20) std::this_thread::yield();
  stop = true;
  audio.join();
  EXPECT_TRUE(finite.load());
  EXPECT_EQ(watchdog.Total(), 0) << watchdog.Report();
}

}  // namespace
