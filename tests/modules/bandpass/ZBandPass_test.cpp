#include "modules/bandpass/ZBandPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

constexpr double kButterworthQ = 0.7071067811865476;

// A cascade run one sample at a time in direct form: the reference the module must match.
struct ReferenceCascade {
  std::vector<ZFilter> sections;
  std::vector<ZFilterState> states;

  // The design of a slope index from the Butterworth formula, not the module's table.
  void Design(bool highPass, int32_t slope, double hertz, double q, double rate) {
    const double f = std::min(hertz, 0.499 * rate);
    const int32_t n = slope == 1 ? 1 : slope - 1;
    sections.resize(static_cast<size_t>(n));
    states.resize(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      double sectionQ = q;
      if (slope == 1) sectionQ = kButterworthQ;
      if (slope >= 3) {
        const double butterworth =
            1.0 / (2.0 * std::cos((2.0 * (n - 1 - k) + 1.0) * std::numbers::pi / (4.0 * n)));
        sectionQ = k == 0 ? q * std::sqrt(2.0) * butterworth : butterworth;
      }
      const int32_t type = slope == 1
                               ? (highPass ? ZFilter::OnePoleHighPass : ZFilter::OnePoleLowPass)
                               : (highPass ? ZFilter::HighPass : ZFilter::LowPass);
      sections[static_cast<size_t>(k)].Setup(type, 0.0, f, rate, sectionQ);
    }
  }
  float Step(float in) {
    double x = in;
    for (size_t k = 0; k < sections.size(); ++k) {
      const ZFilter& f = sections[k];
      ZFilterState& s = states[k];
      const double y = f.b0 * x + f.b1 * s.x1 + f.b2 * s.x2 + f.fb1 * s.y1 + f.fb2 * s.y2;
      s = {y, x, s.y1, s.x1};
      x = y;
    }
    return static_cast<float>(x);
  }
};

// Sets a number parameter with no glide pending.
template <class P>
void SetNow(P& parameter, double value) {
  parameter.GetValue().Set(value);
  parameter.ApplyNow();
}

class BandPassRack : public ::testing::Test {
 protected:
  ZBandPass& Module() { return static_cast<ZBandPass&>(*rack.module); }
  // One filter on, with its slope, cut-off and Q; the other off; re-set up.
  void UseFilter(bool highPass, int32_t slope, double hertz, double q) {
    ZBandPass& m = Module();
    m.HPEnable.SetOn(highPass);
    m.LPEnable.SetOn(!highPass);
    (highPass ? m.HPSlope : m.LPSlope).GetValue().SetIndex(slope);
    SetNow(highPass ? m.HPF : m.LPF, std::log10(hertz));
    SetNow(highPass ? m.HPQ : m.LPQ, q);
    m.ResetProcessing();
  }
  // One block through the module itself; returns the left channel.
  std::vector<float> ProcessLeft(const std::vector<float>& input) {
    Stereo in{input, input};
    Stereo out(2, std::vector<float>(input.size()));
    float* inPointers[2] = {in[0].data(), in[1].data()};
    float* outPointers[2] = {out[0].data(), out[1].data()};
    Module().ProcessBasicPlugin(inPointers, outPointers, static_cast<int32_t>(input.size()));
    EXPECT_EQ(out[0], out[1]);
    return out[0];
  }

  ModuleRack rack{"BandPass", &ZBandPass::Create};
};

TEST(ZButterworthTable, RowsAreTheButterworthQsFromTheLargestDown) {
  const std::vector<std::vector<double>> rows = {
      {0.707107},
      {1.306563, 0.541196},
      {1.931852, 0.707107, 0.517638},
      {2.562915, 0.899976, 0.601345, 0.509796},
  };
  for (size_t n = 1; n <= rows.size(); ++n)
    for (size_t k = 0; k < n; ++k)
      EXPECT_NEAR(ButterworthSectionQ(int32_t(n), int32_t(k)), rows[n - 1][k], 1e-6);
  const double row10[] = {6.372747, 2.141829, 1.306563, 0.95694,  0.769885,
                          0.657543, 0.586414, 0.541196, 0.514208, 0.501546};
  for (int32_t k = 0; k < 10; ++k) EXPECT_NEAR(ButterworthSectionQ(10, k), row10[k], 1e-6);
  // The product of a row's section magnitudes at the cut-off is the Butterworth 1/sqrt(2).
  for (int32_t n = 1; n <= 10; ++n) {
    double product = 1.0;
    for (int32_t k = 0; k < n; ++k) product *= ButterworthSectionQ(n, k);
    EXPECT_NEAR(product, std::sqrt(0.5), 1e-12) << n;
  }
}

