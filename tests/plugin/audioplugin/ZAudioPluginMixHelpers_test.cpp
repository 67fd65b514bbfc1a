#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/parameters/ZFixedModulation.h"

namespace {

// Longer than the helpers' pieces, so that the per-sample paths cross piece boundaries.
constexpr int32_t kCount = 600;

class HelperPlugin : public ZAudioPlugin {
 public:
  HelperPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Helpers"), ZString()}) {}
  void ProcessBasicPlugin(float**, float**, int32_t) override {}
};

// A linear parameter with a steady value, or ramping from start to end with a per-sample
// modulation when modulated.
struct Parameter {
  Parameter(double lo, double hi, double value) : p(ZValueRef<double>::Own(value), lo, hi) {
    ZParameter::SetupSimple(p, nullptr, ZString("P"), ZString(), ZString());
    p.SetProcessing(value);
    p.SetRamp(value, value);
  }
  void Modulate(double start, double end, double slope) {
    modulation = ZFixedModulation::Attach(p);
    modulation->slope = slope;
    p.SetModulated(true);
    p.SetSmoothing(true);
    p.SetRamp(start, end);
  }
  // The modulation starts counting its samples afresh, for the next block.
  void Rewind() {
    if (modulation != nullptr) modulation->position = 0;
  }
  // The per-sample value at sample i of a block, from the ramp and modulation formulas.
  float At(int32_t i, int32_t count = kCount) {
    const ZNumericValue& v = p.GetValue();
    const double lo = v.GetMin();
    const double span = v.GetMax() - lo;
    if (modulation == nullptr) return static_cast<float>(p.GetProcessing());
    const double a = (p.GetRampStart() - lo) / span;
    const double b = (p.GetRampEnd() - lo) / span;
    const float n = static_cast<float>(a + i * (b - a) / count);
    const double e = std::clamp(static_cast<double>(n) + modulation->slope * i, 0.0, 1.0);
    return static_cast<float>(lo + span * static_cast<float>(e));
  }
  ZNumberParameter p;
  ZFixedModulation* modulation = nullptr;
};

// Two channels of distinct signals, with outputs as separate buffers or the inputs themselves.
struct Stereo {
  Stereo() {
    for (int32_t i = 0; i < kCount; ++i) {
      left.push_back(0.3f * std::sin(0.05f * i) + 0.1f);
      right.push_back(-0.2f * std::cos(0.031f * i) + 0.05f);
    }
    outLeft.assign(kCount, 0.5f);
    outRight.assign(kCount, -0.25f);
  }
  float* in[2] = {nullptr, nullptr};
  float* out[2] = {nullptr, nullptr};
  float** Inputs() { return in[0] = left.data(), in[1] = right.data(), in; }
  float** Outputs() { return out[0] = outLeft.data(), out[1] = outRight.data(), out; }
  std::vector<float> left, right, outLeft, outRight;
};

constexpr double kDecibel = 0.11512925464970228;
constexpr double kDecibelSample = 0.115129254758358;

void ExpectPair(const Stereo& s, const std::function<void(int32_t, float&, float&)>& expected,
                double tolerance) {
  for (int32_t i = 0; i < kCount; ++i) {
    float l = 0, r = 0;
    expected(i, l, r);
    if (tolerance == 0) {
      ASSERT_EQ(s.outLeft[i], l) << i;
      ASSERT_EQ(s.outRight[i], r) << i;
    } else {
      ASSERT_NEAR(s.outLeft[i], l, tolerance) << i;
      ASSERT_NEAR(s.outRight[i], r, tolerance) << i;
    }
  }
}

TEST(ZAudioPluginMixHelpers, ModulatedGainFollowsDecibels) {
  HelperPlugin plugin;
  struct Case {
    double decibels;
    float factor;
    bool perSample;
  };
  for (const Case c : {Case{1.0, 1.0f, false}, Case{-6.0, 1.0f, false}, Case{12.0, 0.5f, false},
                       Case{0.0, 1.0f, true}, Case{0.0, 0.5f, true}}) {
    SCOPED_TRACE(c.decibels);
    Parameter g(-24.0, 24.0, c.decibels);
    if (c.perSample) g.Modulate(-12.0, 6.0, 1e-4);
    Stereo s;
    plugin.ApplyModulatedGain(nullptr, g.p, s.Inputs(), s.Outputs(), kCount, c.factor);
    const float k = static_cast<float>(std::exp(c.decibels * kDecibel)) * c.factor;
    ExpectPair(s, [&](int32_t i, float& l, float& r) {
      if (c.perSample) {
        const float gi = static_cast<float>(std::exp(g.At(i) * kDecibelSample));
        l = s.left[i] * gi * c.factor, r = s.right[i] * gi * c.factor;
      } else {
        l = s.left[i] * k, r = s.right[i] * k;
      }
    }, c.perSample ? 1e-6 : 0.0);
  }
  EXPECT_EQ(static_cast<float>(std::exp(1.0 * kDecibel)), 1.1220185f);

  // Unity in place touches nothing; a single channel limit leaves the second alone.
  Parameter unity(-24.0, 24.0, 0.0);
  Stereo s;
  float** io = s.Inputs();
  s.left[0] = std::nanf("");
  plugin.ApplyModulatedGain(nullptr, unity.p, io, io, kCount);
  EXPECT_TRUE(std::isnan(s.left[0]));
  Parameter six(-24.0, 24.0, 6.0);
  Stereo t;
  plugin.ApplyModulatedGain(nullptr, six.p, t.Inputs(), t.Outputs(), kCount, 1.0f, 1);
  EXPECT_EQ(t.outRight[7], -0.25f);
}

TEST(ZAudioPluginMixHelpers, SquaredGainWritesOrAdds) {
  HelperPlugin plugin;
  for (bool add : {false, true}) {
    for (double value : {1.0, 0.5}) {
      for (bool perSample : {false, true}) {
        SCOPED_TRACE(::testing::Message() << add << " " << value << " " << perSample);
        Parameter g(0.0, 2.0, value);
        if (perSample) g.Modulate(0.25, 1.5, 2e-4);
        Stereo s;
        plugin.ApplySquaredGain(nullptr, g.p, s.Inputs(), s.Outputs(), kCount, add);
        ExpectPair(s, [&](int32_t i, float& l, float& r) {
          const float k = perSample ? g.At(i) * g.At(i) : static_cast<float>(value * value);
          l = (add ? 0.5f : 0.0f) + s.left[i] * k;
          r = (add ? -0.25f : 0.0f) + s.right[i] * k;
        }, perSample ? 2e-6 : 1e-7);
      }
    }
  }
}

// The balance formula with gain k at position p.
void Balance(float l, float r, float k, float p, float& outL, float& outR) {
  if (p >= 0) {
    outL = (1 - p) * k * l, outR = k * r + p * k * l;
  } else {
    outL = k * l - p * k * r, outR = (1 + p) * k * r;
  }
}

TEST(ZAudioPluginMixHelpers, GainAndBalanceOnAPair) {
  HelperPlugin plugin;
  struct Case {
    double gain, balance;
    bool balancePerSample;
  };
  for (const Case c : {Case{1.0, 0.3, false}, Case{0.7, -0.4, false}, Case{0.7, 0.0, false},
                       Case{0.8, 0.0, true}}) {
    SCOPED_TRACE(c.balance);
    Parameter g(0.0, 2.0, c.gain);
    Parameter b(-1.0, 1.0, c.balance);
    if (c.balancePerSample) b.Modulate(-0.9, 0.9, 1e-3);
    Stereo s;
    plugin.ApplyGainAndBalance(nullptr, g.p, b.p, s.Inputs(), s.Outputs(), kCount, false);
    const auto k = static_cast<float>(c.gain * c.gain);
    ExpectPair(s, [&](int32_t i, float& l, float& r) {
      Balance(s.left[i], s.right[i], k, b.At(i), l, r);
    }, 1e-6);
  }
}

TEST(ZAudioPluginMixHelpers, PanWithLaw) {
  HelperPlugin plugin;
  struct Case {
    double pan, law;
    bool perSample;
  };
  for (const Case c : {Case{0.0, -3.0, false}, Case{1.0, 0.0, false}, Case{0.5, 3.0, false},
                       Case{-0.6, 0.0, false}, Case{0.0, 0.0, true}}) {
    SCOPED_TRACE(::testing::Message() << c.pan << " " << c.law);
    Parameter pan(-1.0, 1.0, c.pan);
    Parameter law(-6.0, 6.0, c.law);
    if (c.perSample) pan.Modulate(-1.0, 0.8, 1e-3);
    for (bool add : {false, true}) {
      pan.Rewind();
      Stereo s;
      plugin.ApplyPan(nullptr, pan.p, law.p, s.Inputs(), s.Outputs(), kCount, add);
      ExpectPair(s, [&](int32_t i, float& l, float& r) {
        const float p = pan.At(i);
        const auto law = static_cast<float>(std::pow(10.0, (c.law - 6.0) / 20.0));
        Balance(s.left[i], s.right[i], 1.0f, p, l, r);
        const float scale = (law - 1) * std::fabs(p) + 1;
        l = l * scale + (add ? 0.5f : 0.0f), r = r * scale + (add ? -0.25f : 0.0f);
      }, 1e-6);
    }
    if (c.pan == 1.0) {
      Stereo s;
      plugin.ApplyPan(nullptr, pan.p, law.p, s.Inputs(), s.Outputs(), kCount, false);
      EXPECT_EQ(s.outLeft[3], 0.0f);
      EXPECT_NEAR(s.outRight[3], (s.left[3] + s.right[3]) * std::pow(10.0, -0.3), 1e-7);
    }
  }
}

TEST(ZAudioPluginMixHelpers, WidthWithLoudnessCompensation) {
  HelperPlugin plugin;
  for (double x : {0.0, -1.0, 1.0, 0.4, -0.3}) {
    SCOPED_TRACE(x);
    Parameter w(-1.0, 1.0, x);
    Stereo s;
    float** io = s.Inputs();
    const Stereo dry;
    plugin.ApplyStereoWidth(nullptr, w.p, io, kCount);
    const double q = x >= 0 ? 0.55 * x * x - 4.85 * x : -2.3 * x;
    const double k = std::pow(10.0, q / 20.0);
    for (int32_t i = 0; i < kCount; ++i) {
      const double m = (dry.left[i] + dry.right[i]) * 0.5;
      const double d = (dry.left[i] - dry.right[i]) * 0.5 * (1.0 + x);
      ASSERT_NEAR(s.left[i], x == 0 ? dry.left[i] : (m + d) * k, 1e-6) << i;
      ASSERT_NEAR(s.right[i], x == 0 ? dry.right[i] : (m - d) * k, 1e-6) << i;
    }
  }
  // Modulated: each control step takes the value at its first sample.
  Parameter w(-1.0, 1.0, 0.0);
  w.Modulate(-0.5, 0.5, 0.0);
  Stereo s;
  const Stereo dry;
  plugin.ApplyStereoWidth(nullptr, w.p, s.Inputs(), kCount);
  const int32_t step = plugin.SharedContext->controlStep;
  for (int32_t i = 0; i < kCount; ++i) {
    const double x = w.At(i - i % step);
    const double q = x >= 0 ? 0.55 * x * x - 4.85 * x : -2.3 * x;
    const double m = (dry.left[i] + dry.right[i]) * 0.5;
    const double d = (dry.left[i] - dry.right[i]) * 0.5 * (1.0 + x);
    ASSERT_NEAR(s.left[i], (m + d) * std::pow(10.0, q / 20.0), 1e-6) << i;
  }
}

TEST(ZAudioPluginMixHelpers, DryWetMix) {
  HelperPlugin plugin;
  struct Case {
    double mix;
    bool equalPower, perSample;
  };
  for (const Case c : {Case{1.0, true, false}, Case{0.5, true, false}, Case{0.25, false, false},
                       Case{0.0, false, true}, Case{0.0, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.mix << " " << c.equalPower << " " << c.perSample);
    Parameter m(0.0, 1.0, c.mix);
    if (c.perSample) m.Modulate(0.1, 0.9, 0.0);
    Stereo s;
    plugin.MixDryWet(nullptr, m.p, s.Inputs(), s.Outputs(), kCount, c.equalPower);
    ExpectPair(s, [&](int32_t i, float& l, float& r) {
      const float x = m.At(i);
      if (x >= 1.0f) {
        l = 0.5f, r = -0.25f;  // fully processed: untouched
        return;
      }
      const float wDry = c.equalPower ? std::cos(x * 1.5707964f) : 1 - x;
      const float wWet = c.equalPower ? std::sin(x * 1.5707964f) : x;
      l = s.left[i] * wDry + 0.5f * wWet, r = s.right[i] * wDry - 0.25f * wWet;
    }, c.mix == 1.0 ? 0.0 : 1e-6);
  }
  EXPECT_EQ(std::cos(0.5f * 1.5707964f), 0.70710677f);
}

TEST(ZAudioPluginMixHelpers, FilterFrequencies) {
  struct Case {
    const char* name;
    double rate, octaves;
    int32_t mode;
    double keytrack, second;
    double expected;
  };
  const Case cases[] = {
      {"absolute, clamped to 20 kHz", 48000.0, 6.0, 1, -1, 1.0, 20000.0},
      {"absolute, clamped below Nyquist", 32000.0, 6.0, 1, -1, 1.0, 15968.0},
      {"absolute, clamped to 10 Hz", 48000.0, -6.0, 1, -1, 1.0, 10.0},
      {"absolute", 48000.0, 1.0, 1, -1, 2.0, 1760.0},
      {"keytracked half way", 48000.0, 0.0, 1, 0.5, 2.0, 0.5 * 2.0 * 440.0 + 0.5 * 3.0 * 100.0},
      {"relative", 48000.0, 2.0, 0, -1, 2.0, 4.0 * 3.0 * 100.0},
  };
  ZModulationContext context;
  context.FrequencyFactor = 3.0;
  context.SecondFrequencyFactor = 2.0;
  context.PitchFactor = 100.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelperPlugin plugin;
    plugin.SetSampleRate(c.rate);
    plugin.SetChannelCount(2);
    plugin.Setup();
    context.SecondFrequencyFactor = c.second;
    Parameter f(-8.0, 8.0, c.octaves);
    Parameter mode(0.0, 1.0, c.mode);
    Parameter keytrack(0.0, 1.0, c.keytrack);
    double out[64] = {};
    EXPECT_FALSE(plugin.ComputeFilterFrequencies(&context, out, 64, f.p, mode.p, 0,
                                                 c.keytrack < 0 ? nullptr : &keytrack.p));
    EXPECT_NEAR(out[0], c.expected, 1e-9);
    EXPECT_EQ(out[16], 0.0) << "only entry 0 is written";
  }

  // A per-sample pitch: every control step gets its own frequency.
  HelperPlugin plugin;
  plugin.SetSampleRate(48000.0);
  plugin.SetChannelCount(2);
  plugin.Setup();
  std::vector<double> pitch(64);
  for (int32_t i = 0; i < 64; ++i) pitch[i] = 100.0 + i;
  context.PitchArray = pitch.data();
  Parameter f(-8.0, 8.0, 1.0);
  Parameter mode(0.0, 1.0, 0.0);
  double out[64] = {};
  EXPECT_TRUE(plugin.ComputeFilterFrequencies(&context, out, 64, f.p, mode.p, 8, nullptr));
  for (int32_t i = 0; i < 64; i += 8) EXPECT_NEAR(out[i], 2.0 * (100.0 + i) * 3.0, 1e-9) << i;
  EXPECT_EQ(out[1], 0.0);
  EXPECT_TRUE(plugin.ComputeFilterFrequencies(&context, nullptr, 64, f.p, mode.p, 8, nullptr));
  context.PitchArray = nullptr;

  // Modulated per sample: the octaves ramp.
  Parameter ramp(-8.0, 8.0, 0.0);
  ramp.Modulate(0.0, 4.0, 0.0);
  EXPECT_TRUE(plugin.ComputeFilterFrequencies(&context, out, 64, ramp.p, mode.p, 16, nullptr));
  for (int32_t i = 0; i < 64; i += 16)
    EXPECT_NEAR(out[i], std::exp2(ramp.At(i, 64)) * 300.0, 1e-3) << i;
}

}  // namespace
