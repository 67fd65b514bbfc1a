#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"
#include "dsp/kernels/ZVecKernelBuilds.h"
#include "io/ZProcessorLevel.h"
#include "tests/dsp/DspTestSignals.h"

// The block recursions and cascades of every build against the sample-by-sample rule: each
// output limited to ±100000 before the next one uses it, and a NaN clearing the history with a
// silent output.
namespace {

struct SectionBuild {
  const char* name;
  const ZVecKernelBuilds* builds;
  int processorLevel;
};

void PrintTo(const SectionBuild& b, std::ostream* os) { *os << b.name; }

class VecSectionLimits : public testing::TestWithParam<SectionBuild> {
 protected:
  void SetUp() override {
    if (GetProcessorLevel() < GetParam().processorLevel) {
      GTEST_SKIP() << "this processor cannot run the " << GetParam().name << " build";
    }
  }
  const ZVecKernelBuilds& B() const { return *GetParam().builds; }
  // The cascades run another build's body on some levels.
  bool HasCascades() const { return B().VecProcessFloatAsDouble != nullptr; }
};

// y[n] = Σ b_j·x[n-j] + Σ fb_j·y[n-j] over any order, limited, reset by a NaN.
std::vector<double> LimitedRecursion(const std::vector<double>& b, const std::vector<double>& fb,
                                     const std::vector<double>& x) {
  std::vector<double> xs(b.size(), 0.0), ys(fb.size(), 0.0), y(x.size());
  for (size_t n = 0; n < x.size(); ++n) {
    xs.insert(xs.begin(), x[n]), xs.pop_back();
    double v = 0.0;
    for (size_t j = 0; j < b.size(); ++j) v += b[j] * xs[j];
    for (size_t j = 0; j < fb.size(); ++j) v += fb[j] * ys[j];
    if (std::isnan(v)) {
      std::fill(xs.begin(), xs.end(), 0.0), std::fill(ys.begin(), ys.end(), 0.0);
      y[n] = 0.0;
      continue;
    }
    y[n] = std::clamp(v, -100000.0, 100000.0);
    ys.insert(ys.begin(), y[n]), ys.pop_back();
  }
  return y;
}

// Poles at about 1.86 and 0.54: the output reaches the limit within a few dozen samples and
// stays there while the input keeps changing; a NaN at sample 150 starts it again from silence.
ZFilter Growing(double scale) {
  ZFilter s;
  s.b0 = scale, s.b1 = -0.3 * scale, s.b2 = 0.1 * scale, s.fb1 = 2.4, s.fb2 = -1.0;
  return s;
}

std::vector<double> Input(int count) {
  const std::vector<float> noise = Noise(count, 31);
  std::vector<double> x(noise.begin(), noise.end());
  x[150] = std::numeric_limits<double>::quiet_NaN();
  return x;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& expected,
                double relative) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_NEAR(got[i], expected[i], relative * std::max(1.0, std::fabs(expected[i])))
        << "sample " << i;
  }
}

TEST_P(VecSectionLimits, SecondOrderSectionsLimitEachOutput) {
  const std::vector<double> x = Input(301);
  ZFilter s = Growing(1.0);
  const auto expected = LimitedRecursion({s.b0, s.b1, s.b2}, {s.fb1, s.fb2}, x);
  ZFilterState st;
  std::vector<double> y(x.size());
  B().VecBiquadDouble(&s, &st, x.data(), y.data(), 301);
  ExpectNear(y, expected, 1e-9);
  EXPECT_EQ(st.y1, expected.back());

  const std::vector<float> xf(x.begin(), x.end());
  std::vector<float> yf(xf.size());
  st = {};
  B().VecBiquad(&s, &st, xf.data(), yf.data(), 301);
  ExpectNear(std::vector<double>(yf.begin(), yf.end()),
             LimitedRecursion({s.b0, s.b1, s.b2}, {s.fb1, s.fb2},
                              std::vector<double>(xf.begin(), xf.end())),
             1e-6);
}

