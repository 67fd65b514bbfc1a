#include "modules/crossover/ZCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZParkedEventSource.h"
#include "core/ZLockable.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/modules/utility/ZModuleBlock.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"
#include "tests/plugin/audioplugin/ZRefusedSettingReport.h"

namespace {

using moduletest::Channels;
using moduletest::SetStill;

std::vector<float> CrossoverSine(double hertz, size_t length) {
  std::vector<float> x(length);
  for (size_t i = 0; i < length; ++i)
    x[i] = float(std::sin(2.0 * std::numbers::pi * hertz * double(i) / 48000.0));
  return x;
}

double CrossoverPower(const std::vector<float>& x, size_t from) {
  double sum = 0.0;
  for (size_t i = from; i < x.size(); ++i) sum += double(x[i]) * x[i];
  return sum / double(x.size() - from);
}

class CrossoverRack : public ::testing::Test {
 protected:
  ZCrossover& Module() { return static_cast<ZCrossover&>(*rack.module); }
  // bands output buses, type and slope, then the set-up's two steps.
  void Use(int32_t bands, int32_t type, int32_t slope = 3, double rate = 48000.0,
           int32_t channels = 2) {
    ZCrossover& m = Module();
    m.SetSampleRate(rate);
    m.SetChannelCount(channels);
    m.SetBusConfiguration(std::max(channels, 2), 1, bands);
    m.CrossoverType.GetValue().SetIndex(type);
    m.Slope.GetValue().SetIndex(slope);
    m.ResetBeforeSetup();
    m.ResetProcessing();
  }
  // The input channels through the module in blocks; output k is channel k % stride of bus
  // k / stride.
  Channels Split(const Channels& in, int32_t block = 512) {
    ZCrossover& m = Module();
    const size_t outputs = size_t(m.GetOutputBusCount() * m.GetChannelStride());
    Channels out(outputs, std::vector<float>(in[0].size()));
    for (size_t start = 0; start < in[0].size(); start += size_t(block)) {
      const size_t n = std::min(in[0].size() - start, size_t(block));
      Channels piece;
      for (const auto& channel : in)
        piece.emplace_back(channel.begin() + std::ptrdiff_t(start),
                           channel.begin() + std::ptrdiff_t(start + n));
      const Channels result = moduletest::ProcessDirect(m, piece, int32_t(outputs));
      for (size_t k = 0; k < outputs; ++k)
        std::copy(result[k].begin(), result[k].end(), out[k].begin() + std::ptrdiff_t(start));
    }
    return out;
  }
  // Channel c of the sum of every band bus.
  std::vector<float> BandSum(const Channels& out, int32_t c) {
    ZCrossover& m = Module();
    std::vector<float> sum(out[0].size());
    for (int32_t b = 0; b < m.GetOutputBusCount(); ++b)
      for (size_t i = 0; i < sum.size(); ++i)
        sum[i] += out[size_t(b * m.GetChannelStride() + c)][i];
    return sum;
  }

