#include <gtest/gtest.h>

#include <vector>

#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

ZFilter Section(double b0, double fb1, double b1 = 0.0, double fb2 = 0.0, double b2 = 0.0) {
  ZFilter s;
  s.b0 = b0, s.fb1 = fb1, s.b1 = b1, s.fb2 = fb2, s.b2 = b2;
  return s;
}

TEST(VecFilterKernels, SectionCopiesSumsAndLimits) {
  ZFilter copy = Section(1.0, 0.0), sum = Section(1.0, 1.0), loud = Section(200000.0, 0.0);
  ZFilterState st;
  const float x[3] = {1.0f, 0.0f, 0.0f};
  float y[3];
  VecBiquad(&copy, &st, x, y, 3);
  EXPECT_EQ(std::vector<float>(y, y + 3), std::vector<float>(x, x + 3));
  st = {};
  VecBiquad(&sum, &st, x, y, 3);
  EXPECT_EQ(std::vector<float>(y, y + 3), (std::vector<float>{1.0f, 1.0f, 1.0f}));
  st = {};
  const double one = 1.0;
  double out;
  VecBiquadDouble(&loud, &st, &one, &out, 1);
  EXPECT_EQ(out, 100000.0);
  EXPECT_EQ(st.y1, 100000.0);
}

TEST(VecFilterKernels, SoftClipFeedsBackTheSaturatedValue) {
  // A summing section with full saturation outputs x, then the saturated x fed back: S(x).
  struct Clip {
    float x, saturated;
  };
  for (const Clip c : {Clip{3.0f, 0.99603f}, Clip{2.65f, 0.99021f}, Clip{10.0f, 1.11253f},
                       Clip{-1.0f, -0.76185f}, Clip{0.5f, 0.46224f}}) {
    ZFilter s = Section(1.0, 1.0);
    ZFilterState st;
    const float x[2] = {c.x, 0.0f};
    float y[2];
    VecBiquadSoftClip2(&s, &st, x, y, 2, 1.0);
    EXPECT_EQ(y[0], c.x);
    EXPECT_NEAR(y[1], c.saturated, 1e-5f) << c.x;
  }
  // k = 0 is the plain section, up to the rounding of the plain section's block path.
  ZFilter r;
  r.Setup(ZFilter::Peak, 9.0, 2000.0, 48000.0, 3.0);
  const std::vector<float> in = Noise(300, 11);
  std::vector<float> plain(in.size()), clipped(in.size());
  ZFilterState a, b;
  VecBiquad(&r, &a, in.data(), plain.data(), 300);
  VecBiquadSoftClip2(&r, &b, in.data(), clipped.data(), 300, 0.0);
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_NEAR(clipped[i], plain[i], 1e-6f) << i;
  }
}

TEST(VecFilterKernels, StateVariableFilterWithOnlyTheInputMixCopies) {
  const ZStateVariableFilter f{0.3, 0.7, 0.2, 1.0, 0.0, 0.0};
  ZStateVariableFilterState st;
  const std::vector<float> in = Noise(50, 2);
  std::vector<float> out(50);
  VecStateVariableFilter(&f, &st, in.data(), out.data(), 50);
  EXPECT_EQ(out, in);
}

TEST(VecFilterKernels, OnePoleSmootherHalvesEachStep) {
  const float x[3] = {1.0f, 0.0f, 0.0f};
  float y[3];
  EXPECT_EQ(VecOnePole(y, x, 3, 1.0, 0.5, 0.0), 0.25);
  EXPECT_EQ(std::vector<float>(y, y + 3), (std::vector<float>{1.0f, 0.5f, 0.25f}));
  EXPECT_EQ(VecOnePole(y, x, 0, 1.0, 0.5, 0.7), 0.7);
}

TEST(VecFilterKernels, SectionProductsAndTables) {
  const ZFilter identity = Section(1.0, 0.0);
  const ZFilter b = Section(0.3, 0.4, 0.5, -0.2, 0.6);
  ZFilterPair pair;
  VecMultiplySections(&pair, &identity, &b);
  EXPECT_EQ((std::vector<double>{pair.b0, pair.b1, pair.b2, pair.b3, pair.b4, pair.fb1, pair.fb2,
                                 pair.fb3, pair.fb4}),
            (std::vector<double>{0.3, 0.5, 0.6, 0.0, 0.0, 0.4, -0.2, 0.0, 0.0}));
  const double c = 0.9;
  const ZFilter onePole = Section(1.0 - c, c);
  VecMultiplySections(&pair, &onePole, &onePole);
  EXPECT_DOUBLE_EQ(pair.b0, (1.0 - c) * (1.0 - c));
  EXPECT_DOUBLE_EQ(pair.fb1, 2.0 * c);
  EXPECT_DOUBLE_EQ(pair.fb2, -c * c);
  double data[4] = {1.0, 2.0, 3.0, 4.0};
  ZFilterPair unit;
  unit.b0 = 1.0;
  ZFilterState4 st;
  VecFourthOrderSection(&unit, &st, data, 4);
  EXPECT_EQ(std::vector<double>(data, data + 4), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));

  ZFilter half = Section(1.0, 0.5);
  VecPrepareSection(&half);
  EXPECT_EQ(std::vector<double>(half.kernelTable + 4, half.kernelTable + 8),
            (std::vector<double>{0.5, 0.25, 0.125, 0.0625}));
  EXPECT_EQ(std::vector<double>(half.kernelTable, half.kernelTable + 4),
            (std::vector<double>(4, 0.0)));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(half.kernelTablePtr) % 32, 0u);
}

TEST(VecFilterKernels, CascadeEdgeCountsAndPairingByte) {
  std::vector<float> in = Noise(1000, 4), out(1000, 9.0f);
  ZPairedSections<3> s;
  s[0].Setup(ZFilter::LowPass, 0.0, 500.0, 48000.0, 0.7);
  s[1].Setup(ZFilter::Peak, 5.0, 1500.0, 48000.0, 1.0);
  s[2].Setup(ZFilter::HighPass, 0.0, 50.0, 48000.0, 0.7);
  ZFilterState st[3];
  VecProcessFloatAsDouble(s, st, 3, in.data(), out.data(), 0, true);
  EXPECT_EQ(out[0], 9.0f);
  VecProcessFloatAsDouble(s, st, 0, in.data(), out.data(), 1000, true);
  EXPECT_EQ(out, in);
  // One section equals the single-section kernel, across the block and per-sample paths.
  for (int32_t n : {7, 8, 10, 1000}) {
    ZFilterState a, b;
    std::vector<float> single(n);
    VecBiquad(&s[0], &a, in.data(), single.data(), n);
    VecProcessFloatAsDouble(s, &b, 1, in.data(), out.data(), n, false);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + n), single) << n;
  }
  // Pairing asked for with the first section's byte clear runs unpaired: no pair is made.
  ZFilterState three[3];
  VecProcessFloatAsDouble(s, three, 3, in.data(), out.data(), 1000, true);
  EXPECT_FALSE(s[0].paired);
  s[0].allowPairing = true;
  VecProcessFloatAsDouble(s, three, 3, in.data(), out.data(), 1000, true);
  EXPECT_TRUE(s[0].paired);
}

}  // namespace
