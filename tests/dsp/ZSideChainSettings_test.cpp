// Side-chain settings: the stored form, the band-pass rules, the prefilters and the filtering.

#include "dsp/blocks/ZSideChainSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>
#include <vector>

#include "io/ZXMLItem.h"
#include "tests/values/ZStoreContexts.h"
#include "values/ZValue.h"

namespace {

// |H| of a section at f, from its coefficients.
double Magnitude(const ZFilter& s, double f, double rate) {
  const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
  return std::abs((s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 - s.fb1 * z - s.fb2 * z * z));
}

std::vector<float> SideChainSine(double f, double rate, int n, double amplitude = 1.0) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * f * i / rate));
  return x;
}

TEST(ZSideChainSettings, DefaultsStoreNothingAndMissingKeysLoadDefaults) {
  ZSideChainSettings settings(nullptr);
  for (const bool full : {true, false}) {
    ZXMLItem item(ZString("Settings"));
    settings.Store(Storing(item), full);
    EXPECT_EQ(item.Attributes().Count(), 0);
    EXPECT_EQ(item.SubItemCount(), 0);
  }
  settings.Enabled = settings.ThreePhaseFiltering = settings.EqEnabled = true;
  settings.MaxFrequency = 8000.0;
  settings.Gain = 2.0;
  ZXMLItem item(ZString("Settings"));
  settings.Store(Storing(item), true);
  EXPECT_EQ(item.SubItemCount(), 1);  // "SideChainEq"

  ZSideChainSettings loaded(nullptr);
  loaded.Store(LoadingPlain(item), true);
  EXPECT_TRUE(loaded.Enabled && loaded.ThreePhaseFiltering && loaded.EqEnabled);
  EXPECT_EQ(loaded.MaxFrequency, 8000.0);
  EXPECT_EQ(loaded.Gain, 2.0);
  // Without full the band-pass values are neither read nor written.
  ZSideChainSettings partial(nullptr);
  partial.Store(LoadingPlain(item), false);
  EXPECT_EQ(partial.MaxFrequency, 20000.0);

  ZXMLItem empty(ZString("Settings"));
  loaded.Store(LoadingPlain(empty), true);
  EXPECT_FALSE(loaded.Enabled || loaded.ThreePhaseFiltering || loaded.EqEnabled);
  EXPECT_EQ(loaded.MaxFrequency, 20000.0);
  EXPECT_EQ(loaded.Gain, 1.0);
  EXPECT_EQ(empty.SubItemCount(), 0);  // a load adds nothing to what it reads
}

TEST(ZSideChainSettings, CornersAtTheirDefaultOrAboveTheRateSwitchTheirSectionOff) {
  ZSideChainSettings s(nullptr);
  s.Enabled = true;
  struct Case {
    double maxF, minF, rate;
    bool low, high;
  } cases[] = {
      {20000.5, 20.0, 44100, false, false},
      {19998.0, 21.0, 44100, true, true},
      {19998.0, 20.0, 32000, false, false},
      {20000.0, 16000.0, 32000, false, false},
  };
  for (const Case& c : cases) {
    s.MaxFrequency = c.maxF;
    s.MinFrequency = c.minF;
    s.UpdateBandPass(c.rate);
    EXPECT_EQ(s.LowPassActive, c.low) << c.maxF << " at " << c.rate;
    EXPECT_EQ(s.HighPassActive, c.high) << c.minF << " at " << c.rate;
  }
  s.UpdateBandPass(44100);
  s.MaxFrequency = 19998.0;
  s.UpdateBandPass(44100);
  EXPECT_EQ(s.LowPassSection.frequency, 19998.0);
  s.Enabled = false;
  s.UpdateBandPass(44100);
  EXPECT_FALSE(s.LowPassActive);
}

TEST(ZSideChainSettings, PrepareDesignsThePrefiltersForTheRate) {
  ZSideChainSettings s(nullptr);
  s.Prepare(0.5);
  EXPECT_EQ(s.SampleRate, 0.5);
  EXPECT_EQ(s.Prefilter[0].sampleRate, 0.0);  // nothing designed

  s.Prepare(11025.0);
  EXPECT_TRUE(s.Eq.bandsChanged.load());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s.Prefilter[k].sampleRate, 11025.0) << k;
  EXPECT_EQ(s.Prefilter[3].b0, 1.0);  // 6396.5 Hz is above half the rate: a pass-through
  EXPECT_EQ(s.Prefilter[3].b1, 0.0);
  EXPECT_EQ(s.Prefilter[3].fb1, 0.0);

  // The K-weighting against the 48 kHz coefficients published with ITU-R BS.1770.
  s.Prepare(48000.0);
  ZFilter shelf, highPass;
  shelf.b0 = 1.53512485958697, shelf.b1 = -2.69169618940638, shelf.b2 = 1.19839281085285;
  shelf.fb1 = 1.69065929318241, shelf.fb2 = -0.73248077421585;
  highPass.b0 = 1.0, highPass.b1 = -2.0, highPass.b2 = 1.0;
  highPass.fb1 = 1.99004745483398, highPass.fb2 = -0.99007225036621;
  for (double f = 20.0; f < 20000.0; f *= 1.1) {
    const double ours =
        Magnitude(s.LoudnessFilter[0], f, 48000) * Magnitude(s.LoudnessFilter[1], f, 48000);
    const double published = Magnitude(shelf, f, 48000) * Magnitude(highPass, f, 48000);
    ASSERT_NEAR(20 * std::log10(ours / published), 0.0, 0.05) << f;
  }
}