  moduletest::ModuleRack rack{"Cross", &ZCrossover::Create};
};

TEST_F(CrossoverRack, ArraysFollowTheContainersBusCountAndTheBandCountIsClamped) {
  ZCrossover& m = Module();
  ASSERT_EQ(m.GetBusCount(), 6);
  ASSERT_EQ(m.BandLimits.size(), 5u);
  ASSERT_EQ(m.BandGains.size(), 6u);
  // 20 x 1000^(N/6) Hz.
  const double defaults[] = {63.2456, 200.0, 632.456, 2000.0, 6324.555};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(std::pow(10.0, m.BandLimits[i]->GetValue().Get()), defaults[i], 1e-3);
    EXPECT_EQ(m.BandLimits[i]->GetKey().ToUtf8(), "BandLimit" + std::to_string(i + 1));
  }
  EXPECT_EQ(m.BandGains[5]->GetKey().ToUtf8(), "BandGain6");
  EXPECT_DOUBLE_EQ(m.BandGains[0]->GetValue().GetMax(), 12.0);
  EXPECT_EQ(m.LevelValue.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_NE(m.Tone.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(m.LevelValue.NormalizedToText(0.5).ToUtf8(), "-12.0 dB");
  EXPECT_EQ(m.Slope.GetValueText().ToUtf8(), "24 dB/oct");

  // More output buses than band parameter sets: the bands stop at the sets.
  Use(9, ZCrossover::kAnalog);
  EXPECT_EQ(m.GetBandCount(), 6);
  Use(2, ZCrossover::kAnalog);
  EXPECT_EQ(m.GetBandCount(), 2);

  // Without a container the module takes the product rack's six buses.
  ZCrossover alone(ZPluginCreationContext{nullptr, ZString("Cross"), ZString()});
  alone.CreateParameters();
  EXPECT_EQ(alone.GetBusCount(), ZCrossover::kDefaultBusCount);
  EXPECT_EQ(alone.BandGains.size(), 6u);
}

TEST_F(CrossoverRack, EveryTypeReportsItsLatencyAndTail) {
  struct Case {
    int32_t type;
    int32_t slope;
    double rate;
    int32_t latency;
    int32_t tail;
    int32_t active;
  };
  const Case cases[] = {
      {0, 3, 48000.0, 0, 4096, 0},     {1, 1, 48000.0, 0, 4096, 0},
      {1, 0, 48000.0, 0, 4096, 0},     {1, 2, 48000.0, 3072, 6144, 1},
      {1, 4, 48000.0, 3072, 6144, 1},  {1, 5, 48000.0, 6144, 12288, 1},
      {1, 6, 48000.0, 6144, 12288, 1}, {1, 7, 48000.0, 12288, 24576, 1},
      {2, 3, 48000.0, 3072, 6144, 2},  {2, 3, 96000.0, 6144, 12288, 2},
      {3, 3, 44100.0, 3072, 6144, 3},  {4, 3, 48000.0, 0, 0, 4},
      {5, 3, 48000.0, 0, 0, 5},        {6, 3, 48000.0, 0, 0, 6},
      {7, 3, 48000.0, 2048, 4096, 7},  {7, 3, 44100.0, 2048, 4096, 7},
      {8, 3, 48000.0, 2048, 4096, 8},  {11, 3, 48000.0, 2048, 4096, 8},
  };
  ZCrossover& m = Module();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "type " << c.type << " slope " << c.slope << " at " << c.rate);
    Use(2, c.type, c.slope, c.rate);
    EXPECT_EQ(m.GetLatency(), c.latency);
    EXPECT_EQ(m.DesignLatency(std::min(c.type, int32_t{ZCrossover::kTonalTransient})), c.latency);
    EXPECT_EQ(m.GetTail(), c.tail);
    EXPECT_EQ(m.ActiveType, c.active);
    EXPECT_LE(m.GetLatency(), m.GetLatencyCeiling());
  }
  // The ceiling is the steepest analog copy's lag, above the finest spectral frame's.
  const double resolution = m.SpectralResolution.GetNormalized();
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    Use(2, ZCrossover::kAnalogLP, ZCrossover::kSlopeItems - 1, rate);
    EXPECT_EQ(m.GetLatency(), m.GetLatencyCeiling()) << rate;
    moduletest::SetKnob(m.SpectralResolution, 1.0);
    Use(2, ZCrossover::kSpectrum, 3, rate);
    EXPECT_LT(m.GetLatency(), m.GetLatencyCeiling()) << rate;
    moduletest::SetKnob(m.SpectralResolution, resolution);
  }
  // A new band limit keeps the FIR latency, so the filters keep running.
  Use(2, ZCrossover::kLinearPhase, 3, 96000.0);
  EXPECT_EQ(m.FIR.Kernel(0).GetLength() / 2 + m.FIR.Kernel(0).GetLength(), m.GetLatency());
  SetStill(*m.BandLimits[0], 3.5);
  m.ResetProcessing();
  EXPECT_EQ(m.GetLatency(), 6144);
  EXPECT_EQ(m.PreviousLatency, 6144);
  // One band: nothing is split and the active type stays.
  Use(1, ZCrossover::kLevel);
  EXPECT_EQ(m.GetLatency(), 0);
  EXPECT_EQ(m.ActiveType, ZCrossover::kLinearPhase);
}

