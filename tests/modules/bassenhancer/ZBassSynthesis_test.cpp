#include "modules/bassenhancer/ZBassSynthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/kernels/ZVecKernelTable.h"

namespace {

std::vector<float> BassSine(double frequency, size_t length, double amplitude = 0.5) {
  std::vector<float> signal(length);
  for (size_t i = 0; i < length; ++i)
    signal[i] = static_cast<float>(
        amplitude * std::sin(2.0 * std::numbers::pi * frequency * double(i) / 48000.0));
  return signal;
}

TEST(ZBassSynthesis, HarmonicsFollowTheChebyshevTermsOfTheClampedInput) {
  struct Case {
    float k, c1, c2, c3;
  };
  const std::vector<float> input = {-2.0f, -1.0f, -0.6f, -0.1f, 0.0f, 0.3f, 0.8f, 1.0f, 1.7f};
  for (const Case c : {Case{1.0f, 0.0f, 0.0f, 0.0f}, Case{2.0f, 0.5f, 0.0f, 0.0f},
                       Case{1.0f, 1.0f, -0.15f, 0.0f}, Case{1.0f, 1.0f, -0.15f, 0.5f},
                       Case{0.5f, 1.0f, 0.0f, 1.0f}}) {
    std::vector<float> buffer(input);
    ZGenerateHarmonics(buffer.data(), static_cast<int32_t>(buffer.size()), c.k, c.c1, c.c2, c.c3);
    for (size_t i = 0; i < input.size(); ++i) {
      const double x = double(input[i]) * c.k;
      const double y = std::clamp(x, -1.0, 1.0);
      const double expected = c.c1 * x + c.c2 * 2.0 * y * y + c.c3 * (4.0 * y * y * y - 3.0 * y);
      EXPECT_NEAR(buffer[i], expected, 1e-6) << c.c1 << " " << c.c2 << " " << c.c3 << " at "
                                             << input[i];
    }
  }
}

TEST(ZBassSynthesis, TheDividerFlipsTheSignOncePerPeriod) {
  std::vector<float> signal = BassSine(100.0, 4800);
  const std::vector<float> input = signal;
  ZOctaveDivider divider;
  divider.Reset();
  // Two blocks: the sign and the armed flag carry over.
  divider.Divide(signal.data(), 2000);
  divider.Divide(signal.data() + 2000, 2800);
  int upward = 0;
  for (size_t i = 1; i < signal.size(); ++i) {
    EXPECT_EQ(std::fabs(signal[i]), std::fabs(input[i]));
    if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) ++upward;
  }
  // Ten periods of the input: five of the output.
  EXPECT_EQ(upward, 5);
}

TEST(ZBassSynthesis, ACleanStageIsTheToneLowPassBetweenItsTwoGains) {
  constexpr int32_t kLength = 1024;
  struct Case {
    double level;
    double wet;
  };
  for (const Case c : {Case{0.0, 1.0}, Case{0.5, 1.0}, Case{1.0, 2.0}}) {
    ZPercentParameter level(ZValueRef<double>::Own(c.level), 0.0, 1.0);
    level.ApplyNow();
    ZBassGeneratorStage stage;
    stage.Reset();
    std::vector<float> x = BassSine(80.0, kLength, 0.01);
    std::vector<float> expected = x;
    // Saturation -1: the clipper is mixed out and no harmonics are added.
    stage.Process(x.data(), kLength, level, false, c.wet, 0.0, -1.0, 48000.0, 200.0);
    ZFilter tone;
    tone.Setup(ZFilter::LowPass, 0.0, 200.0, 48000.0, std::sqrt(0.5));
    ZFilterState state;
    for (float& v : expected) v *= static_cast<float>(std::pow(10.0, c.level));
    VecBiquad(&tone, &state, expected.data(), expected.data(), kLength);
    const double post = std::sqrt(c.level) * c.wet;
    for (int32_t i = 0; i < kLength; ++i)
      ASSERT_NEAR(x[i], expected[i] * post, 1e-6) << c.level << " " << i;
  }
}

TEST(ZBassSynthesis, ALevelGlideRampsBothGainsAcrossTheBlock) {
  ZPercentParameter level(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  level.ApplyNow();
  level.SetProcessing(1.0);
  ZBassGeneratorStage stage;
  stage.Reset();
  std::vector<float> x(512, 0.0f);
  x[511] = 1e-3f;  // only the last sample: the tone filter has seen nothing before it
  stage.Process(x.data(), 512, level, false, 1.0, 0.0, -1.0, 48000.0, 20000.0);
  EXPECT_EQ(level.GetLastApplied(), 1.0);
  // Pre-gain 1 -> 10 and post-gain 0 -> 1 at sample 511 of 512, through the tone filter's b0.
  ZFilter tone;
  tone.Setup(ZFilter::LowPass, 0.0, std::min(20000.0, 0.499 * 48000.0), 48000.0, std::sqrt(0.5));
  const double pre = 1.0 + 511.0 * 9.0 / 512.0;
  const double post = 511.0 / 512.0;
  EXPECT_NEAR(x[511], 1e-3 * pre * tone.b0 * post, 1e-7);
}

}  // namespace
