#include "modules/autovolume/ZAutoVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <deque>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "dsp/filters/ZLoudnessWeighting.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

constexpr double kVolumeRate = 48000.0;

// A module outside any rack at 48 kHz stereo, fed main and side-chain blocks directly.
class AutoVolumeUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    volume.Initialize();
    volume.SetSampleRate(kVolumeRate);
    volume.SetChannelCount(2);
    volume.Setup();
  }
  void TearDown() override { volume.Uninitialize(); }

  template <class P>
  void Set(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
    volume.ResetProcessing();
  }

  // The two channels of a 1 kHz tone in quadrature: their mean square, and so the measured
  // level, is the same at every sample. K-weighting passes 1 kHz at unity.
  static Stereo Quadrature(double levelDb, size_t length, size_t start = 0) {
    const double amplitude = std::sqrt(2.0 * std::pow(10.0, levelDb / 10.0));
    Stereo signal(2, std::vector<float>(length));
    for (size_t i = 0; i < length; ++i) {
      const double phase = 2.0 * std::numbers::pi * 1000.0 * double(start + i) / kVolumeRate;
      signal[0][i] = static_cast<float>(amplitude * std::sin(phase));
      signal[1][i] = static_cast<float>(amplitude * std::cos(phase));
    }
    return signal;
  }

  // Runs main (and side, when given) through the module in blocks of 512; returns the output.
  Stereo Run(const Stereo& main, const Stereo* side = nullptr) {
    const size_t length = main[0].size();
    Stereo out(2, std::vector<float>(length));
    for (size_t start = 0; start < length; start += 512) {
      const auto n = static_cast<int32_t>(std::min<size_t>(512, length - start));
      float* inputs[4] = {const_cast<float*>(main[0].data() + start),
                          const_cast<float*>(main[1].data() + start), nullptr, nullptr};
      if (side != nullptr) {
        inputs[2] = const_cast<float*>((*side)[0].data() + start);
        inputs[3] = const_cast<float*>((*side)[1].data() + start);
      }
      float* outputs[2] = {out[0].data() + start, out[1].data() + start};
      volume.ProcessBasicPlugin(inputs, outputs, n);
    }
    return out;
  }

  // The gain in dB that the output shows over [from, to) against the input.
  static double GainDb(const Stereo& in, const Stereo& out, size_t from, size_t to) {
    double inPower = 0.0;
    double outPower = 0.0;
    for (int c = 0; c < 2; ++c)
      for (size_t i = from; i < to; ++i) {
        inPower += double(in[c][i]) * in[c][i];
        outPower += double(out[c][i]) * out[c][i];
      }
    return 10.0 * std::log10(outPower / inPower);
  }

  ZAutoVolume volume{containertest::Context("AutoVolume")};
};

// The K-weighting's gain at 1 kHz in dB, from the two sections' transfer functions.
double WeightingAt1kHzDb() {
  ZFilter sections[kLoudnessSectionCount];
  SetupLoudnessWeighting(sections, kVolumeRate);
  const std::complex<double> z1 =
      std::polar(1.0, -2.0 * std::numbers::pi * 1000.0 / kVolumeRate);
  double gain = 1.0;
  for (const ZFilter& s : sections)
    gain *= std::abs((s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.fb1 * z1 - s.fb2 * z1 * z1));
  return 20.0 * std::log10(gain);
}