TEST_F(CrossoverRack, ReportedLatencyIsTheMeasuredOneAndTheBandsRebuildTheInput) {
  ZCrossover& m = Module();
  SetStill(*m.BandLimits[0], std::log10(200.0));
  SetStill(*m.BandLimits[1], std::log10(2000.0));
  for (const int32_t type : {ZCrossover::kLinearPhase, ZCrossover::kHybrid}) {
    SCOPED_TRACE(type);
    Use(3, type);
    const int32_t latency = m.GetLatency();
    const moduletest::Stereo noise = moduletest::Noise(12000, 0.5f, 8);
    const Channels out = Split({noise[0], noise[1]}, 64);
    const std::vector<float> sum = BandSum(out, 1);
    double error = 0.0, power = 0.0;
    for (size_t i = size_t(latency) + 2048; i < sum.size(); ++i) {
      const double d = sum[i] - noise[1][i - size_t(latency)];
      error += d * d;
      power += double(noise[1][i - size_t(latency)]) * noise[1][i - size_t(latency)];
    }
    EXPECT_LT(10.0 * std::log10(error / power), -90.0);
  }
  // First order: the bands add up to the input itself, also when bus 0 is the input buffer.
  Use(4, ZCrossover::kAnalog, 0);
  const moduletest::Stereo noise = moduletest::Noise(2000, 0.5f, 9);
  Channels in = {noise[0], noise[1]};
  std::vector<std::vector<float>> buses(8, std::vector<float>(2000));
  buses[0] = in[0];
  buses[1] = in[1];
  std::vector<float*> outPointers;
  for (auto& b : buses) outPointers.push_back(b.data());
  float* inPointers[2] = {buses[0].data(), buses[1].data()};
  m.ProcessBasicPlugin(inPointers, outPointers.data(), 2000);
  for (size_t i = 0; i < 2000; ++i) {
    const float sum = buses[0][i] + buses[2][i] + buses[4][i] + buses[6][i];
    ASSERT_NEAR(sum, noise[0][i], 1e-5) << i;
  }
}

TEST_F(CrossoverRack, TwoAnalogBandsPutLowAndHighOnTheirBuses) {
  ZCrossover& m = Module();
  SetStill(*m.BandLimits[0], 3.0);
  Use(2, ZCrossover::kAnalog, 3);
  for (const auto& [hertz, bus] : {std::pair{100.0, 0}, std::pair{10000.0, 1}}) {
    const std::vector<float> sine = CrossoverSine(hertz, 9600);
    const Channels out = Split({sine, sine});
    const double in = CrossoverPower(sine, 4800);
    EXPECT_NEAR(10.0 * std::log10(CrossoverPower(out[size_t(bus * 2)], 4800) / in), 0.0, 0.05);
    EXPECT_LT(10.0 * std::log10(CrossoverPower(out[size_t((1 - bus) * 2)], 4800) / in), -40.0);
    // The two buses together pass the whole level: the split adds up to an all-pass.
    EXPECT_NEAR(10.0 * std::log10(CrossoverPower(BandSum(out, 0), 4800) / in), 0.0, 0.05);
  }
  // At the crossover point both Linkwitz-Riley bands are 6 dB down.
  const std::vector<float> sine = CrossoverSine(1000.0, 9600);
  const Channels out = Split({sine, sine});
  const double in = CrossoverPower(sine, 4800);
  EXPECT_NEAR(10.0 * std::log10(CrossoverPower(out[0], 4800) / in), -6.02, 0.1);
  EXPECT_NEAR(10.0 * std::log10(CrossoverPower(out[2], 4800) / in), -6.02, 0.1);
}

TEST_F(CrossoverRack, StereoTypesSumToTheInputAndSplitFurtherChannelsEvenly) {
  ZCrossover& m = Module();
  SetStill(*m.BandLimits[0], 2.2);
  SetStill(*m.BandLimits[1], 3.4);
  for (const int32_t type : {ZCrossover::kPanorama, ZCrossover::kMidSide}) {
    SCOPED_TRACE(type);
    Use(3, type, 3, 48000.0, 4);
    const moduletest::Stereo a = moduletest::Noise(1024, 0.5f, 10);
    const moduletest::Stereo b = moduletest::Noise(1024, 0.5f, 11);
    const Channels in = {a[0], a[1], b[0], b[1]};
    const Channels out = Split(in);
    for (int32_t c = 0; c < 4; ++c) {
      const std::vector<float> sum = BandSum(out, c);
      for (size_t i = 0; i < 1024; ++i) ASSERT_NEAR(sum[i], in[size_t(c)][i], 2e-6) << c;
    }
    for (int32_t bus = 0; bus < 3; ++bus)
      for (int32_t c = 2; c < 4; ++c)
        EXPECT_FLOAT_EQ(out[size_t(bus * 4 + c)][100], in[size_t(c)][100] * (1.0f / 3.0f));
  }
  // A mono layout has nothing to split: the input goes to the first bus.
  Use(3, ZCrossover::kPanorama, 3, 48000.0, 1);
  const Channels mono = moduletest::ProcessDirect(m, {{0.25f}, {0.0f}}, 6);
  EXPECT_EQ(mono[0][0], 0.25f);
  EXPECT_EQ(mono[2][0], 0.0f);
}

