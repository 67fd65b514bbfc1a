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

}  // namespace