TEST_P(VecSectionLimits, FourthOrderSectionLimitsEachOutput) {
  const ZFilter first = Growing(1.0), second = Growing(0.5);
  ZFilterPair pair;
  B().VecMultiplySections(&pair, &first, &second);
  std::vector<double> data = Input(301);
  const auto expected = LimitedRecursion({pair.b0, pair.b1, pair.b2, pair.b3, pair.b4},
                                         {pair.fb1, pair.fb2, pair.fb3, pair.fb4}, data);
  ZFilterState4 st;
  B().VecFourthOrderSection(&pair, &st, data.data(), 301);
  ExpectNear(data, expected, 1e-9);
}

// Peaks and shelves of an equaliser: stable, a few dB each, so that a long cascade stays far
// from the limit.
std::vector<ZFilter> Equaliser(int32_t count) {
  std::vector<ZFilter> s(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    s[i].Setup(i % 3 == 0 ? ZFilter::LowShelf : ZFilter::Peak, i % 2 ? -4.0 : 5.0,
               40.0 * std::pow(1.45, i), 48000.0, 0.7 + 0.1 * (i % 4));
  }
  return s;
}

std::vector<double> SectionsInTurn(const std::vector<ZFilter>& sections, std::vector<double> x) {
  for (const ZFilter& f : sections) x = LimitedRecursion({f.b0, f.b1, f.b2}, {f.fb1, f.fb2}, x);
  return x;
}

// Paired and unpaired cascades over a block long enough for several chunks, a growing pair
// between stable ones: its outputs are limited (and restarted by the NaN) in both paths, and the
// sections after it see the limited values.
TEST_P(VecSectionLimits, CascadesLimitEachSection) {
  if (!HasCascades()) GTEST_SKIP() << "no cascades of its own";
  const std::vector<double> x = Input(603);
  const std::vector<float> xf(x.begin(), x.end());
  for (bool pairing : {false, true}) {
    SCOPED_TRACE(pairing ? "paired" : "unpaired");
    std::vector<ZFilter> s = Equaliser(6);
    s[2] = Growing(1.0), s[3] = Growing(0.5);
    s[0].allowPairing = true;
    ZFilterPairRooms rooms;
    rooms.Lend(s.data(), 6);
    std::vector<ZFilterState> st(s.size());
    std::vector<float> y(xf.size());
    B().VecProcessFloatAsDouble(s.data(), st.data(), 6, xf.data(), y.data(), 603, pairing);
    std::vector<double> expected(xf.begin(), xf.end());
    if (pairing) {
      for (size_t i = 0; i < s.size(); i += 2) {
        ZFilterPair p;
        B().VecMultiplySections(&p, &s[i], &s[i + 1]);
        expected = LimitedRecursion({p.b0, p.b1, p.b2, p.b3, p.b4},
                                    {p.fb1, p.fb2, p.fb3, p.fb4}, expected);
      }
    } else {
      expected = SectionsInTurn(s, expected);
    }
    // The last three samples run sample by sample and the float between the sections rounds.
    ExpectNear(std::vector<double>(y.begin(), y.end()), expected, 1e-5);
  }
}