TEST_F(CrossoverRack, LevelRoutesByTheLevelValue) {
  ZCrossover& m = Module();
  // Thresholds at positions 0.3 and 0.7: 20 log10(p^2) dB.
  SetStill(*m.BandLimits[0], (0.3 + 0.4336766652213271) * 3.0);
  SetStill(*m.BandLimits[1], (0.7 + 0.4336766652213271) * 3.0);
  const double s = 10.0 * 0.125 + 0.1;  // slope at the default 0.5
  const double t0 = 40.0 * std::log10(0.3), t1 = 40.0 * std::log10(0.7);
  Use(3, ZCrossover::kLevel);
  const auto db = [](float out) { return 20.0 * std::log10(std::fabs(double(out))); };
  // The attenuation of band b at level L dB, from the crossing points t -+ 6/s.
  const double t[2] = {t0, t1};
  const auto expected = [&](int32_t b, double level) {
    double a = 0.0;
    for (int32_t j = 0; j < b; ++j) a += std::min(s * (level - (t[j] + 6.0 / s)), 0.0);
    for (int32_t k = b; k < 2; ++k) a += std::min(s * ((t[k] - 6.0 / s) - level), 0.0);
    return a;
  };
  const double between = std::pow(10.0, (t0 + t1) / 80.0);
  for (const double value : {0.0, 0.3, between, 0.7, 1.0}) {
    SCOPED_TRACE(value);
    SetStill(m.LevelValue, value);
    Split({std::vector<float>(64, 1.0f), std::vector<float>(64, 1.0f)});
    const Channels out = Split({std::vector<float>(64, 1.0f), std::vector<float>(64, 1.0f)});
    const double level = 40.0 * std::log10(std::max(value, 0.01));
    for (int32_t b = 0; b < 3; ++b)
      EXPECT_NEAR(db(out[size_t(b * 2)][10]), expected(b, level), 1e-3) << b;
  }
  // The worked points: below every threshold band 0 is whole; at a threshold both neighbours
  // are 6 dB down; between two, the middle band is whole and its neighbours 12 dB down or more.
  EXPECT_NEAR(expected(0, -80.0), 0.0, 1e-12);
  EXPECT_NEAR(expected(0, t0), -6.0, 1e-9);
  EXPECT_NEAR(expected(1, t0), -6.0, 1e-9);
  EXPECT_NEAR(expected(1, (t0 + t1) / 2), 0.0, 1e-12);
  EXPECT_LE(expected(0, (t0 + t1) / 2), -12.0);
  EXPECT_LE(expected(2, (t0 + t1) / 2), -12.0);
  // A moving value ramps the routing per sample and ends one step short of the target.
  SetStill(m.LevelValue, 0.0);
  Split({std::vector<float>(8, 1.0f), std::vector<float>(8, 1.0f)});
  m.LevelValue.SetProcessing(0.7);
  const Channels ramp = Split({std::vector<float>(100, 1.0f), std::vector<float>(100, 1.0f)});
  const float last = ramp[4][99];
  const float target = Split({std::vector<float>(4, 1.0f), std::vector<float>(4, 1.0f)})[4][0];
  EXPECT_LT(ramp[4][0], 0.01f);
  EXPECT_LT(last, target);
  EXPECT_GT(last, 0.9f * target);
}

