#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "core/ZException.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

using Complex = std::complex<double>;
constexpr double kRate = 48000.0;

// The response of a designed section measured from its impulse response (run through the
// double-precision section kernel) at angular frequency w.
Complex Measured(ZFilter& f, double w) {
  constexpr int kLength = 1 << 15;
  std::vector<double> h(kLength, 0.0);
  h[0] = 1.0;
  ZFilterState state;
  VecBiquadDouble(&f, &state, h.data(), h.data(), kLength);
  Complex sum = 0.0;
  for (int n = 0; n < kLength; ++n) {
    sum += h[n] * std::polar(1.0, -w * n);
  }
  return sum;
}

// Analog prototypes: the second-order types through the bilinear transform with the corner
// prewarped (s = j·tan(w/2)/tan(w0/2)), the one-pole types from their poles and zeros.
Complex Analytic(int type, double gainDb, double f0, double q, double w) {
  const double A = std::pow(10.0, gainDb / 40.0);
  const double w0 = 2.0 * std::numbers::pi * f0 / kRate;
  const Complex s(0.0, std::tan(w / 2.0) / std::tan(w0 / 2.0));
  const Complex z1 = std::polar(1.0, -w);  // z⁻¹
  const double p = std::exp(-w0);
  const Complex lowZero = 0.8848307453347383 * (1.0 - p) * (1.0 + 0.13015964383300485 * z1) /
                          (1.0 - p * z1);
  const double sa = std::sqrt(A) / q;
  switch (type) {
    case ZFilter::Peak:
      return (s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0);
    case ZFilter::LowShelf:
      return A * (s * s + sa * s + A) / (A * s * s + sa * s + 1.0);
    case ZFilter::HighShelf:
      return A * (A * s * s + sa * s + 1.0) / (s * s + sa * s + A);
    case ZFilter::LowPass:
      return 1.0 / (s * s + s / q + 1.0);
    case ZFilter::HighPass:
      return s * s / (s * s + s / q + 1.0);
    case ZFilter::BandPass:
      return (s / q) / (s * s + s / q + 1.0);
    case ZFilter::Notch:
      return (s * s + 1.0) / (s * s + s / q + 1.0);
    case ZFilter::AllPass:
      return (s * s - s / q + 1.0) / (s * s + s / q + 1.0);
    case ZFilter::OnePoleLowPass:
      return (1.0 - p) / (1.0 - p * z1);
    case ZFilter::OnePoleHighPass:
      return (1.0 + p) / 2.0 * (1.0 - z1) / (1.0 - p * z1);
    case ZFilter::AllPass6:
      return (p - z1) / (1.0 - p * z1);
    case ZFilter::OnePoleLowPassZero:
      return lowZero;
    case ZFilter::OnePoleHighPassZero:
      return 1.0 - lowZero;
    case ZFilter::LowPass6:
      return 1.0 / (s + 1.0);
    case ZFilter::HighPass6:
      return s / (s + 1.0);
  }
  return 0.0;
}

TEST(ZFilter, EveryTypeMatchesItsTransferFunctionInMagnitudeAndPhase) {
  const int types[] = {ZFilter::Peak,          ZFilter::LowShelf,        ZFilter::HighShelf,
                       ZFilter::LowPass,       ZFilter::HighPass,        ZFilter::OnePoleLowPass,
                       ZFilter::OnePoleHighPass, ZFilter::BandPass,      ZFilter::Notch,
                       ZFilter::AllPass,       ZFilter::AllPass6,        ZFilter::OnePoleLowPassZero,
                       ZFilter::OnePoleHighPassZero, ZFilter::LowPass6,  ZFilter::HighPass6};
  for (int type : types) {
    for (double gain : {-9.0, 4.5}) {
      ZFilter f;
      f.Setup(type, gain, 1200.0, kRate, 0.8);
      for (double hz : {50.0, 700.0, 1200.0, 3000.0, 15000.0}) {
        const double w = 2.0 * std::numbers::pi * hz / kRate;
        const Complex expected = Analytic(type, gain, 1200.0, 0.8, w);
        EXPECT_LT(std::abs(Measured(f, w) - expected), 1e-7 * std::max(1.0, std::abs(expected)))
            << "type " << type << ", " << gain << " dB, " << hz << " Hz";
      }
    }
  }
}