TEST_F(BandPassRack, StaticBlocksMatchThePerSampleReference) {
  struct Case {
    bool highPass;
    int32_t slope;
    double hertz;
    double q;
  };
  const Case cases[] = {{true, 1, 300.0, 4.0},    {true, 2, 300.0, 2.0},
                        {true, 3, 200.0, 1.0},    {false, 4, 2000.0, kButterworthQ},
                        {false, 11, 5000.0, 0.5}, {false, 2, 30000.0, 0.7}};
  const Stereo noise = moduletest::Noise(1500, 0.5f);
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message()
                 << test.slope << (test.highPass ? " HP " : " LP ") << test.hertz);
    UseFilter(test.highPass, test.slope, test.hertz, test.q);
    ZBandPass& m = Module();
    m.ResetBeforeSetup();
    ReferenceCascade reference;
    reference.Design(test.highPass, test.slope, test.hertz, test.q, 48000.0);
    // Two blocks: the histories carry across the block boundary.
    std::vector<float> out = ProcessLeft({noise[0].begin(), noise[0].begin() + 700});
    const std::vector<float> second = ProcessLeft({noise[0].begin() + 700, noise[0].end()});
    out.insert(out.end(), second.begin(), second.end());
    for (size_t i = 0; i < out.size(); ++i) {
      const float expected = reference.Step(noise[0][i]);
      ASSERT_NEAR(out[i], expected, 1e-5 + 1e-5 * std::fabs(expected)) << "sample " << i;
    }
  }
}

TEST_F(BandPassRack, AButterworthCascadeIsThreeDecibelsDownAtItsCutOff) {
  for (const int32_t slope : {2, 3, 5, 11}) {
    for (const bool highPass : {true, false}) {
      SCOPED_TRACE(testing::Message() << slope << highPass);
      UseFilter(highPass, slope, 1000.0, kButterworthQ);
      Module().ResetBeforeSetup();
      std::vector<float> sine(48000);
      for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 48000.0));
      const std::vector<float> out = ProcessLeft(sine);
      double in2 = 0.0, out2 = 0.0;
      for (size_t i = 24000; i < out.size(); ++i) {
        in2 += double(sine[i]) * sine[i];
        out2 += double(out[i]) * out[i];
      }
      EXPECT_NEAR(10.0 * std::log10(out2 / in2), -3.0103, 0.02);
    }
  }
}

TEST_F(BandPassRack, AGlideRedesignsEverySampleAndEndsOnTheTarget) {
  UseFilter(true, 3, 100.0, kButterworthQ);
  ZBandPass& m = Module();
  m.ResetBeforeSetup();
  // The cut-off moves from 100 Hz to 1000 Hz before a block of 64 samples.
  m.HPF.SetProcessing(3.0);
  m.ResetProcessing();
  const std::vector<float> noise = moduletest::Noise(64, 0.5f)[0];
  const std::vector<float> out = ProcessLeft(noise);
  ReferenceCascade reference;
  for (size_t i = 0; i < 64; ++i) {
    const std::vector<ZFilterState> states = reference.states;
    reference.Design(true, 3, std::pow(10.0, 2.0 + double(i) / 64.0), kButterworthQ, 48000.0);
    if (!states.empty()) reference.states = states;
    const float expected = reference.Step(noise[i]);
    ASSERT_NEAR(out[i], expected, 1e-6 + 1e-5 * std::fabs(expected)) << "sample " << i;
  }
  // The sections now hold the 1000 Hz design, not the glide's last step.
  reference.Design(true, 3, 1000.0, kButterworthQ, 48000.0);
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(m.HighPass.sections[k].frequency, 1000.0);
    EXPECT_DOUBLE_EQ(m.HighPass.sections[k].b0, reference.sections[size_t(k)].b0);
    EXPECT_DOUBLE_EQ(m.HighPass.sections[k].fb1, reference.sections[size_t(k)].fb1);
  }
  EXPECT_EQ(m.HPF.GetLastApplied(), 3.0);
}

TEST_F(BandPassRack, SlopesQsAndTheRateLimitShapeTheDesign) {
  ZBandPass::Chain chain;
  // "HP 24" with Q 1 scales its first section only.
  ZBandPass::Design(chain, true, 3, 2.0, 1.0, 48000.0);
  EXPECT_EQ(chain.activeCount, 2);
  EXPECT_NEAR(chain.sections[0].q, 1.847759, 1e-6);
  EXPECT_NEAR(chain.sections[1].q, 0.541196, 1e-6);
  // First order ignores the Q.
  ZBandPass::Design(chain, false, 1, 3.0, 9.0, 48000.0);
  EXPECT_EQ(chain.activeCount, 1);
  EXPECT_EQ(chain.sections[0].type, ZFilter::OnePoleLowPass);
  EXPECT_EQ(chain.sections[0].q, kButterworthQ);
  ZBandPass::Design(chain, false, 0, 3.0, 9.0, 48000.0);
  EXPECT_EQ(chain.activeCount, 0);
  // At 32 kHz a 20 kHz low-pass is designed at 0.499 x 32000.
  ZBandPass::Design(chain, false, 2, std::log10(20000.0), kButterworthQ, 32000.0);
  EXPECT_DOUBLE_EQ(chain.sections[0].frequency, 15968.0);
}