TEST_F(CrossoverRack, MutesAndGainsActOnWholeBuses) {
  ZCrossover& m = Module();
  SetStill(*m.BandGains[0], 12.0);
  SetStill(*m.BandGains[1], -12.0);
  Use(3, ZCrossover::kAnalog, 0);
  m.SetMuted(2, true);
  const moduletest::Stereo noise = moduletest::Noise(256, 0.5f, 12);
  const Channels out = Split({noise[0], noise[1]});
  SetStill(*m.BandGains[0], 0.0);
  SetStill(*m.BandGains[1], 0.0);
  m.SetMuted(2, false);
  m.ResetBeforeSetup();
  m.ResetProcessing();
  const Channels plain = Split({noise[0], noise[1]});
  for (size_t i = 0; i < 256; ++i) {
    ASSERT_NEAR(out[0][i], plain[0][i] * 3.981072f, 1e-5);
    ASSERT_NEAR(out[2][i], plain[2][i] * 0.2511886f, 1e-6);
    ASSERT_EQ(out[4][i], 0.0f);
  }
  // A muted band 0 in "Spectrum" still analyses for the others.
  Use(2, ZCrossover::kSpectrum);
  m.SetMuted(0, true);
  const moduletest::Stereo long_ = moduletest::Noise(8192, 0.5f, 13);
  const Channels spectral = Split({long_[0], long_[1]});
  EXPECT_EQ(moduletest::Peak({spectral[0], spectral[1]}), 0.0f);
  EXPECT_GT(moduletest::Peak({spectral[2], spectral[3]}), 0.05f);
  m.SetMuted(0, false);
}

TEST_F(CrossoverRack, MuteFlagsStoreAsSmallIntegersAndLoadLeniently) {
  ZCrossover& m = Module();
  Use(3, ZCrossover::kAnalog);
  m.SetMuted(0, true);
  m.SetMuted(2, true);
  EXPECT_TRUE(m.IsSoloed(1));
  EXPECT_FALSE(m.IsSoloed(0));
  ZXMLItem stored(ZString("Module"));
  storetest::StoreInto(m, stored);
  int32_t mutes = 0;
  for (int32_t i = 0; i < 6; ++i) {
    const ZXMLKey key(ZString::FromCString(("Mute" + std::to_string(i)).c_str()));
    if (!stored.HasAttribute(key)) continue;
    ++mutes;
    EXPECT_TRUE(i == 0 || i == 2) << i;
    EXPECT_EQ(stored.GetAttribute().GetType(), ZVariant::kInt8);
    EXPECT_EQ(stored.GetAttribute().ToString().ToUtf8(), "1");
  }
  EXPECT_EQ(mutes, 2);

  // Texts: empty or starting with '0' is unmuted; a sub-item without "value" too.
  ZXMLItem load(ZString("Module"));
  load.SetAttribute(ZXMLKey("Mute0"), ZVariant(ZString("0")));
  load.SetAttribute(ZXMLKey("Mute1"), ZVariant(ZString("")));
  load.SetAttribute(ZXMLKey("Mute2"), ZVariant(ZString("5")));
  load.SetAttribute(ZXMLKey("Mute3"), ZVariant(ZString("true")));
  load.AddSubItem(ZString("Mute4"));
  ZXMLItem* withValue = load.AddSubItem(ZString("Mute5"));
  withValue->SetAttribute(ZXMLKey("value"), ZVariant(ZString("1")));
  const std::string before = storetest::ToText(load);
  storetest::LoadFrom(m, load);
  EXPECT_EQ(storetest::ToText(load), before);
  const bool expected[] = {false, false, true, true, false, true};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(m.IsMuted(i), expected[i]) << i;
  // Three bands, 2 muted: no band is the only one sounding.
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(m.IsSoloed(i)) << i;

  Use(1, ZCrossover::kAnalog);
  m.SetMuted(2, false);
  EXPECT_FALSE(m.IsSoloed(0));
}

TEST_F(CrossoverRack, TheFirstSetUpReportsItsLatencyEvenAtZero) {
  ZCrossover& m = Module();
  m.PreviousLatency = -1;
  rack.container.CancelLatencyCheck();
  m.Setup();
  EXPECT_EQ(m.PreviousLatency, 0);
  EXPECT_GE(rack.container.GetLatencyCountdown(), 0);
  // A redesign on the audio thread leaves the report to the GUI thread's update.
  rack.container.CancelLatencyCheck();
  m.CrossoverType.GetValue().SetIndex(ZCrossover::kSpectrum);
  m.SetBusConfiguration(2, 1, 2);
  m.ResetBeforeSetup();
  m.ResetProcessing();
  EXPECT_EQ(rack.container.GetLatencyCountdown(), -1);
  m.ProcessUpdate();
  EXPECT_GE(rack.container.GetLatencyCountdown(), 0);
}