TEST_F(AutoVolumeUnit, AFreshModuleHasTheDocumentedSettings) {
  EXPECT_EQ(volume.SpeedModeParameter.GetValue().GetIndex(), ZAutoVolume::kFast);
  EXPECT_EQ(volume.NoiseGateParameter.GetValue().GetIndex(), ZAutoVolume::kGateEnabled);
  EXPECT_EQ(volume.Speed.GetProcessing(), 0.5);
  EXPECT_EQ(volume.Sensitivity.GetProcessing(), 0.5);
  EXPECT_EQ(volume.Range.GetProcessing(), 24.0);
  EXPECT_EQ(volume.NoiseFloor.GetProcessing(), -40.0);
  EXPECT_EQ(volume.NoiseFloor.GetValue().GetMax(), 0.0);
  EXPECT_EQ(volume.DetectorHP.GetValueText().ToUtf8(), "Off");
  EXPECT_EQ(volume.DetectorLP.GetValueText().ToUtf8(), "Off");
  EXPECT_NEAR(volume.DetectorHPQ.GetProcessing(), 0.7071, 1e-4);
  EXPECT_EQ(volume.GetInputBusCount(), 2);
  EXPECT_EQ(volume.GetTail(), 0);
  // Only the window parameters ask for a re-setup.
  EXPECT_NE(volume.Speed.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(volume.Sensitivity.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(volume.SpeedModeParameter.GetVersion(), 81000);
}

TEST_F(AutoVolumeUnit, WindowsAndLatencyFollowSpeedModeAndLookAhead) {
  struct Case {
    int32_t mode;
    double speed;
    double lookAhead;
    int32_t window;
    int32_t latency;
  };
  for (const Case& c : {Case{ZAutoVolume::kFast, 0.5, 0.0, 1200, 0},
                        Case{ZAutoVolume::kFast, 0.5, 0.5, 1200, 600},
                        Case{ZAutoVolume::kUltraSlow, 1.0, 0.0, 19199, 0},
                        Case{ZAutoVolume::kSlow, 0.5, 0.25, 73200, 18300},
                        Case{ZAutoVolume::kExtreme, 0.0, 1.0, 720, 720}}) {
    volume.SpeedModeParameter.GetValue().SetIndex(c.mode);
    Set(volume.Speed, c.speed);
    Set(volume.LookAhead, c.lookAhead);
    EXPECT_EQ(volume.GainWindow(), c.window) << c.mode << " " << c.speed;
    EXPECT_EQ(volume.GetLatency(), c.latency) << c.mode << " " << c.speed;
    EXPECT_EQ(volume.GetSilenceTail(), 2 * c.window);
  }
}

TEST_F(AutoVolumeUnit, TheOlderUltraSlowSwitchLoadsAsSpeedMode) {
  struct Case {
    int32_t ultraSlow;  // -1: no such attribute
    bool withStoredMode;
    int32_t expected;
  };
  for (const Case& c : {Case{1, false, ZAutoVolume::kSlow}, Case{0, false, ZAutoVolume::kFast},
                        Case{1, true, ZAutoVolume::kSlow},
                        Case{-1, true, ZAutoVolume::kExtreme}}) {
    volume.SpeedModeParameter.GetValue().SetIndex(ZAutoVolume::kExtreme);
    ZXMLItem item(ZString("Module"));
    storetest::StoreInto(volume, item);
    if (!c.withStoredMode) item.RemoveAttribute(ZXMLKey("#SpeedMode"));
    if (c.ultraSlow >= 0) item.SetAttribute(ZXMLKey("parameterUltraSlow"), ZVariant(c.ultraSlow));
    volume.SpeedModeParameter.GetValue().SetIndex(ZAutoVolume::kMedium);
    storetest::LoadFrom(volume, item);
    EXPECT_EQ(volume.SpeedModeParameter.GetValue().GetIndex(), c.expected)
        << c.ultraSlow << " " << c.withStoredMode;
  }
}

TEST(ZHoldWindow, AnswersTheLowestOfTheLastNValues) {
  std::mt19937 generator(55);
  std::uniform_real_distribution<float> value(-30.0f, 30.0f);
  std::uniform_int_distribution<int> small(0, 3);
  for (const int32_t n : {1, 2, 3, 17, 64}) {
    ZHoldWindow window;
    window.SetLength(n);
    window.Clear();
    std::deque<float> last;
    for (int i = 0; i < 2000; ++i) {
      // Repeated values too: equal values replace older entries.
      const float g = i % 3 == 0 ? float(small(generator)) : value(generator);
      last.push_back(g);
      if (last.size() > static_cast<size_t>(n)) last.pop_front();
      ASSERT_EQ(window.Push(g), *std::min_element(last.begin(), last.end())) << n << " " << i;
    }
  }
}

TEST_F(AutoVolumeUnit, BelowTheNoiseFloorTheGateHoldsFallsOrReturnsToZero) {
  struct Case {
    int32_t gate;
    double levelDb;  // of the input; the gain before the floor rises is -20 dB less the level
    bool falls;
    bool stopsAtZero;
  };
  // Speed 0.5: the gate moves 70 dB per second. The smoother lags it by half its 25 ms window.
  const double weighting = WeightingAt1kHzDb();
  const double fall = 70.0 * (0.3 - 0.0125);
  for (const Case& c : {Case{ZAutoVolume::kGateDisabled, -30.0, false, false},
                        Case{ZAutoVolume::kGateEnabled, -30.0, true, false},
                        Case{ZAutoVolume::kGateNoAttenuation, -30.0, true, true},
                        Case{ZAutoVolume::kGateNoAttenuation, -10.0, false, false}}) {
    volume.Setup();
    Set(volume.Sensitivity, 1.0);
    Set(volume.NoiseFloor, -80.0);
    volume.NoiseGateParameter.GetValue().SetIndex(c.gate);
    const Stereo before = Quadrature(c.levelDb, 24000);
    const double held = -20.0 - (c.levelDb + weighting);
    EXPECT_NEAR(GainDb(before, Run(before), 21600, 24000), held, 0.05) << c.gate;
    // The same signal, now below a floor at 0 dB: the held gain takes over.
    Set(volume.NoiseFloor, 0.0);
    const Stereo after = Quadrature(c.levelDb, 14400, 24000);
    double expected = c.falls ? held - fall : held;
    if (c.stopsAtZero) expected = std::max(expected, 0.0);
    EXPECT_NEAR(GainDb(after, Run(after), 14352, 14400), expected, 0.3)
        << c.gate << " " << c.levelDb;
  }
}

TEST_F(AutoVolumeUnit, DuckingFollowsTheBackgroundAlone) {
  Set(volume.BackgroundFast, 1.0);  // the background window equals the gain window
  volume.SideChain.SetOn(true);
  volume.Ducking.SetOn(true);
  struct Case {
    double backgroundDb;
    double expectedDb;
  };
  // Background sensitivity 0.5: the floor is -60 dB; the gain is (-60 - B) x Sensitivity 0.5,
  // with B the weighted background level clamped to -60 .. -20 dB.
  const double weighting = WeightingAt1kHzDb();
  for (const Case& c : {Case{-10.0, -20.0}, Case{-40.0, (-60.0 + 40.0 - weighting) * 0.5},
                        Case{-70.0, 0.0}}) {
    volume.Setup();
    const Stereo main = Quadrature(-30.0, 9600);
    const Stereo side = Quadrature(c.backgroundDb, 9600);
    const Stereo out = Run(main, &side);
    EXPECT_NEAR(GainDb(main, out, 7200, 9600), c.expectedDb, 0.1) << c.backgroundDb;
  }
  // Without the side-chain switch, ducking does nothing: the main input goes to -20 dB.
  volume.SideChain.SetOn(false);
  volume.Setup();
  const Stereo main = Quadrature(-30.0, 9600);
  const Stereo side = Quadrature(-10.0, 9600);
  EXPECT_NEAR(GainDb(main, Run(main, &side), 7200, 9600), (10.0 - weighting) * 0.5, 0.1);
}

TEST_F(AutoVolumeUnit, HoldAppliesTheLowestGainOfTheLookAheadSpan) {
  constexpr size_t kLength = 9600;
  // A level that drops by 20 dB, so that the gain rises and the hold keeps it down.
  Stereo in = Quadrature(-30.0, kLength);
  for (auto& channel : in)
    for (size_t i = 0; i < 4800; ++i) channel[i] *= 10.0f;
  // The gain of each sample: the output against the input the look-ahead delayed it from.
  auto gains = [&](bool hold, double lookAhead) {
    volume.Setup();
    Set(volume.LookAhead, lookAhead);
    volume.Hold.SetOn(hold);
    const auto delay = static_cast<size_t>(volume.GetLatency());
    const Stereo out = Run(in);
    std::vector<double> gain(kLength, 0.0);
    for (size_t i = delay; i < kLength; ++i)
      gain[i] = std::sqrt((double(out[0][i]) * out[0][i] + double(out[1][i]) * out[1][i]) /
                          (double(in[0][i - delay]) * in[0][i - delay] +
                           double(in[1][i - delay]) * in[1][i - delay]));
    return gain;
  };
  const std::vector<double> free = gains(false, 0.5);
  const std::vector<double> held = gains(true, 0.5);
  constexpr size_t kSpan = 600;
  EXPECT_LT(held[4800 + kSpan / 2], free[4800 + kSpan / 2] * 0.9);
  for (size_t i = 2 * kSpan; i < kLength; ++i) {
    const auto first = free.begin() + static_cast<std::ptrdiff_t>(i - kSpan + 1);
    const double lowest = *std::min_element(first, first + kSpan);
    ASSERT_NEAR(held[i], lowest, 1e-4 * lowest) << i;
  }
  // Without look-ahead there is no span to hold over.
  EXPECT_EQ(gains(true, 0.0), gains(false, 0.0));
}

TEST_F(AutoVolumeUnit, ListeningPlaysTheDetectorFilteredSignalWithoutGain) {
  Set(volume.DetectorHP, 1000.0);
  Set(volume.InputGain, 6.0);
  const Stereo main = moduletest::Noise(2048, 0.5f, 1);
  const Stereo side = moduletest::Noise(2048, 0.5f, 2);
  ZFilter reference;
  reference.Setup(ZFilter::HighPass, 0.0, 1000.0, kVolumeRate, std::sqrt(0.5));
  for (const bool sideChain : {false, true}) {
    volume.Setup();
    volume.DetectorListen.SetOn(!sideChain);
    volume.DetectorListenSideChain.SetOn(true);  // "Listen" wins when both are on
    const Stereo out = Run(main, &side);
    const Stereo& source = sideChain ? side : main;
    // The main input passes the input gain first; the side-chain is heard as it came in.
    const float gain = sideChain ? 1.0f : static_cast<float>(std::pow(10.0, 6.0 / 20.0));
    for (int c = 0; c < 2; ++c) {
      std::vector<float> expected(source[c]);
      for (float& sample : expected) sample *= gain;
      ZFilterState state;
      VecBiquad(&reference, &state, expected.data(), expected.data(), 2048);
      for (size_t i = 0; i < 2048; ++i)
        ASSERT_NEAR(out[c][i], expected[i], 2e-5) << sideChain << " " << c << " " << i;
    }
  }
}

TEST(ZAutoVolumeRack, LoudnessHoldsAcrossATwentyDecibelStep) {
  ModuleRack rack("AutoVol", &ZAutoVolume::Create, 512, 2);
  auto& volume = static_cast<ZAutoVolume&>(*rack.module);
  volume.Sensitivity.GetValue().Set(1.0);
  volume.Sensitivity.ApplyNow();
  // Below the floor the gate, not the level, would decide.
  volume.NoiseFloor.GetValue().Set(-80.0);
  volume.NoiseFloor.ApplyNow();
  // Noise at about -31 dB, then 20 dB louder; the gain window is 25 ms: half a second settles
  // either level.
  Stereo in = moduletest::Noise(96000, 0.05f);
  for (auto& channel : in)
    for (size_t i = 48000; i < channel.size(); ++i) channel[i] *= 10.0f;
  const Stereo out = rack.Run(in);
  auto levelDb = [&](size_t from, size_t to) {
    double power = 0.0;
    for (const auto& channel : out)
      for (size_t i = from; i < to; ++i) power += double(channel[i]) * channel[i];
    return 10.0 * std::log10(power / double(2 * (to - from)));
  };
  const double difference = levelDb(72000, 96000) - levelDb(24000, 48000);
  RecordProperty("LevelDifferenceDb", std::to_string(difference));
  EXPECT_NEAR(difference, 0.0, 1.0);
  EXPECT_EQ(moduletest::FirstNonFinite(out), -1);
}

TEST(ZAutoVolumeRack, SamplesThatAreNoAudioLeaveTheMeasureWithinOneWindow) {
  // The same noise through two racks, one of them with faults at the start, inside a block and
  // later; once the weighting filters have let the bound go (a tenth of a second) and a window
  // has passed, both come out alike.
  const auto run = [](const std::vector<std::pair<size_t, float>>& faults) {
    ModuleRack rack("AutoVol", &ZAutoVolume::Create, 512, 2);
    auto& volume = static_cast<ZAutoVolume&>(*rack.module);
    volume.NoiseFloor.GetValue().Set(-80.0);
    volume.NoiseFloor.ApplyNow();
    Stereo in = moduletest::Noise(48000, 0.05f);
    for (size_t k = 0; k < faults.size(); ++k) in[k % 2][faults[k].first] = faults[k].second;
    return std::make_pair(rack.Run(in), volume.GainWindow());
  };
  const auto [clean, window] = run({});
  for (const float bad : {INFINITY, -INFINITY, NAN, 1e30f}) {
    SCOPED_TRACE(bad);
    const std::vector<std::pair<size_t, float>> faults = {{0, bad}, {300, bad}, {9000, bad}};
    const Stereo out = run(faults).first;
    const size_t from = 9000 + 4800 + static_cast<size_t>(window);
    ASSERT_LT(from, clean[0].size());
    for (size_t c = 0; c < 2; ++c)
      for (size_t i = from; i < clean[c].size(); i += 7)
        ASSERT_NEAR(out[c][i], clean[c][i], 1e-4f) << c << " " << i;
  }
}

TEST(ZAutoVolumeRack, ReportsTheLatencyItHasAndRoundTripsItsState) {
  ModuleRack rack("AutoVol", &ZAutoVolume::Create, 512, 2);
  auto& volume = static_cast<ZAutoVolume&>(*rack.module);
  EXPECT_EQ(rack.MeasuredLatency(), 0);
  const moduletest::LatencyAnnouncements announcements(volume);
  moduletest::SetKnob(volume.LookAhead, 0.5);
  EXPECT_EQ(announcements.Count(), 1);
  rack.container.Setup();
  EXPECT_EQ(volume.GetLatency(), 600);
  EXPECT_EQ(rack.container.GetLatency(), 600);
  EXPECT_EQ(rack.MeasuredLatency(), 600);

  volume.Hold.SetOn(true);
  volume.NoiseGateParameter.GetValue().SetIndex(ZAutoVolume::kGateNoAttenuation);
  const auto [first, second] = rack.RoundTrip("AutoVol", &ZAutoVolume::Create);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.find("UltraSlow"), std::string::npos);
}

// Host automation applied inside a block: new window lengths and the hold window fit the room
// the set-up reserved, and the latency announcement only asks the container to check later.
TEST(ZAutoVolumeRack, WindowChangesInsideABlockAllocateNothing) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ModuleRack rack("AutoVol", &ZAutoVolume::Create, 512, 2);
  auto& volume = static_cast<ZAutoVolume&>(*rack.module);
  volume.Hold.SetOn(true);
  const Stereo noise = moduletest::Noise(512, 0.5f);
  Stereo out(2, std::vector<float>(512));
  float* inputs[4] = {const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data()),
                      nullptr, nullptr};
  float* outputs[2] = {out[0].data(), out[1].data()};
  const struct {
    const char* name;
    ZParameter& parameter;
    double knob;
  } changes[] = {
      {"look-ahead", volume.LookAhead, 1.0},
      {"speed", volume.Speed, 0.0},
      {"speed mode", volume.SpeedModeParameter, 1.0},
      {"shorter look-ahead", volume.LookAhead, 0.3},
      {"faster", volume.Speed, 1.0},
  };
  for (const auto& c : changes) {
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    moduletest::SetKnob(c.parameter, c.knob);
    for (int b = 0; b < 3; ++b) {
      if (volume.TakeResetRequest()) volume.ResetProcessing();
      volume.ProcessBasicPlugin(inputs, outputs, 512);
    }
    EXPECT_EQ(counter.Count(), 0) << c.name;
  }
}

TEST(ZAutoVolumeRack, EveryParameterSettingKeepsTheOutputFinite) {
  ModuleRack rack("AutoVol", &ZAutoVolume::Create, 512, 2);
  moduletest::SweepParameters(rack);
}

}  // namespace