TEST(ZSideChainSettings, IsActiveWhenAnyStageWouldChangeTheSignal) {
  ZSideChainSettings s(nullptr);
  EXPECT_FALSE(s.IsActive());
  s.Gain = 0.0;
  EXPECT_TRUE(s.IsActive());
  s.Gain = 1.0;
  s.LoudnessPrefilter = true;
  EXPECT_TRUE(s.IsActive());
}

TEST(ZSideChainSettings, AllStagesOffCopiesAndTheGainScales) {
  ZSideChainSettings s(nullptr);
  s.Prepare(48000.0);
  ZSideChainChannel channel;
  std::vector<float> in = SideChainSine(440, 48000, 300), out(300, 9.0f);
  s.ProcessBlock(channel, in.data(), out.data(), 300, true);
  EXPECT_EQ(out, in);
  s.Gain = 0.5;
  s.ProcessBlock(channel, in.data(), in.data(), 300, true);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(in[i], out[i] * 0.5f);
}

TEST(ZSideChainSettings, ThreePhaseRectificationFollowsTheMagnitudeSmoothly) {
  ZSideChainSettings s(nullptr);
  s.ThreePhaseFiltering = true;
  s.Prepare(44100.0);
  ZSideChainChannel channel;
  std::vector<float> x = SideChainSine(1000, 44100, 20000);
  s.ProcessBlock(channel, x.data(), x.data(), 20000, true);
  for (int i = 10000; i < 20000; ++i) {
    // Within the splitter's phase error of the ideal 0.8536 .. 0.9239.
    ASSERT_GE(x[i], 0.8536f - 0.01f) << i;
    ASSERT_LE(x[i], 0.9239f + 0.01f) << i;
  }
  s.ResetChannel(channel);
  std::vector<float> c(20000, 0.5f);
  s.ProcessBlock(channel, c.data(), c.data(), 20000, true);
  EXPECT_NEAR(c.back(), 1.2071f * 0.5f, 1e-3f);
  // Listening: the waveform is not rectified.
  std::vector<float> y = SideChainSine(1000, 44100, 600), heard(600);
  s.ProcessBlock(channel, y.data(), heard.data(), 600, false);
  EXPECT_EQ(heard, y);
}

// A graph whose band points give one peak band.
class OnePeak final : public ZEqualizerGraphPoints {
 public:
  void UpdateItems(bool) override {}
  void Store(const ZStoreContext&) override {}
  int32_t Count() const override { return 1; }
  void CommitPositions() override { ++commits; }
  void DesignBands(double rate, std::vector<ZEqualizerGraphBand>& bands) override {
    ++designs;
    bands.emplace_back();
    bands.back().Filter.Setup(ZFilter::Peak, 12.0, 1000.0, rate, 1.0);
  }
  int commits = 0;
  int designs = 0;
};

TEST(ZSideChainSettings, TheEqualiserRebuildsItsBandsOnceAfterAChange) {
  ZSideChainSettings s(nullptr);
  OnePeak points;
  s.Eq.Points = &points;
  s.EqEnabled = true;
  s.Prepare(48000.0);
  EXPECT_EQ(points.commits, 1);
  ZSideChainChannel channel;
  s.PrepareChannel(channel);
  std::vector<float> x = SideChainSine(1000, 48000, 4800);
  s.ProcessBlock(channel, x.data(), x.data(), 4800, true);
  EXPECT_EQ(points.designs, 1);
  EXPECT_FALSE(s.Eq.bandsChanged.load());
  float peak = 0.0f;
  for (int i = 2400; i < 4800; ++i) peak = std::max(peak, std::fabs(x[i]));
  EXPECT_NEAR(20 * std::log10(peak), 12.0, 0.1);
  s.ProcessBlock(channel, x.data(), x.data(), 4800, true);
  EXPECT_EQ(points.designs, 1);

  // While another thread holds the graph's lock the old bands stay and the change waits.
  ZCriticalSection lock;
  s.Eq.SetLock(&lock);
  s.Eq.bandsChanged = true;
  std::atomic<bool> held{false}, done{false};
  std::thread other([&] {
    lock.Lock(true, true, false);
    held = true;
    while (!done) std::this_thread::yield();
    lock.Unlock(true);
  });
  while (!held) std::this_thread::yield();
  s.ProcessBlock(channel, x.data(), x.data(), 64, true);
  EXPECT_EQ(points.designs, 1);
  EXPECT_TRUE(s.Eq.bandsChanged.load());
  done = true;
  other.join();
  s.ProcessBlock(channel, x.data(), x.data(), 64, true);
  EXPECT_EQ(points.designs, 2);
}

}  // namespace