TEST_F(CrossoverRack, EveryValueGivesFiniteOutputAndTheStateRoundTrips) {
  ZCrossover& m = Module();
  // Three bands, every parameter moved at random between short blocks, each type in turn; a
  // change that asks for a reset gets it before the next block, as the plug-in core does.
  Use(3, ZCrossover::kAnalog);
  std::mt19937 generator(77);
  std::uniform_real_distribution<double> knob(0.0, 1.0);
  const auto& parameters = m.GetRegisteredParameters();
  for (int round = 0; round < 400; ++round) {
    ZParameter& p = round % 25 == 0 ? static_cast<ZParameter&>(m.CrossoverType)
                                    : *parameters[size_t(round * 7) % parameters.size()];
    moduletest::SetKnob(p, round % 3 == 0 ? double(round / 3 % 2) : knob(generator));
    if (m.TakeResetRequest()) m.ResetProcessing();
    const moduletest::Stereo noise = moduletest::Noise(size_t(1 + round % 97), 0.9f, round);
    ASSERT_EQ(moduletest::FirstNonFinite(Split({noise[0], noise[1]})), -1)
        << moduletest::SweepLabel(p) << " type " << m.ActiveType;
    // The FIR streams always match the design, so no block resizes them.
    if (m.ActiveType >= ZCrossover::kAnalogLP && m.ActiveType <= ZCrossover::kHybrid) {
      ASSERT_EQ(m.FIRStates[0]->GetCount(), m.FIR.GetBandCount());
    }
  }
  m.CrossoverType.GetValue().SetIndex(ZCrossover::kMidSide);
  SetStill(*m.BandGains[3], -4.5);
  m.SetMuted(1, true);
  const auto [stored, reloaded] = rack.RoundTrip("Cross", &ZCrossover::Create);
  EXPECT_EQ(stored, reloaded);
}

