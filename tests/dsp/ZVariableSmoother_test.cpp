// The smoother whose width follows an envelope along the curve.

#include "dsp/blocks/ZVariableSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> SmootherStep(int32_t n) {
  std::vector<float> curve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) curve[i] = (i / 100) % 2 == 0 ? 0.0f : 1.0f;
  return curve;
}

std::vector<float> Smoothed(double width, const std::vector<float>& in) {
  ZSmoothingKernel kernel(width);
  std::vector<float> out(in.size());
  kernel.ApplyExtended(out.data(), in.data(), static_cast<int32_t>(in.size()), true);
  return out;
}

TEST(ZVariableSmoother, KernelCountFollowsTheWidthRatio) {
  ZVariableSmoother smoother;
  struct Case {
    double narrowest, widest;
    int32_t kernels;
  };
  for (const Case& c : {Case{1.0, 1.0, 0}, Case{0.5, 0.8, 0}, Case{8.0, 8.0, 1}, Case{4.0, 64.0, 5},
                        Case{4.0, 5.0, 2}, Case{1.0, 1024.0, 11}, Case{51.2, 51.2, 1}}) {
    smoother.SetWidths(c.narrowest, c.widest);
    EXPECT_EQ(smoother.GetKernelCount(), c.kernels) << c.narrowest << " " << c.widest;
  }
}

TEST(ZVariableSmoother, TheEnvelopePicksTheWidthAlongTheCurve) {
  const std::vector<float> in = SmootherStep(1000);
  std::vector<float> out(in.size());
  ZVariableSmoother smoother;
  smoother.SetWidths(4.0, 64.0);
  ZEnvelope envelope;
  envelope.SetLine(0.0, 0.0);  // narrowest everywhere
  smoother.Smooth(in.data(), out.data(), 1000, envelope);
  EXPECT_EQ(out, Smoothed(4.0, in));
  envelope.SetLine(1.0, 1.0);  // widest everywhere
  smoother.Smooth(in.data(), out.data(), 1000, envelope);
  EXPECT_EQ(out, Smoothed(64.0, in));
  // Position e^2 (count - 1) = 0.5 * 4 = 2: the kernel of width 4 + 60 * 4 / 16 = 19.
  envelope.SetLine(std::sqrt(0.5), std::sqrt(0.5));
  smoother.Smooth(in.data(), out.data(), 1000, envelope);
  const std::vector<float> middle = Smoothed(19.0, in);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], middle[i], 1e-5f) << i;

  // The maximum form blends the kernels' maximum filters the same way.
  envelope.SetLine(1.0, 1.0);
  smoother.SmoothMaximum(in.data(), out.data(), 1000, envelope);
  ZSmoothingKernel widest(64.0);
  std::vector<float> most(in.size());
  widest.ApplyMaximum(most.data(), in.data(), 1000);
  EXPECT_EQ(out, most);

  // Without kernels the curve is copied.
  smoother.SetWidths(1.0, 1.0);
  smoother.Smooth(in.data(), out.data(), 1000, envelope);
  EXPECT_EQ(out, in);
}

TEST(ZSmoothingKernel, ExtendedEndsHoldTheirValues) {
  std::vector<float> ramp(300);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
  const std::vector<float> out = Smoothed(40.0, ramp);
  // A symmetric kernel keeps a straight line away from the ends; the ends see their own value
  // repeated, not the far end of the curve.
  for (size_t i = 50; i < 250; ++i) ASSERT_NEAR(out[i], ramp[i], 1e-3f) << i;
  EXPECT_GT(out[0], 0.0f);
  EXPECT_LT(out[0], 20.0f);
  EXPECT_GT(out[299], 280.0f);
}

}  // namespace
