#include "dsp/blocks/ZSmoothingKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Circular convolution with the kernel's taps, computed directly.
std::vector<float> CircularReference(const ZSmoothingKernel& kernel, const std::vector<float>& in) {
  const int32_t n = kernel.GetRadius();
  const auto count = static_cast<int32_t>(in.size());
  std::vector<float> out(in.size());
  for (int32_t j = 0; j < count; ++j) {
    double sum = 0.0;
    for (int32_t k = -n; k <= n; ++k) sum += kernel.GetTap(k + n) * in[((j + k) % count + count) % count];
    out[j] = static_cast<float>(sum);
  }
  return out;
}

std::vector<float> Jagged(int32_t count) {
  std::vector<float> x(count);
  for (int32_t i = 0; i < count; ++i) x[i] = static_cast<float>(std::sin(i * 0.37) + (i % 7 == 0 ? 1.0 : 0.0));
  return x;
}

}  // namespace

TEST(ZSmoothingKernel, TapsAreASymmetricBellSummingToOne) {
  ZSmoothingKernel kernel(10.0);
  EXPECT_EQ(kernel.GetRadius(), 10);
  double sum = 0.0;
  for (int32_t i = 0; i <= 20; ++i) {
    sum += kernel.GetTap(i);
    EXPECT_EQ(kernel.GetTap(i), kernel.GetTap(20 - i));
  }
  EXPECT_NEAR(sum, 1.0, 1e-6);
  EXPECT_NEAR(kernel.GetTap(15) / kernel.GetTap(10), std::exp(-1.0), 1e-6);
  kernel.Set(10.0, 1.0);  // the flat shape
  EXPECT_NEAR(kernel.GetTap(0), 1.0 / 21.0, 1e-7);
}

TEST(ZSmoothingKernel, DirectAndFFTPathsBothConvolveCircularly) {
  // Radius 30 stays direct with the FFT allowed, 31 takes the FFT; both wrap around the period.
  for (const double width : {2.5, 30.0, 31.0, 200.0}) {
    ZSmoothingKernel kernel(width);
    const std::vector<float> in = Jagged(1000);
    const std::vector<float> expected = CircularReference(kernel, in);
    std::vector<float> out = in;
    kernel.Apply(out.data(), out.data(), 1000, true);
    for (int32_t j = 0; j < 1000; ++j) ASSERT_NEAR(out[j], expected[j], 1e-6) << width << " at " << j;
  }
}

TEST(ZSmoothingKernel, ConstantsStayAndNarrowKernelsCopy) {
  ZSmoothingKernel kernel(64.0);
  std::vector<float> constant(512, 0.75f);
  kernel.Apply(constant.data(), constant.data(), 512, true);
  for (float v : constant) ASSERT_NEAR(v, 0.75f, 1e-6);
  for (const double width : {0.0, 0.5, 1.0}) {
    ZSmoothingKernel narrow(width);
    const std::vector<float> in = Jagged(64);
    std::vector<float> out(64);
    narrow.Apply(out.data(), in.data(), 64, true);
    EXPECT_EQ(out, in) << width;
  }
}

namespace {

// The ends extended by their end values, convolved directly in double precision.
std::vector<float> ExtendedReference(const ZSmoothingKernel& kernel, const std::vector<float>& in, bool maximum) {
  const int32_t n = kernel.GetRadius();
  const auto count = static_cast<int32_t>(in.size());
  std::vector<float> out(in.size());
  for (int32_t j = 0; j < count; ++j) {
    double sum = 0.0, most = -1e30;
    for (int32_t k = -n; k <= n; ++k) {
      const double v = kernel.GetTap(k + n) * static_cast<double>(in[static_cast<size_t>(std::clamp(j + k, 0, count - 1))]);
      sum += v;
      most = std::max(most, v);
    }
    out[static_cast<size_t>(j)] = static_cast<float>(maximum ? most * kernel.GetNorm() : sum);
  }
  return out;
}

}  // namespace

TEST(ZSmoothingKernel, NormIsTheUnnormalisedSum) {
  ZSmoothingKernel kernel(2.5);
  EXPECT_EQ(kernel.GetRadius(), 3);
  EXPECT_NEAR(kernel.GetNorm(), 2.2155, 5e-5);
  EXPECT_NEAR(kernel.GetTap(3) * kernel.GetNorm(), 1.0, 1e-6);
  EXPECT_NEAR(kernel.GetTap(0) * kernel.GetNorm(), std::exp(-5.76), 1e-6);
  kernel.Set(2.5, 1.0);
  for (int32_t i = 0; i < 7; ++i) EXPECT_NEAR(kernel.GetTap(i), 1.0 / 7.0, 1e-7);
}

TEST(ZSmoothingKernel, ExtendedAndMaximumFiltersMatchDirectReferences) {
  // Radius 30 stays direct, 31 takes the FFT (a 1024-point curve then needs 2048 points).
  const std::vector<float> in = Jagged(1024);
  for (const double width : {2.5, 30.0, 31.0, 300.0}) {
    ZSmoothingKernel kernel(width);
    std::vector<float> out = in;
    kernel.ApplyExtended(out.data(), out.data(), 1024, true);
    const std::vector<float> expected = ExtendedReference(kernel, in, false);
    for (size_t j = 0; j < in.size(); ++j) ASSERT_NEAR(out[j], expected[j], 1e-6) << width << " at " << j;
    kernel.ApplyMaximum(out.data(), in.data(), 1024);
    const std::vector<float> most = ExtendedReference(kernel, in, true);
    for (size_t j = 0; j < in.size(); ++j) ASSERT_NEAR(out[j], most[j], 1e-6) << width << " at " << j;
  }
  // A point keeps at least its own level under the maximum filter; radius 1 copies.
  ZSmoothingKernel kernel(8.0);
  std::vector<float> spike(64, 0.0f), out(64);
  spike[30] = 1.0f;
  kernel.ApplyMaximum(out.data(), spike.data(), 64);
  EXPECT_FLOAT_EQ(out[30], 1.0f);
  EXPECT_NEAR(out[34], std::exp(-1.0), 1e-6);
  ZSmoothingKernel narrow(1.0);
  narrow.ApplyMaximum(out.data(), spike.data(), 64);
  EXPECT_EQ(out, spike);
}