// A setting whose lag would grow the routing lines that align the rack with the module past
// the instance's memory budget is refused before anything grows: the module's own storage is
// left room, the routing lines' share is full. The setting stays as it was, the load report
// names it, and the rack goes on processing within the budget.
TEST(CrossoverBudget, ALagWhoseRoutingLinesWouldPassTheBudgetIsRefused) {
  struct Case {
    const char* told;
    const char* use;
    // What the module's own storage may still take for the setting.
    std::function<int64_t(ZCrossover&)> ownRoom;
    std::function<void(ZCrossover&)> ask;
    std::function<void(ZCrossover&)> expectAsWas;
  };
  const Case cases[] = {
      {"\"Crossover\" of \"", "its latency; it runs at ", [](ZCrossover&) { return 0; },
       [](ZCrossover& m) {
         m.CrossoverType.GetValue().SetIndex(ZCrossover::kLinearPhase);
         m.ResetProcessing();
       },
       [](ZCrossover& m) {
         EXPECT_EQ(m.CrossoverType.GetValue().GetIndex(), ZCrossover::kAnalog);
         EXPECT_EQ(m.GetLatency(), 0);
       }},
      {"\"Oversampling (normal)\" of \"", "oversampling; it runs at ",
       [](ZCrossover& m) {
         return m.OversamplingNeedAt(2) + m.RoomGrowthAt(2.0 * m.GetSampleRate());
       },
       [](ZCrossover& m) {
         m.HQOversampling.SetOn(true);
         m.SetOversamplingFactor(2);
         m.Setup();
       },
       [](ZCrossover& m) {
         EXPECT_EQ(m.OversamplingFactor, 1);
         EXPECT_EQ(m.GetOversamplingFactor(), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    moduletest::ModuleRack rack("Cross", &ZCrossover::Create);
    // A crossover of three bands beside the rack's own.
    const ZModuleTypeEntry& bands = rack.container.AddModuleType(
        std::make_unique<ZModuleTypeEntry>(ZString("Cross3"), ZString(), ZString(),
                                           ZString("Test"), &ZCrossover::Create, 1, 3, false));
    auto& m = static_cast<ZCrossover&>(rack.container.CreateModule({1, 0}, bands).GetModule());
    rack.container.RebuildRoutingLocked();
    ASSERT_EQ(m.GetBandCount(), 3);
    ZMemoryBudgetShare routing;
    m.ClaimRoutingLines(routing, m.RoutingLinesShare() - m.RoutingLinesHeld());
    ZMemoryBudgetShare filler;
    m.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - m.MemoryBudgetUsed() -
                                    c.ownRoom(m) - 1024);
    c.ask(m);
    c.expectAsWas(m);
    EXPECT_TRUE(RefusedOnce(m.GetSharedSettings().LoadMessages.ToUtf8(), c.told, c.use));
    const moduletest::Stereo out = rack.Run(moduletest::Noise(4096, 0.5f, 3));
    EXPECT_EQ(moduletest::FirstNonFinite(out), -1);
    EXPECT_LE(m.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  }
}

// A change that an audio block applies (host automation from there) makes there only the designs
// that fit the set-up's storage; the FIR and spectral ones are left to the timer while the block
// keeps the last design, so the block allocates nothing. The timer's design is the one the
// change makes anywhere else. The test holds the processing lock as the container's blocks do,
// so only its own run of the timer's work designs.
TEST_F(CrossoverRack, ChangesInsideABlockAllocateNothingAndTheTimerMakesTheirDesign) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZCrossover& m = Module();
  Use(3, ZCrossover::kAnalog);
  const ZTryLockGuard processing(m.GetProcessingLock(), false);
  ASSERT_TRUE(processing.Held());
  const moduletest::Stereo noise = moduletest::Noise(512, 0.5f);
  float* inputs[2] = {const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data())};
  Channels out(size_t(3 * m.GetChannelStride()), std::vector<float>(512));
  std::vector<float*> outputs;
  for (auto& channel : out) outputs.push_back(channel.data());
  const auto type = [](int32_t index) {
    return [index](ZCrossover& c) {
      c.CrossoverType.GetValue().SetIndex(index);
      c.CrossoverType.Changed(c.CrossoverType.GetNormalized());
    };
  };
  const struct {
    const char* name;
    std::function<void(ZCrossover&)> change;
  } cases[] = {
      {"linear phase", type(ZCrossover::kLinearPhase)},
      {"limit", [](ZCrossover& c) { moduletest::SetKnob(*c.BandLimits[0], 0.3); }},
      {"hybrid", type(ZCrossover::kHybrid)},
      {"analog LP", type(ZCrossover::kAnalogLP)},
      {"spectrum", type(ZCrossover::kSpectrum)},
      {"resolution", [](ZCrossover& c) { moduletest::SetKnob(c.SpectralResolution, 0.9); }},
      {"tonal/transient", type(ZCrossover::kTonalTransient)},
      {"level", type(ZCrossover::kLevel)},
      {"mid/side", type(ZCrossover::kMidSide)},
      {"analog", type(ZCrossover::kAnalog)},
      {"analog limit", [](ZCrossover& c) { moduletest::SetKnob(*c.BandLimits[1], 0.8); }},
  };
  for (const auto& c : cases) {
    {
      const ZAudioThreadScope block;
      const ZAllocationCounter counter;
      c.change(m);
      // Listeners parked while a timer tick held the event lock run now.
      ZParkedEventSource::FlushAll();
      for (int b = 0; b < 3; ++b) {
        if (m.TakeResetRequest()) m.ResetProcessing();
        m.ProcessBasicPlugin(inputs, outputs.data(), 512);
      }
      EXPECT_EQ(counter.Count(), 0) << c.name;
    }
    m.RunPendingRedesign();
    EXPECT_FALSE(m.IsRedesignPending()) << c.name;
    const int32_t active = m.ActiveType;
    const int32_t latency = m.Latency;
    m.ResetProcessing();
    EXPECT_EQ(m.ActiveType, active) << c.name;
    EXPECT_EQ(m.Latency, latency) << c.name;
    EXPECT_EQ(active, std::min(m.CrossoverType.GetValue().GetIndex(),
                               int32_t{ZCrossover::kTonalTransient})) << c.name;
  }
}

}  // namespace
