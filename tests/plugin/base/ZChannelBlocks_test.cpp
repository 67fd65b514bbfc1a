#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/parameters/ZNumberParameters.h"
#include "tests/plugin/base/ZTestPlugin.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// A stereo block with a distinct value in every sample of both channels.
struct Block {
  explicit Block(int32_t n, float seed = 0.0f) : left(static_cast<size_t>(n)), right(left) {
    for (int32_t i = 0; i < n; ++i) {
      left[static_cast<size_t>(i)] = seed + 0.25f + 0.01f * static_cast<float>(i % 37);
      right[static_cast<size_t>(i)] = seed - 0.5f + 0.02f * static_cast<float>(i % 23);
    }
  }
  float** Channels() {
    pointers[0] = left.data();
    pointers[1] = right.data();
    return pointers;
  }
  std::vector<float> left;
  std::vector<float> right;
  float* pointers[2] = {};
};

// The pan of one sample pair at position p with gain g and law factor k.
void ReferencePan(double l, double r, double p, double g, double k, double& outL, double& outR) {
  if (p >= 0.0) {
    outL = k * g * (1.0 - p) * l;
    outR = k * g * (r + p * l);
  } else {
    outL = k * g * (l - p * r);
    outR = k * g * (1.0 + p) * r;
  }
}

// A number parameter whose last block ended on previous and that now stands at current.
struct Number : ZNumberParameter {
  Number(double low, double high, double previous, double current)
      : ZNumberParameter(ZValueRef<double>::Own(current), low, high) {
    SetProcessing(current);
    SetLastApplied(previous);
  }
};

class ZChannelBlocks : public ::testing::Test {
 protected:
  ZTestPlugin plugin;
};

struct PanCase {
  double previous;
  double current;
  double law;  // dB; 6 is the plain pan
  bool add;
};

TEST_F(ZChannelBlocks, PanFollowsTheFormulaForConstantAndRampedPositions) {
  const PanCase cases[] = {
      {0.4, 0.4, 6.0, false},   {-0.7, -0.7, 6.0, true},  {-1.0, 1.0, 6.0, false},
      {0.5, -0.25, 6.0, true},  {0.3, 0.3, 0.0, false},   {-0.6, 0.2, 3.0, false},
      {1.0, 1.0, 12.0, true},   {0.9, 2.0, 6.0, false},   {-3.0, -3.0, 6.0, false},
  };
  const int32_t n = 64;
  for (const PanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.current << " law " << c.law);
    Number pan(-5.0, 5.0, c.previous, c.current);
    Number law(0.0, 12.0, c.law, c.law);
    Block in(n);
    Block out(n, 3.0f);
    const Block before = out;
    ZAudioPluginBase::ApplyPanWithLaw(pan, law, in.left.data(), in.right.data(), out.left.data(),
                                      out.right.data(), n, c.add);
    const double lawGain = std::pow(10.0, (c.law - 6.0) / 20.0);
    const double d = c.current - c.previous;
    const double p0 = std::clamp(c.previous, -1.0, 1.0);
    const double step =
        std::fabs(d) < 1e-10 ? 0.0 : (d > 0 ? std::min(1.0 - p0, d) : std::max(-1.0 - p0, d)) / n;
    const double start = std::fabs(d) < 1e-10 ? std::clamp(c.current, -1.0, 1.0) : p0;
    for (int32_t i = 0; i < n; ++i) {
      const double p = start + i * step;
      ASSERT_GE(p, -1.0 - 1e-9);
      ASSERT_LE(p, 1.0 + 1e-9);
      const double k = 1.0 + (lawGain - 1.0) * std::fabs(p);
      double l = 0.0;
      double r = 0.0;
      ReferencePan(in.left[i], in.right[i], p, 1.0, k, l, r);
      if (c.add) {
        l += before.left[i];
        r += before.right[i];
      }
      EXPECT_NEAR(out.left[i], l, 2e-5) << i;
      EXPECT_NEAR(out.right[i], r, 2e-5) << i;
    }
    EXPECT_EQ(pan.GetLastApplied(), c.current);
  }
}

