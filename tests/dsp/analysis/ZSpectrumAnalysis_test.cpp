#include "dsp/analysis/ZSpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "tests/core/ZAllocationCounter.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

struct FrameCounter final : ZSpectrumListener {
  void FrameCompleted(ZSpectrumChannel&) override { ++frames; }
  int32_t frames = 0;
};

ZSpectrumChannelOptions Options(double time, double overlap, bool multi, bool log) {
  ZSpectrumChannelOptions o;
  o.time = time;
  o.overlap = overlap;
  o.multiResolution = multi;
  o.logAveraging = log;
  return o;
}

std::vector<float> Sines(int32_t count, double rate, std::initializer_list<std::pair<double, double>> parts) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    double v = 0.0;
    for (const auto& [f, a] : parts) v += a * std::sin(2.0 * std::numbers::pi * f * i / rate);
    x[static_cast<size_t>(i)] = static_cast<float>(v);
  }
  return x;
}

void FeedInBlocks(ZSpectrumAnalysis& engine, ZSpectrumChannel& channel, const std::vector<float>& x, int32_t block) {
  for (size_t i = 0; i < x.size(); i += static_cast<size_t>(block))
    engine.FeedChannel(channel, x.data() + i, static_cast<int32_t>(std::min<size_t>(block, x.size() - i)));
}

std::vector<float> Output(const ZSpectrumChannel& channel, int32_t level, int32_t kind) {
  const ZSpectrumAverager* averager = channel.GetAverager(level, kind);
  std::vector<float> out(static_cast<size_t>(averager->GetBinCount()));
  averager->Output(out.data());
  return out;
}

}  // namespace

TEST(ZSpectrumAnalysis, FramesWindowAndAverageCountFollowTheSettings) {
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(48000.0, 4096, 20000, 0.0);
  EXPECT_EQ(engine.GetDecimationFactor(), 1);
  EXPECT_EQ(engine.GetWindowLength(), 4096);
  ZSpectrumChannel channel;
  FrameCounter counter;
  channel.AddListener(counter);
  engine.ConfigureChannel(channel, Options(0.3, 0.75, false, true));
  EXPECT_EQ(channel.GetKeepCount(), 3072);  // a hop of 1024: 46.875 frames per second
  const auto* moving = static_cast<const ZSpectrumMovingAverage*>(channel.GetAverager(0, 0));
  EXPECT_EQ(moving->GetCount(), 14);
  const std::vector<float> noise = Noise(4096 + 5 * 1024 + 100, 1);
  FeedInBlocks(engine, channel, noise, 333);
  EXPECT_EQ(counter.frames, 6);
  EXPECT_EQ(channel.GetLevel(0).fill, 3072 + 100);
  // Silence in log averaging is ln(1e-10) in every bin.
  engine.ConfigureChannel(channel, Options(0.3, 0.75, false, true));
  engine.ResetChannel(channel);
  FeedInBlocks(engine, channel, std::vector<float>(4096, 0.0f), 512);
  for (const float v : Output(channel, 0, ZSpectrumAverager::MovingAverage)) ASSERT_NEAR(v, -23.02585f, 1e-4f);

  // The time resolution shortens the window towards 20 ms.
  for (const auto& [t, length] : {std::pair{1.0, 960}, {0.5, 1744}}) {
    engine.SetupAnalysis(48000.0, 4096, 20000, t);
    EXPECT_EQ(engine.GetWindowLength(), length) << t;
  }
}