// The analog peak keeps its prototype's response at the Nyquist frequency.
TEST(ZFilter, PeakAnalogHasItsPrototypesGainAtNyquist) {
  ZFilter analog, digital;
  analog.Setup(ZFilter::PeakAnalog, 6.0, 1000.0, kRate, 0.7);
  digital.Setup(ZFilter::Peak, 6.0, 1000.0, kRate, 0.7);
  EXPECT_NEAR(std::abs(Measured(analog, 0.0)), 1.0, 1e-9);
  EXPECT_NEAR(std::abs(Measured(analog, 2.0 * std::numbers::pi * 1000.0 / kRate)), 1.99526, 1e-5);
  EXPECT_NEAR(std::abs(Measured(analog, std::numbers::pi)), 1.00265, 1e-5);
  EXPECT_NEAR(std::abs(Measured(digital, std::numbers::pi)), 1.0, 1e-9);
  // The prototype's own Nyquist gain, from H(s) at s = jπ·fs with ω0 = 2π·1000.
  const double w0 = 2.0 * std::numbers::pi * 1000.0, A = std::pow(10.0, 6.0 / 40.0);
  const Complex s(0.0, std::numbers::pi * kRate);
  const Complex h = (s * s + s * w0 * A / 0.7 + w0 * w0) / (s * s + s * w0 / (A * 0.7) + w0 * w0);
  EXPECT_NEAR(std::abs(Measured(analog, std::numbers::pi)), std::abs(h), 1e-5);
}

TEST(ZFilter, ZeroDecibelPeaksAndShelvesAreTheIdentity) {
  for (int type : {ZFilter::Peak, ZFilter::PeakAnalog, ZFilter::LowShelf, ZFilter::HighShelf}) {
    ZFilter f;
    f.Setup(type, 0.0, 2500.0, kRate, 1.3);
    EXPECT_NEAR(f.b0, 1.0, 1e-12) << type;
    EXPECT_NEAR(f.b1, -f.fb1, 1e-12) << type;
    EXPECT_NEAR(f.b2, -f.fb2, 1e-12) << type;
    const std::vector<float> x = Noise(512, 7);
    std::vector<float> y(x.size());
    ZFilterState state;
    VecBiquad(&f, &state, x.data(), y.data(), static_cast<int32_t>(x.size()));
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_NEAR(y[i], x[i], 1e-6) << type << " at " << i;
    }
  }
}

TEST(ZFilter, ZeroCorrectedOnePolesHaveUnityDcAndSumToTheIdentity) {
  ZFilter low, high;
  low.Setup(ZFilter::OnePoleLowPassZero, 0.0, 900.0, kRate, 1.0);
  high.Setup(ZFilter::OnePoleHighPassZero, 0.0, 900.0, kRate, 1.0);
  EXPECT_NEAR(std::abs(Measured(low, 0.0)), 1.0, 1e-9);
  for (double w : {0.0, 0.3, 2.0}) {
    EXPECT_LT(std::abs(Measured(low, w) + Measured(high, w) - 1.0), 1e-9);
  }
}

TEST(ZFilter, DesignRejectsTypesWithoutASecondOrderDesign) {
  for (int type : {6, 7, 11, 12, 13, 14, 15}) {
    ZFilter f;
    f.Setup(type, 0.0, 1000.0, kRate, 0.7);  // first order: never reaches Design
    try {
      f.Design(1.0);
      ADD_FAILURE() << type;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetCode(), 2);
      EXPECT_EQ(e.GetMessage(), ZString("Invalid filter type."));
    }
  }
  ZFilter f;
  EXPECT_THROW(f.Setup(16, 0.0, 1000.0, kRate, 0.7), ZException);
  EXPECT_THROW(f.Setup(-1, 0.0, 1000.0, kRate, 0.7), ZException);
}

TEST(ZFilter, CombineWithCachesThePairUntilASectionIsRedesigned) {
  ZFilter a, b;
  a.Setup(ZFilter::LowPass, 0.0, 1000.0, kRate, 0.7);
  b.Setup(ZFilter::HighShelf, 3.0, 5000.0, kRate, 0.7);
  ZFilterPair room;
  a.pairRoom = &room;
  ZFilterState sa{1, 2, 3, 4}, sb{5, 6, 7, 8};
  ZFilterPair* pair = a.CombineWith(b, &sa, &sb);
  EXPECT_EQ(pair, &room);
  EXPECT_EQ(sa.y1 + sa.x1 + sa.y2 + sa.x2 + sb.y1 + sb.x1 + sb.y2 + sb.x2, 0.0);
  EXPECT_FALSE(a.dirty || b.dirty);
  EXPECT_DOUBLE_EQ(pair->b0, a.b0 * b.b0);
  sa = {1, 2, 3, 4};
  pair->b0 = 42.0;  // an unchanged pair is returned as it is, states untouched
  EXPECT_EQ(a.CombineWith(b, &sa, nullptr), pair);
  EXPECT_EQ(pair->b0, 42.0);
  EXPECT_EQ(sa.y1, 1.0);
  b.Setup(ZFilter::HighShelf, 6.0, 5000.0, kRate, 0.7);
  EXPECT_EQ(a.CombineWith(b, &sa, nullptr), pair);
  EXPECT_DOUBLE_EQ(pair->b0, a.b0 * b.b0);
  EXPECT_EQ(sa.y1, 1.0);
}