TEST_F(BandPassRack, GainAndMixApplyWhereTheFiltersPassTheSignal) {
  ZBandPass& m = Module();
  const std::vector<float> noise = moduletest::Noise(256, 0.5f)[0];
  const double gain = std::pow(10.0, 6.0 / 20.0);
  SetNow(m.Gain, 6.0);
  SetNow(m.Mix, 0.5);
  // Both switches off: the gain alone; the mix has no effect.
  m.HPEnable.SetOn(false);
  m.LPEnable.SetOn(false);
  m.ResetProcessing();
  std::vector<float> out = ProcessLeft(noise);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], noise[i] * gain, 1e-6);
  // A switch on with its slope "Off": unfiltered, then gain and half the dry signal.
  m.HPEnable.SetOn(true);
  m.HPSlope.GetValue().SetIndex(0);
  m.ResetProcessing();
  out = ProcessLeft(noise);
  for (size_t i = 0; i < out.size(); ++i)
    ASSERT_NEAR(out[i], 0.5 * noise[i] * gain + 0.5 * noise[i], 1e-6);
}

TEST_F(BandPassRack, TheDrySignalInTheRackIsTheUntouchedInput) {
  ZBandPass& m = Module();
  UseFilter(true, 11, 15000.0, kButterworthQ);
  SetNow(m.Mix, 0.0);
  const Stereo noise = moduletest::Noise(2048, 0.5f);
  const Stereo out = rack.Run(noise);
  for (size_t i = 0; i < out[0].size(); ++i) ASSERT_NEAR(out[0][i], noise[0][i], 1e-6) << i;
}

TEST_F(BandPassRack, ChannelHistoriesLiveInTheObjectUpToTwoChannels) {
  ZBandPass::Chain chain;
  chain.SetChannelCount(3);
  EXPECT_EQ(chain.GetCapacity(), 4);
  chain.State(3).sections[9].y1 = 1.0;
  chain.SetChannelCount(5);
  EXPECT_EQ(chain.GetCapacity(), 8);
  chain.SetChannelCount(2);
  EXPECT_EQ(chain.GetCapacity(), 2);
  EXPECT_EQ(chain.State(1).sections[9].y1, 0.0);
}

TEST_F(BandPassRack, RegisteredModuleReportsWhatItDoes) {
  ZBandPass& m = Module();
  EXPECT_EQ(m.GetTail(), 16384);
  EXPECT_EQ(m.HPSlope.GetValueText().ToUtf8(), "HP 12");
  EXPECT_EQ(m.LPSlope.GetValueText().ToUtf8(), "LP 12");
  EXPECT_EQ(m.HPF.GetKey().ToUtf8(), "HPF");
  EXPECT_EQ(m.Mix.GetKey().ToUtf8(), "depth");
  EXPECT_EQ(m.Gain.GetName(true).ToUtf8(), "Output");
  // Through the rack: both filters on, the impulse arrives at the reported latency.
  m.HPEnable.SetNormalized(1.0);
  m.LPEnable.SetNormalized(1.0);
  m.HPEnable.Changed(1.0);
  m.LPEnable.Changed(1.0);
  EXPECT_EQ(rack.MeasuredLatency(), rack.container.GetLatency());
  const Stereo out = rack.Run(moduletest::Noise(4096, 1.0f));
  for (const auto& channel : out)
    for (float sample : channel) ASSERT_TRUE(std::isfinite(sample));
}

TEST_F(BandPassRack, TheStoredStateRoundTrips) {
  ZBandPass& m = Module();
  m.HPEnable.SetOn(true);
  m.HPSlope.GetValue().SetIndex(7);
  SetNow(m.HPF, 2.5);
  SetNow(m.LPQ, 3.0);
  SetNow(m.Mix, 0.25);
  const auto [first, second] = rack.RoundTrip("BandPass", &ZBandPass::Create);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("HP 72"), std::string::npos);
}

TEST_F(BandPassRack, EveryParameterSettingKeepsTheOutputFinite) {
  moduletest::SweepParameters(rack);
}

}  // namespace