TEST(ZSpectrumAnalysis, InputsAbove100kHzAreDecimatedWithTheirPhaseKept) {
  for (const auto& [rate, factor] : {std::pair{96000.0, 1}, {176400.0, 2}, {192000.0, 2}, {384000.0, 4}}) {
    ZSpectrumAnalysis engine;
    engine.SetupAnalysis(rate, 8192, 20000, 0.0);
    EXPECT_EQ(engine.GetDecimationFactor(), factor) << rate;
    EXPECT_DOUBLE_EQ(engine.GetEffectiveSampleRate(), rate / factor);
  }
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(192000.0, 8192, 20000, 0.0);
  const std::vector<float> x = Sines(9870, 192000.0, {{1000.0, 0.5}, {70000.0, 0.5}});
  ZSpectrumChannel once, pieces;
  engine.ConfigureChannel(once, Options(0.0, 0.0, false, true));
  engine.ConfigureChannel(pieces, Options(0.0, 0.0, false, true));
  engine.FeedChannel(pieces, x.data(), 1001);
  EXPECT_EQ(pieces.GetLevel(0).fill, 500);
  engine.ConfigureChannel(pieces, Options(0.0, 0.0, false, true));
  // Blocks of every length from 1 on decimate exactly like the whole signal at once.
  size_t at = 0;
  for (int32_t length = 1; at + static_cast<size_t>(length) <= x.size(); ++length) {
    engine.FeedChannel(pieces, x.data() + at, length);
    at += static_cast<size_t>(length);
  }
  ASSERT_EQ(at, x.size());
  engine.FeedChannel(once, x.data(), static_cast<int32_t>(x.size()));
  ASSERT_EQ(once.GetLevel(0).fill, 4935);
  ASSERT_EQ(pieces.GetLevel(0).fill, 4935);
  for (int32_t i = 0; i < 4935; ++i)
    ASSERT_NEAR(pieces.GetLevel(0).frame[i], once.GetLevel(0).frame[i], 1e-6f) << i;
  // The 70 kHz part, which would alias, is gone after the low-pass; 1 kHz passes.
  float peak = 0.0f;
  for (int32_t i = 2000; i < 4935; ++i) peak = std::max(peak, std::fabs(once.GetLevel(0).frame[i]));
  EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST(ZSpectrumAnalysis, PeakDetectionKeepsOnlyThePeaks) {
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(48000.0, 4096, 20000, 0.0);
  const std::vector<float> x = Sines(4096, 48000.0, {{100.0 * 48000.0 / 4096.0, 1.0}});
  std::vector<float> plain, emphasised;
  for (const double p : {0.0, 1.0}) {
    engine.SetPeakDetection(p, -40.0);
    ZSpectrumChannel channel;
    engine.ConfigureChannel(channel, Options(0.0, 0.0, false, false));
    engine.FeedChannel(channel, x.data(), 4096);
    (p == 0.0 ? plain : emphasised) = Output(channel, 0, ZSpectrumAverager::Maximum);
  }
  EXPECT_NEAR(plain[100], 0.5f, 0.005f);  // the window's gain is taken out
  EXPECT_EQ(emphasised[100], plain[100]);
  for (const int32_t k : {0, 50, 98, 99, 101, 102, 500, 2047})
    EXPECT_NEAR(emphasised[static_cast<size_t>(k)] / std::max(plain[static_cast<size_t>(k)], 1e-30f), 1e-6f, 1e-8f) << k;
}

TEST(ZSpectrumAnalysis, MultiResolutionLevelsFrameAtHalvingRates) {
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(48000.0, 2048, 20000, 0.0);
  ZSpectrumChannel channel;
  engine.ConfigureChannel(channel, Options(0.0, 0.75, true, true));
  const std::vector<float> noise = Noise(2048 + 31 * 512, 2);
  FeedInBlocks(engine, channel, noise, 512);
  // 32 level-0 frames hand 256 samples each to level 1, which frames 13 times, level 2 3 times.
  const int32_t expected[5] = {1536, 1536, 1792, 768, 0};
  for (int32_t level = 0; level < 5; ++level) EXPECT_EQ(channel.GetLevel(level).fill, expected[level]) << level;
  // Switching multi-resolution off releases the upper levels.
  engine.ConfigureChannel(channel, Options(0.0, 0.75, false, true));
  EXPECT_EQ(channel.GetLevel(1).frame.Size(), 0);
  EXPECT_EQ(channel.GetAverager(1, 0), nullptr);
}

TEST(ZSpectrumAnalysis, FeedingAndCurvesAllocateNothing) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "no sanitizer allocation hooks";
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(192000.0, 4096, 20000, 0.2);
  engine.SetPeakDetection(0.5, -40.0);
  ZSpectrumChannel channels[2];
  FrameCounter counter;
  for (ZSpectrumChannel& channel : channels) {
    engine.ConfigureChannel(channel, Options(0.3, 0.75, true, true));
    channel.AddListener(counter);
  }
  const std::vector<float> noise = Noise(48000, 3);
  std::vector<float> curve(1024);
  // The FFT's first transforms and the kernels' first builds happen before counting.
  for (ZSpectrumChannel& channel : channels) FeedInBlocks(engine, channel, noise, 2000);
  const ZAllocationCounter allocations;
  for (int32_t round = 0; round < 3; ++round)
    for (ZSpectrumChannel& channel : channels) {
      FeedInBlocks(engine, channel, noise, round == 1 ? 4097 : 512);
      for (int32_t kind = 0; kind < 4; ++kind) engine.GetSpectrumCurve(channel, curve.data(), kind, 0.5);
    }
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_GT(counter.frames, 100);
}