// One growing section, on one channel and on two side by side (the equaliser's cut): a pass of a
// lone stage keeps its history in registers and hands it to the sample-by-sample rerun itself.
TEST_P(VecSectionLimits, ALoneSectionLimitsEachOutputOnOneAndTwoChannels) {
  if (!HasCascades()) GTEST_SKIP() << "no cascades of its own";
  const std::vector<double> x = Input(603);
  const std::vector<float> xf(x.begin(), x.end());
  const std::vector<float> xg(xf.rbegin(), xf.rend());
  std::vector<ZFilter> s = {Growing(1.0)};
  const auto expected = [&](const std::vector<float>& in) {
    return SectionsInTurn(s, std::vector<double>(in.begin(), in.end()));
  };
  ZFilterState alone;
  std::vector<float> y(xf.size());
  B().VecProcessFloatAsDouble(s.data(), &alone, 1, xf.data(), y.data(), 603, false);
  ExpectNear(std::vector<double>(y.begin(), y.end()), expected(xf), 1e-5);

  ZFilterState st[2];
  ZFilterState* states[2] = {&st[0], &st[1]};
  std::vector<float> y0(xf.size()), y1(xg.size());
  const float* in[2] = {xf.data(), xg.data()};
  float* out[2] = {y0.data(), y1.data()};
  B().VecProcessChannelsAsDouble(s.data(), states, 1, in, out, 2, 603, false);
  ExpectNear(std::vector<double>(y0.begin(), y0.end()), expected(xf), 1e-5);
  ExpectNear(std::vector<double>(y1.begin(), y1.end()), expected(xg), 1e-5);
}

// Every way the cascades share their passes out (pairs alone, pairs and an odd section,
// sections alone, one pass or several), over blocks that span chunks, in one call or split
// after a whole group or before a per-sample tail.
TEST_P(VecSectionLimits, LongCascadesMatchTheSectionsInTurn) {
  if (!HasCascades()) GTEST_SKIP() << "no cascades of its own";
  const std::vector<float> x = Noise(1000, 7);
  for (int32_t count : {1, 3, 5, 8, 9, 10, 16, 17}) {
    for (bool pairing : {false, true}) {
      std::vector<ZFilter> s = Equaliser(count);
      s[0].allowPairing = true;
      ZFilterPairRooms rooms;
      rooms.Lend(s.data(), count);
      const auto expected = SectionsInTurn(s, std::vector<double>(x.begin(), x.end()));
      for (int32_t split : {1000, 260, 263}) {
        SCOPED_TRACE(testing::Message() << count << " sections, pairing " << pairing
                                        << ", split at " << split);
        std::vector<ZFilterState> st(s.size());
        std::vector<float> y(x.size());
        B().VecProcessFloatAsDouble(s.data(), st.data(), count, x.data(), y.data(), split,
                                    pairing);
        B().VecProcessFloatAsDouble(s.data(), st.data(), count, x.data() + split,
                                    y.data() + split, 1000 - split, pairing);
        ExpectNear(std::vector<double>(y.begin(), y.end()), expected, 1e-5);
      }
    }
  }
}

// Pairing allowed by the first section but no pair room lent (to any section, or to a later
// pair's first one): the cascade runs its sections one by one, as without pairing, over a block
// with a per-sample tail.
TEST_P(VecSectionLimits, PairingWithoutLentRoomsRunsTheSectionsAlone) {
  if (!HasCascades()) GTEST_SKIP() << "no cascades of its own";
  const std::vector<float> x = Noise(603, 11);
  for (const bool someLent : {false, true}) {
    SCOPED_TRACE(someLent ? "the first pair's room lent" : "no room lent");
    std::vector<ZFilter> s = Equaliser(5);
    s[0].allowPairing = true;
    ZFilterPairRooms rooms;
    if (someLent) {
      rooms.Lend(s.data(), 5);
      s[2].pairRoom = nullptr;
    }
    std::vector<ZFilterState> st(s.size());
    std::vector<float> y(x.size());
    B().VecProcessFloatAsDouble(s.data(), st.data(), 5, x.data(), y.data(), 603, true);
    ExpectNear(std::vector<double>(y.begin(), y.end()),
               SectionsInTurn(s, std::vector<double>(x.begin(), x.end())), 1e-5);
    EXPECT_FALSE(s[0].paired);
  }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, VecSectionLimits,
                         testing::Values(SectionBuild{"Baseline", &kVecBuildsBaseline, 2},
                                         SectionBuild{"Avx2", &kVecBuildsAvx2, 8},
                                         SectionBuild{"Avx512", &kVecBuildsAvx512, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