TEST_F(ZChannelBlocks, CentrePanPassesAndTheSixDecibelLawIsThePlainPan) {
  const int32_t n = 40;
  Block in(n);
  Number centre(-1.0, 1.0, 0.0, 0.0);
  Block copied(n, 2.0f);
  ZAudioPluginBase::ApplyPan(centre, in.left.data(), in.right.data(), copied.left.data(),
                             copied.right.data(), n, false);
  EXPECT_EQ(copied.left, in.left);
  EXPECT_EQ(copied.right, in.right);
  Block added(n, 2.0f);
  const Block before = added;
  ZAudioPluginBase::ApplyPan(centre, in.left.data(), in.right.data(), added.left.data(),
                             added.right.data(), n, true);
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(added.left[i], before.left[i] + in.left[i]);

  Number panA(-1.0, 1.0, -0.2, 0.6);
  Number panB(-1.0, 1.0, -0.2, 0.6);
  Number law(0.0, 12.0, 6.0, 6.0);
  Block plain(n);
  Block lawed(n);
  ZAudioPluginBase::ApplyPan(panA, in.left.data(), in.right.data(), plain.left.data(),
                             plain.right.data(), n, false);
  ZAudioPluginBase::ApplyPanWithLaw(panB, law, in.left.data(), in.right.data(), lawed.left.data(),
                                    lawed.right.data(), n, false);
  EXPECT_EQ(plain.left, lawed.left);
  EXPECT_EQ(plain.right, lawed.right);
}