TEST(ZSpectrumAnalysis, ABusyChannelSkipsTheBlockAndRestartsItsFrames) {
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(48000.0, 1024, 20000, 0.0);
  ZSpectrumChannel channel;
  engine.ConfigureChannel(channel, Options(0.0, 0.5, false, true));
  const std::vector<float> noise = Noise(700, 4);
  engine.FeedChannel(channel, noise.data(), 700);
  ASSERT_EQ(channel.GetLevel(0).fill, 700);
  {
    // The lock held by another thread: the block is left out, and a curve read that must not
    // wait leaves the curve it was given.
    const ZLockGuard guard(channel.GetLock(), true, true);
    std::thread other([&] {
      engine.FeedChannel(channel, noise.data(), 100);
      std::vector<float> kept(1024, 2.0f);
      EXPECT_FALSE(engine.TryGetSpectrumCurve(channel, kept.data(), 0, 0.0));
      EXPECT_EQ(kept, std::vector<float>(1024, 2.0f));
    });
    other.join();
  }
  std::vector<float> read(1024, 2.0f);
  EXPECT_TRUE(engine.TryGetSpectrumCurve(channel, read.data(), 0, 0.0));
  EXPECT_NE(read, std::vector<float>(1024, 2.0f));
  EXPECT_EQ(channel.GetLevel(0).fill, 700);
  // The next block starts a fresh frame rather than joining the signal across the gap.
  engine.FeedChannel(channel, noise.data(), 100);
  EXPECT_EQ(channel.GetLevel(0).fill, 100);
  // A channel configured for another frame size is left alone until it is configured again.
  engine.SetupAnalysis(48000.0, 2048, 20000, 0.0);
  engine.FeedChannel(channel, noise.data(), 100);
  EXPECT_EQ(channel.GetLevel(0).fill, 100);
  std::vector<float> curve(1024, 1.0f);
  engine.GetSpectrumCurve(channel, curve.data(), 0, 0.0);
  EXPECT_EQ(*std::max_element(curve.begin(), curve.end()), 0.0f);
}

// Feeding on one thread while another reads curves and reconfigures: every curve read is whole.
TEST(ZSpectrumAnalysis, CurvesReadWhileAnotherThreadFeeds) {
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(48000.0, 1024, 20000, 0.0);
  ZSpectrumChannel channel;
  engine.ConfigureChannel(channel, Options(0.1, 0.5, true, true));
  const std::vector<float> noise = Noise(512 * 200, 5);
  std::thread feeder([&] { FeedInBlocks(engine, channel, noise, 512); });
  std::vector<float> curve(1024);
  for (int32_t i = 0; i < 40; ++i) {
    if (i == 20) engine.ConfigureChannel(channel, Options(0.1, 0.75, i % 2 == 0, true));
    if (i % 2 == 0)
      engine.GetSpectrumCurve(channel, curve.data(), i % 4, 0.0);
    else
      engine.TryGetSpectrumCurve(channel, curve.data(), i % 4, 0.0);
    for (const float v : curve) ASSERT_TRUE(std::isfinite(v) && v >= 0.0f);
  }
  feeder.join();
}
