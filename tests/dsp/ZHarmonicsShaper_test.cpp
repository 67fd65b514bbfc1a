#include "dsp/blocks/ZHarmonicsShaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/DspTestSignals.h"

namespace {

// The shaped value from the Chebyshev polynomials written out.
double Expected(const ZHarmonicsShaper& s, double x) {
  const double v = x * s.InputGain;
  const double u = std::clamp(v, -1.0, 1.0);
  const double t2 = 2 * u * u - 1, t3 = 4 * u * u * u - 3 * u;
  const double t4 = 8 * std::pow(u, 4) - 8 * u * u + 1;
  const double t5 = 16 * std::pow(u, 5) - 20 * u * u * u + 5 * u;
  return s.H1 * v + s.H2 * (t2 + 1) + s.H3 * t3 + s.H4 * (t4 - 1) + s.H5 * t5;
}

struct HarmonicsCase {
  double gain, h1, h2, h3, h4, h5;
};

TEST(ZHarmonicsShaper, EveryOrderFollowsThePolynomials) {
  const HarmonicsCase cases[] = {
      {1.0, 0.0, 0.0, 0.0, 0.0, 0.0},     {2.0, 1.0, 0.0, 0.0, 0.0, 0.0},
      {1.0, 0.0, 1.0, 0.0, 0.0, 0.0},     {1.5, 0.7, -0.3, 0.25, 0.0, 0.0},
      {0.8, 1.0, 0.2, 0.1, -0.4, 0.0},    {3.0, 0.5, 0.1, -0.2, 0.3, 0.45},
      {1.0, 0.0, 0.0, 0.0, 0.0, 1.0},     {1.0, 5e-9, 5e-9, 0.0, 0.0, -5e-9}};
  std::vector<float> x = Noise(2600, 21);  // more than one chunk of scratch
  for (float& v : x) v *= 1.5f;            // beyond full scale after the gain
  for (const HarmonicsCase& c : cases) {
    ZHarmonicsShaper s;
    s.InputGain = c.gain;
    s.H1 = c.h1;
    s.H2 = c.h2;
    s.H3 = c.h3;
    s.H4 = c.h4;
    s.H5 = c.h5;
    std::vector<float> y = x;
    s.Process(y.data(), static_cast<int32_t>(y.size()));
    const bool silent = std::max({std::fabs(c.h1), std::fabs(c.h2), std::fabs(c.h3),
                                  std::fabs(c.h4), std::fabs(c.h5)}) <= 1e-8;
    for (size_t i = 0; i < x.size(); ++i) {
      const double expected = silent ? 0.0 : Expected(s, x[i]);
      ASSERT_NEAR(y[i], expected, 1e-5 * (1 + std::fabs(expected)))
          << "case h5 " << c.h5 << " h1 " << c.h1 << " x " << x[i];
    }
  }
}

// For a full-scale cosine each polynomial gives one harmonic: H2 alone gives 1 + cos 2θ.
TEST(ZHarmonicsShaper, TheSecondHarmonicOfAFullScaleSine) {
  ZHarmonicsShaper s;
  s.H1 = 0.0;
  s.H2 = 1.0;
  std::vector<float> y(512), silence(512, 0.0f);
  for (int i = 0; i < 512; ++i) y[i] = static_cast<float>(std::cos(2 * std::numbers::pi * i / 64));
  s.Process(y.data(), 512);
  for (int i = 0; i < 512; ++i)
    ASSERT_NEAR(y[i], 1 + std::cos(4 * std::numbers::pi * i / 64), 1e-5) << i;
  s.Process(silence.data(), 512);
  EXPECT_EQ(silence, std::vector<float>(512, 0.0f));
}

}  // namespace
