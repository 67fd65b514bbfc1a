#include "modulation/ZMeterSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ZMeterTestOwner : public ZMeterSourceOwner {
 public:
  explicit ZMeterTestOwner(int32_t n, bool sweep = false) {
    samplesPerPixel = n;
    sweepMode = sweep;
  }
};

std::vector<float> MeterRing(const ZMeterSource& source) { return source.Summary().history.Values(); }

TEST(ZMeterSource, BlockCutterWritesOneValuePerPixel) {
  const float samples[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  {
    ZMeterTestOwner owner(1);
    ZChannelMeterSource source(1, 1, 0.0f);
    source.SetOwner(&owner);
    source.Setup(1, 48000.0);
    source.ResizeHistory(8);
    const float* channels[1] = {samples};
    source.ProcessBlock(channels, 5, 1);
    EXPECT_EQ(source.Summary().history.Position(), 5);
    EXPECT_EQ(MeterRing(source), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0, 0, 0}));
  }
  ZMeterTestOwner owner(4);
  ZChannelMeterSource source(1, 1, 0.0f);
  source.SetOwner(&owner);
  source.Setup(1, 48000.0);
  source.ResizeHistory(4);
  source.FeedChannel(0, samples, 3);
  EXPECT_EQ(source.GetFill(), 3);
  EXPECT_EQ(source.Summary().history.Position(), 0);
  source.FeedChannel(0, samples + 3, 3);
  EXPECT_EQ(source.GetFill(), 2);
  EXPECT_EQ(source.Summary().history.Position(), 1);
  // The block's largest magnitude: 0.1, 0.2, 0.3 and then 0.4.
  EXPECT_FLOAT_EQ(MeterRing(source)[0], 0.4f);
  // A new history position starts the next value afresh at the audio side's next block.
  source.SetHistoryPosition(2);
  source.FeedChannel(0, samples, 3);
  EXPECT_EQ(source.GetFill(), 3);
}

TEST(ZMeterSource, ChannelWithoutDataInARoundIsSilent) {
  ZMeterTestOwner owner(1);
  ZChannelMeterSource source(2, 1, 0.0f);
  source.SetOwner(&owner);
  source.Setup(2, 48000.0);
  const float loud[2] = {0.9f, 0.9f};
  const float quiet[2] = {0.1f, 0.1f};
  source.FeedChannel(0, loud, 2);
  source.FeedChannel(1, quiet, 2);
  EXPECT_FLOAT_EQ(static_cast<float>(source.ChannelLevel(0)), 0.9f);
  // The next round feeds only the last channel: channel 0 must not repeat the loud block.
  source.FeedChannel(1, quiet, 2);
  EXPECT_DOUBLE_EQ(source.ChannelLevel(0), 0.0);
  EXPECT_FLOAT_EQ(static_cast<float>(source.Level()), 0.1f);
  // Fewer samples than the last channel: the rest is silent too.
  source.FeedChannel(0, loud, 1);
  source.FeedChannel(1, quiet, 2);
  EXPECT_FLOAT_EQ(static_cast<float>(source.ChannelLevel(0)), 0.9f);
}

TEST(ZGainReductionSource, GainsBecomeReductionFactorsAndBack) {
  const struct {
    float gain;
    double level, peak, maximum, channelLevel;
  } cases[] = {{1.0f, 1.0, 1.0, 1.0, 1.0},
               {0.999995f, 1.0, 1.0, 1.0, 1.0},
               // 1e-5 at most 100 dB down; the channel level stops at 40 dB.
               {0.0f, 1e-5, 1e-5, 1e-5, 0.01}};
  for (const auto& c : cases) {
    ZGainReductionSource source(2, 1, 1.0f);
    source.Setup(2, 48000.0);
    source.Reset();
    const float block[4] = {c.gain, c.gain, c.gain, c.gain};
    const float* channels[2] = {block, block};
    source.ProcessBlock(channels, 4, 2);
    EXPECT_NEAR(source.Peak(), c.peak, 1e-12) << c.gain;
    EXPECT_NEAR(source.Maximum(), c.maximum, 1e-12) << c.gain;
    EXPECT_NEAR(source.ChannelLevel(1), c.channelLevel, 1e-12) << c.gain;
    EXPECT_NEAR(source.Level(), c.level, 1e-12) << c.gain;
  }
  ZGainReductionSource source(2, 1, 1.0f);
  EXPECT_DOUBLE_EQ(source.MapDisplay(1.0), 1.0);
  EXPECT_DOUBLE_EQ(source.MapDisplay(0.1), 0.0);
  EXPECT_DOUBLE_EQ(source.MapHistory(1.0), 1.0);
  EXPECT_NEAR(source.MapHistory(0.01), 0.0, 1e-12);
}

