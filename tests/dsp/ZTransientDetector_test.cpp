#include "dsp/filters/ZTransientDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <vector>

namespace {

// The detector written out from its definition: both window means recomputed from the history
// every sample.
std::vector<double> TransientReference(const std::vector<float>& x, int32_t n1, int32_t n2,
                                       double e, double cap, bool attacksOnly, bool enhanced) {
  std::deque<double> first(static_cast<size_t>(n1), 0.0);
  std::deque<double> second(static_cast<size_t>(n2), 0.0);
  std::vector<double> out;
  for (const float v : x) {
    first.pop_front();
    first.push_back(v);
    const double mean = std::accumulate(first.begin(), first.end(), 0.0) / n1;
    const double before = std::accumulate(second.begin(), second.end(), 0.0) / n2;
    second.pop_front();
    second.push_back(static_cast<float>(std::sqrt(std::max(mean, 0.0))));
    const double now = std::accumulate(second.begin(), second.end(), 0.0) / n2;
    const double u = std::max(now, 1e-8) / std::max(before, 1e-8);
    double w;
    if (attacksOnly)
      w = u > 1.0 ? std::min((u - 1.0) * e, cap) / cap : 0.0;
    else
      w = std::min((std::max(u, 1.0 / u) - 1.0) * e, cap) / cap;
    out.push_back(enhanced ? w * v : w);
  }
  return out;
}

TEST(ZTransientDetector, WindowsSensitivityAndCapFollowTheRate) {
  ZTransientDetector d;
  d.SetupWindows(0.05, 48000.0);
  EXPECT_EQ(d.GetFirstWindowLength(), 2400);
  EXPECT_EQ(d.GetWindowLength(), 2400);
  d.SetupWindows(0.05, 44100.0);
  EXPECT_EQ(d.GetWindowLength(), 2205);
  EXPECT_DOUBLE_EQ(d.GetSensitivity(), 1.0);
  EXPECT_NEAR(d.GetThreshold(), 0.0039149, 5e-8);
  // A window below 10 ms keeps the first window at 10 ms.
  d.SetupWindows(0.005, 1000.0);
  EXPECT_EQ(d.GetFirstWindowLength(), 10);
  EXPECT_EQ(d.GetWindowLength(), 5);
}

TEST(ZTransientDetector, BlockFormsMatchTheDefinitionOnRisesAndFalls) {
  // Quiet, a step up, steady, a step down.
  std::vector<float> x(400, 0.01f);
  std::fill(x.begin() + 100, x.begin() + 250, 0.5f);
  const double rate = 1000.0;
  for (const bool attacks : {false, true}) {
    for (const bool enhanced : {false, true}) {
      ZTransientDetector d;
      d.SetupWindows(0.02, rate);
      std::vector<float> out(x.size());
      // In two calls: the windows carry over.
      if (attacks) {
        d.ProcessAttacks(x.data(), out.data(), 170, enhanced);
        d.ProcessAttacks(x.data() + 170, out.data() + 170, 230, enhanced);
      } else {
        d.Process(x.data(), out.data(), 170, enhanced);
        d.Process(x.data() + 170, out.data() + 170, 230, enhanced);
      }
      const std::vector<double> expected =
          TransientReference(x, 20, 20, rate / 44100.0, ZTransientDetector::Cap(0.02), attacks,
                             enhanced);
      for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(out[i], expected[i], 1e-5) << i << " " << attacks << enhanced;
      // The rise reacts in both forms, the fall only in rise and fall; steady gives 0.
      EXPECT_GT(out[101], 0.0f);
      EXPECT_FLOAT_EQ(out[240], 0.0f);
      if (attacks) {
        EXPECT_FLOAT_EQ(*std::max_element(out.begin() + 250, out.end()), 0.0f);
      } else {
        EXPECT_GT(out[251], 0.0f);
      }
    }
  }
}

}  // namespace