// A section paired with one partner, then with another (as in pointer cascades whose channels
// run different sections), gets the product with the new one; and a partner redesigned and
// prepared by a pairing of its own since is still seen.
TEST(ZFilter, CombineWithKeysThePairOnItsPartner) {
  ZFilter a, b, c;
  a.Setup(ZFilter::Peak, 4.0, 300.0, kRate, 1.2);
  b.Setup(ZFilter::LowShelf, -3.0, 150.0, kRate, 0.7);
  c.Setup(ZFilter::HighShelf, 5.0, 6000.0, kRate, 0.7);
  ZFilterPair rooms[2];
  a.pairRoom = &rooms[0];
  b.pairRoom = &rooms[1];
  const auto fresh = [](const ZFilter& first, const ZFilter& second) {
    ZFilter x = first;
    ZFilter y = second;
    ZFilterPair room;
    x.pairRoom = &room;
    return *x.CombineWith(y, nullptr, nullptr);
  };
  const auto expectProduct = [](const ZFilterPair& got, const ZFilterPair& want) {
    const double g[] = {got.b0, got.b1, got.b2, got.b3, got.b4, got.fb1, got.fb2, got.fb3, got.fb4};
    const double w[] = {want.b0, want.b1, want.b2,  want.b3, want.b4,
                        want.fb1, want.fb2, want.fb3, want.fb4};
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(g[i], w[i]) << i;
  };
  a.CombineWith(b, nullptr, nullptr);
  expectProduct(*a.CombineWith(c, nullptr, nullptr), fresh(a, c));
  a.CombineWith(b, nullptr, nullptr);
  b.Setup(ZFilter::LowShelf, 6.0, 150.0, kRate, 0.7);
  b.CombineWith(c, nullptr, nullptr);  // rebuilds b's table: b is no longer dirty
  expectProduct(*a.CombineWith(b, nullptr, nullptr), fresh(a, b));
}

// Neighbours share one room, as a cascade whose channels skip a section pairs either of them:
// each gets its own product back, bit for bit, whichever used the room last.
TEST(ZFilter, NeighboursSharingAPairRoomEachGetTheirOwnProduct) {
  ZPairedSections<3> s;
  s[0].Setup(ZFilter::Peak, 4.0, 300.0, kRate, 1.2);
  s[1].Setup(ZFilter::LowShelf, -3.0, 150.0, kRate, 0.7);
  s[2].Setup(ZFilter::HighShelf, 5.0, 6000.0, kRate, 0.7);
  ASSERT_EQ(s[0].pairRoom, s[1].pairRoom);
  const auto product = [](const ZFilterPair& p) {
    VecPrepareSection4(const_cast<ZFilterPair*>(&p));
    std::vector<double> v{p.b0, p.b1, p.b2, p.b3, p.b4, p.fb1, p.fb2, p.fb3, p.fb4};
    v.insert(v.end(), p.kernelTable, p.kernelTable + 48);
    return v;
  };
  const auto first = product(*s[0].CombineWith(s[1], nullptr, nullptr));
  const auto second = product(*s[1].CombineWith(s[2], nullptr, nullptr));
  EXPECT_NE(first, second);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(product(*s[0].CombineWith(s[1], nullptr, nullptr)), first);
    EXPECT_EQ(product(*s[1].CombineWith(s[2], nullptr, nullptr)), second);
  }
  // Both with the same partner, as when each channel skips the other neighbour.
  ZFilter alone = s[0], partner = s[2];
  ZFilterPair room;
  alone.pairRoom = &room;
  const auto skipping = product(*alone.CombineWith(partner, nullptr, nullptr));
  EXPECT_EQ(product(*s[0].CombineWith(s[2], nullptr, nullptr)), skipping);
  EXPECT_EQ(product(*s[1].CombineWith(s[2], nullptr, nullptr)), second);
  EXPECT_EQ(product(*s[0].CombineWith(s[2], nullptr, nullptr)), skipping);
  // A copy's sections keep their own rooms.
  const ZPairedSections<3> copy = s;
  EXPECT_EQ(copy.sections[0].pairRoom, &copy.rooms[0]);
  EXPECT_EQ(copy.sections[2].pairRoom, &copy.rooms[1]);
}