TEST(ZGainReductionSource, HeldPeakLastsTwoSeconds) {
  ZGainReductionSource source(1, 1, 1.0f);
  source.Setup(1, 1000.0);
  source.Reset();
  std::vector<float> half(100, 0.5f), unity(100, 1.0f);
  const float* h[1] = {half.data()};
  const float* u[1] = {unity.data()};
  source.ProcessBlock(h, 100, 1);
  // 2000 samples of hold: 19 blocks of 100 keep the peak, the 20th releases it.
  for (int block = 0; block < 19; ++block) source.ProcessBlock(u, 100, 1);
  EXPECT_DOUBLE_EQ(source.ChannelPeak(0), 0.5);
  source.ProcessBlock(u, 100, 1);
  EXPECT_DOUBLE_EQ(source.ChannelPeak(0), 1.0);
  EXPECT_DOUBLE_EQ(source.ChannelMaximum(0), 0.5);
}

TEST(ZMeterHistoryRing, ResizeKeepsTheNewestAndPositionKeepsTimeOrder) {
  const auto ring = [](std::initializer_list<float> values) {
    ZMeterHistoryRing r;
    r.Resize(static_cast<int32_t>(values.size()), false, 0.0f);
    for (float v : values) r.Push(v);
    return r;
  };
  ZMeterHistoryRing a = ring({1, 2, 3, 4});
  a.Resize(2, false, 9.0f);
  EXPECT_EQ(a.Values(), (std::vector<float>{3, 4}));
  ZMeterHistoryRing b = ring({1, 2, 3, 4});
  b.Resize(6, false, 9.0f);
  EXPECT_EQ(b.Values(), (std::vector<float>{9, 9, 1, 2, 3, 4}));
  // Scrolling from a later write position first puts the oldest value first.
  ZMeterHistoryRing c = ring({1, 2, 3, 4});
  c.Push(5);
  c.Resize(3, false, 9.0f);
  EXPECT_EQ(c.Values(), (std::vector<float>{3, 4, 5}));
  // Sweep keeps the layout and moves the position inside.
  ZMeterHistoryRing d = ring({1, 2, 3, 4});
  d.Push(5);
  d.Push(6);
  d.Push(7);
  d.Resize(2, true, 9.0f);
  EXPECT_EQ(d.Values(), (std::vector<float>{5, 6}));
  EXPECT_EQ(d.Position(), 0);
  ZMeterHistoryRing e = ring({1, 2, 3, 4});
  e.SetPosition(2);
  EXPECT_EQ(e.Values(), (std::vector<float>{3, 4, 1, 2}));
  EXPECT_EQ(e.Position(), 2);
  e.SetPosition(4);
  EXPECT_EQ(e.Length(), 0);
}

TEST(ZMeterSource, CopyHistoryReportsTheUnrollPositionOrTheSweep) {
  for (const bool sweep : {false, true}) {
    ZMeterTestOwner owner(1, sweep);
    ZChannelMeterSource source(1, 1, 0.0f);
    source.SetOwner(&owner);
    source.Setup(1, 48000.0);
    source.ResizeHistory(4);
    const float samples[3] = {0.5f, 0.5f, 0.5f};
    const float* channels[1] = {samples};
    source.ProcessBlock(channels, 3, 1);
    std::vector<float> copy;
    EXPECT_EQ(source.CopyHistory(copy), sweep ? 0 : 3);
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_EQ(owner.sweepPosition.load(), sweep ? 3 : 0);
    source.ClearHistory();
    EXPECT_EQ(MeterRing(source), (std::vector<float>{0, 0, 0, 0}));
  }
}

}  // namespace
