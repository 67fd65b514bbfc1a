#include "dsp/analysis/ZSpectrumAccumulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Curve = std::array<float, ZSpectrumAccumulator::kCurvePoints>;

Curve LongTermSpectrum(const std::vector<float>& signal) {
  ZSpectrumAccumulator accumulator;
  accumulator.Setup(48000.0, 1024, true);
  for (size_t at = 0; at < signal.size(); at += 500)
    accumulator.Accumulate(signal.data() + at,
                           static_cast<int32_t>(std::min<size_t>(500, signal.size() - at)));
  Curve curve{};
  EXPECT_TRUE(accumulator.ReadCurve(curve.data(), 0.0));
  return curve;
}

TEST(ZSpectrumAccumulator, SamplesThatAreNoAudioLeaveTheSpectrumAlone) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
  std::vector<float> clean(48000);
  for (float& x : clean) x = noise(rng);
  const Curve expected = LongTermSpectrum(clean);
  for (const float bad : {INFINITY, -INFINITY, NAN, 1e30f}) {
    SCOPED_TRACE(bad);
    std::vector<float> faulty = clean;
    for (const size_t at : {size_t{0}, size_t{700}, size_t{20000}, size_t{47999}}) faulty[at] = bad;
    const Curve curve = LongTermSpectrum(faulty);
    for (size_t i = 0; i < curve.size(); i += 11) {
      ASSERT_TRUE(std::isfinite(curve[i])) << i;
      ASSERT_NEAR(curve[i], expected[i], 0.5f) << i;
    }
  }
}

// The window is one per size for the process, with the formula's values and the gain that
// reads a full-scale sine (on a bin's centre) at 0 dB in every accumulator, within what the
// grid's interpolation between bins loses.
TEST(ZSpectrumAccumulator, AFullScaleSineReadsZeroDecibelsThroughTheSharedWindow) {
  for (const int32_t size : {1024, 4096}) {
    SCOPED_TRACE(size);
    const ZSharedHannWindow& window = ZSharedHannWindow::Get(size);
    EXPECT_EQ(&window, &ZSharedHannWindow::Get(size));
    ASSERT_EQ(window.values.size(), static_cast<size_t>(size));
    EXPECT_EQ(window.values[0], 0.0f);
    EXPECT_FLOAT_EQ(window.values[static_cast<size_t>(size / 4)], 0.5f);
    EXPECT_FLOAT_EQ(window.values[static_cast<size_t>(size / 2)], 1.0f);
    // sum w = N / 2.
    EXPECT_NEAR(window.gain, 4.0 / size, 1e-9 / size);
  }
  std::vector<float> sine(48000);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<float>(std::sin(2.0 * M_PI * 1500.0 * static_cast<double>(i) / 48e3));
  for (int32_t copy = 0; copy < 2; ++copy) {
    const Curve curve = LongTermSpectrum(sine);
    EXPECT_NEAR(*std::max_element(curve.begin(), curve.end()), 0.0f, 0.6f);
  }
}

}  // namespace