// An owner whose run of rooms grew moves them: the sections, lent the moved rooms, run as
// before and never read a table left in the old ones.
TEST(ZFilter, PairsInMovedRoomsRunAsBefore) {
  ZFilter sections[2];
  sections[0].Setup(ZFilter::Peak, 4.0, 300.0, kRate, 1.2);
  sections[1].Setup(ZFilter::LowShelf, -3.0, 150.0, kRate, 0.7);
  sections[0].allowPairing = true;
  const std::vector<float> x = Noise(515, 5);
  const auto run = [&](ZFilterPairRooms& rooms) {
    rooms.Lend(sections, 2);
    std::vector<ZFilterState> states(2);
    std::vector<float> y(x.size());
    VecProcessFloatAsDouble(sections, states.data(), 2, x.data(), y.data(),
                            static_cast<int32_t>(x.size()), true);
    return y;
  };
  ZFilterPairRooms rooms;
  const std::vector<float> before = run(rooms);
  rooms.Reserve(64);
  EXPECT_EQ(run(rooms), before);
}

TEST(ZFilter, CascadeWithPairsEqualsTheSectionsRunInTurn) {
  ZPairedSections<5> sections;
  const int types[] = {ZFilter::LowShelf, ZFilter::Peak, ZFilter::HighPass, ZFilter::Notch,
                       ZFilter::LowPass6};
  for (int i = 0; i < 5; ++i) {
    sections[i].Setup(types[i], 4.0, 200.0 * (i + 1), kRate, 0.9);
  }
  const std::vector<float> x = Noise(1003, 3);
  std::vector<float> expected = x;
  for (ZFilter& s : sections.sections) {
    ZFilterState st;
    VecBiquad(&s, &st, expected.data(), expected.data(), static_cast<int32_t>(x.size()));
  }
  for (bool pairing : {false, true}) {
    sections[0].allowPairing = pairing;
    std::vector<ZFilterState> states(5);
    std::vector<float> y(x.size());
    VecProcessFloatAsDouble(sections, states.data(), 5, x.data(), y.data(),
                            static_cast<int32_t>(x.size()), true);
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_NEAR(y[i], expected[i], 2e-5) << "pairing " << pairing << " at " << i;
    }
  }
}

// A NaN must not stay in a recursion: the history is cleared and the output carries on.
TEST(ZFilter, NanInputResetsTheHistoryInEverySectionPath) {
  ZFilter a, b;
  a.Setup(ZFilter::LowPass, 0.0, 3000.0, kRate, 0.7);
  b.Setup(ZFilter::Peak, 6.0, 800.0, kRate, 2.0);
  a.allowPairing = true;
  std::vector<float> x(64, 0.25f);
  x[10] = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> clean(x.begin() + 11, x.end());
  for (int32_t n : {64, 7}) {
    ZPairedSections<2> sections;
    sections[0] = a;
    sections[1] = b;
    sections[0].allowPairing = true;
    ZFilterState states[2];
    std::vector<float> y(x.size());
    for (int32_t start = 0; start < 64; start += n) {
      const int32_t count = std::min<int32_t>(n, 64 - start);
      VecProcessFloatAsDouble(sections, states, 2, x.data() + start, y.data() + start, count,
                              true);
    }
    EXPECT_EQ(y[10], 0.0f);
    // After the NaN the filter runs as if started from silence on the rest of the input.
    ZFilter fresh[2] = {a, b};
    ZFilterState freshStates[2];
    std::vector<float> z(clean.size());
    for (ZFilter* s : {&fresh[0], &fresh[1]}) {
      ZFilterState* st = &freshStates[s - fresh];
      VecBiquad(s, st, s == fresh ? clean.data() : z.data(), z.data(),
                static_cast<int32_t>(z.size()));
    }
    for (size_t i = 0; i < z.size(); ++i) {
      ASSERT_NEAR(y[11 + i], z[i], 1e-5) << "blocks of " << n << " at " << 11 + i;
    }
  }
}

TEST(ZFilter, FourthOrderSectionLimitsItsOutput) {
  ZFilterPair pair;
  pair.b0 = 200000.0;
  ZFilterState4 state;
  double data[2] = {1.0, -1.0};
  VecFourthOrderSection(&pair, &state, data, 2);
  EXPECT_EQ(data[0], 100000.0);
  EXPECT_EQ(data[1], -100000.0);
  EXPECT_EQ(state.y1, -100000.0);
}

TEST(ZStateVariableFilter, UnknownTypeIsAPassThroughAndLowPassPassesDc) {
  ZStateVariableFilter f;
  f.Setup(7, 0.0, 1000.0, kRate, 0.7);
  const std::vector<float> x = Noise(100, 5);
  std::vector<float> y(x.size());
  ZStateVariableFilterState st;
  VecStateVariableFilter(&f, &st, x.data(), y.data(), 100);
  EXPECT_EQ(y, x);
  f.Setup(ZStateVariableFilter::LowPass, 0.0, 1000.0, kRate, 0.7);
  std::vector<float> dc(4000, 1.0f);
  st = {};
  VecStateVariableFilter(&f, &st, dc.data(), dc.data(), 4000);
  EXPECT_NEAR(dc.back(), 1.0f, 1e-5);
}

}  // namespace