TEST_F(ZChannelBlocks, PanWithGainRampRampsBothAndFallsBackToGainOnly) {
  const int32_t n = 32;
  ZDecibelParameter gain(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  gain.SetLastApplied(-6.0);
  gain.SetProcessing(0.0);
  Number pan(-1.0, 1.0, 0.0, 0.5);
  Block in(n);
  Block out(n);
  plugin.PanWithGainRamp(gain, pan, in.Channels(), out.Channels(), n, 1.0, -0.25, false);
  const double g0 = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
  const double gStep = static_cast<float>((1.0 - std::pow(10.0, -6.0 / 20.0)) / n);
  for (int32_t i = 0; i < n; ++i) {
    double l = 0.0;
    double r = 0.0;
    ReferencePan(in.left[i], in.right[i], -0.25 + i * (0.5 / n), g0 + i * gStep, 1.0, l, r);
    EXPECT_NEAR(out.left[i], l, 2e-5);
    EXPECT_NEAR(out.right[i], r, 2e-5);
  }

  // One channel: the gain alone.
  plugin.SetChannelCount(1);
  gain.SetLastApplied(-6.0);
  Block mono(n);
  plugin.PanWithGainRamp(gain, pan, in.Channels(), mono.Channels(), n, 1.0, 0.0, false);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(mono.left[i], in.left[i] * (g0 + i * gStep), 1e-6);
  EXPECT_EQ(mono.right, Block(n).right);
}

TEST_F(ZChannelBlocks, GainRampsAreLinearInAmplitudeAndUnityIsACopy) {
  const int32_t n = 48;
  ZDecibelParameter gain(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  gain.SetLastApplied(-12.0);
  gain.SetProcessing(6.0);
  Block block(n);
  const Block in = block;
  plugin.ApplyGainRamp(gain, block.Channels(), n, 0.5);
  const double start = static_cast<float>(std::pow(10.0, -12.0 / 20.0) * 0.5);
  const double step =
      static_cast<float>((std::pow(10.0, 6.0 / 20.0) * 0.5 - std::pow(10.0, -12.0 / 20.0) * 0.5) / n);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(block.right[i], in.right[i] * (start + i * step), 1e-6);

  // Raised to a power: the ramp runs between start^p and end^p.
  gain.SetLastApplied(-12.0);
  Block powered = in;
  plugin.ApplyGainRampPower(gain, powered.Channels(), n, 0.5, 2.0);
  const double end = start + step * n;
  for (int32_t i = 0; i < n; ++i) {
    const double g = start * start + i * (end * end - start * start) / n;
    EXPECT_NEAR(powered.left[i], in.left[i] * g, 1e-6);
  }

  // Unchanged at unity: in place untouched, out of place copied, added with add.
  ZDecibelParameter unity(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  unity.SetLastApplied(0.0);
  unity.SetProcessing(0.0);
  Block same = in;
  plugin.CopyWithGainRamp(unity, same.Channels(), same.Channels(), n, 1.0, false);
  EXPECT_EQ(same.left, in.left);
  Block source = in;
  Block copy(n, 5.0f);
  plugin.CopyWithGainRamp(unity, source.Channels(), copy.Channels(), n, 1.0, false);
  EXPECT_EQ(copy.right, in.right);
  Block sum(n, 5.0f);
  const Block before = sum;
  plugin.CopyWithGainRamp(unity, source.Channels(), sum.Channels(), n, 1.0, true);
  for (int32_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(sum.left[i], before.left[i] + in.left[i]);
}

TEST_F(ZChannelBlocks, DryWetMixRampsAcrossLongBlocksAndKeepsAFullMixExact) {
  for (bool equalPower : {false, true}) {
    SCOPED_TRACE(equalPower);
    const int32_t n = 1000;  // longer than one stack piece
    Number mix(0.0, 1.0, 0.1, 0.9);
    Block dry(n, 1.0f);
    Block wet(n);
    const Block wetBefore = wet;
    plugin.MixDryWet(mix, dry.Channels(), wet.Channels(), n, equalPower);
    for (int32_t i = 0; i < n; i += 7) {
      const double w = 0.1 + i * (0.8 / n);
      const double a = equalPower ? std::sin(w * kHalfPi) : w;
      const double b = equalPower ? std::cos(w * kHalfPi) : 1.0 - w;
      EXPECT_NEAR(wet.left[i], a * wetBefore.left[i] + b * dry.left[i], 1e-5) << i;
    }

    Number full(0.0, 1.0, 1.0, 1.0);
    Block untouched(n);
    plugin.MixDryWet(full, dry.Channels(), untouched.Channels(), n, equalPower);
    EXPECT_EQ(untouched.left, wetBefore.left);

    Number none(0.0, 1.0, 0.0, 0.0);
    Block replaced(n);
    plugin.MixDryWet(none, dry.Channels(), replaced.Channels(), n, equalPower);
    for (int32_t i = 0; i < n; i += 11) EXPECT_NEAR(replaced.right[i], dry.right[i], 1e-6);
  }
}

TEST_F(ZChannelBlocks, StereoWidthSumsToMonoAndLeavesOneChannelAlone) {
  const int32_t n = 24;
  for (bool equalPower : {false, true}) {
    Number width(-1.0, 1.0, -1.0, -1.0);
    Block block(n);
    const Block in = block;
    plugin.ApplyStereoWidth(width, block.Channels(), n, equalPower);
    const double k = equalPower ? std::sqrt(0.5) : 0.5;
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(block.left[i], k * (in.left[i] + in.right[i]), 1e-5);
      EXPECT_NEAR(block.right[i], block.left[i], 1e-6);
    }
  }
  // A changing width ramps e = 1 + width from the last block's value.
  Number width(-1.0, 1.0, 0.0, 1.0);
  Block block(n);
  const Block in = block;
  plugin.ApplyStereoWidth(width, block.Channels(), n, false);
  for (int32_t i = 0; i < n; ++i) {
    const double e = 1.0 + i * (1.0 / n);
    EXPECT_NEAR(block.left[i], 0.5 * ((1 + e) * in.left[i] + (1 - e) * in.right[i]), 1e-5);
  }

  plugin.SetChannelCount(1);
  Number wide(-1.0, 1.0, 0.5, 0.5);
  Block mono(n);
  const Block monoIn = mono;
  plugin.ApplyStereoWidth(wide, mono.Channels(), n, true);
  EXPECT_EQ(mono.left, monoIn.left);
  EXPECT_EQ(mono.right, monoIn.right);
}

}  // namespace
