#include "dsp/filters/ZSignalWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "core/ZException.h"

namespace {

std::vector<float> Values(const ZSignalWindow& w) {
  return std::vector<float>(w.GetValues(), w.GetValues() + w.GetCount());
}

// Closed forms written from the textbook definitions, in terms of n and N.
struct ClosedForm {
  int32_t type;
  const char* name;
  std::function<double(double n, double N)> value;
};

double I0(double x) { return std::cyl_bessel_i(0.0, x); }

const ClosedForm kForms[] = {
    {0, "rectangular", [](double, double) { return 1.0; }},
    {1, "Hamming",
     [](double n, double N) {
       return 0.53836 - 0.46164 * std::cos(2 * std::numbers::pi * n / (N - 1));
     }},
    {2, "Hann",
     [](double n, double N) { return 0.5 * (1 - std::cos(2 * std::numbers::pi * n / (N - 1))); }},
    {3, "Blackman",
     [](double n, double N) {
       const double turn = 2 * std::numbers::pi * n / (N - 1);
       return 0.42 - 0.5 * std::cos(turn) + 0.08 * std::cos(2 * turn);
     }},
    {4, "sine", [](double n, double N) { return std::sin(std::numbers::pi * n / (N - 1)); }},
    {5, "sinc",
     [](double n, double N) {
       const double t = 2 * n / (N - 1) - 1;
       return t == 0 ? 1.0 : std::sin(t) / t;
     }},
    {6, "Bartlett", [](double n, double N) { return 1 - std::fabs(2 * n / (N - 1) - 1); }},
    {7, "Gaussian",
     [](double n, double N) {
       const double u = 5 * (n - (N - 1) / 2) / (N - 1);
       return std::exp(-u * u / 2);
     }},
    {8, "Kaiser 170 dB",
     [](double n, double N) {
       const double beta = 0.1102 * (170 - 8.7);
       const double r = 2 * (n - N / 2) / N;
       return I0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / I0(beta);
     }},
};

TEST(ZSignalWindow, EveryTypeMatchesItsClosedForm) {
  for (const ClosedForm& form : kForms) {
    for (int32_t count : {3, 4, 5, 16, 33, 1024}) {
      SCOPED_TRACE(::testing::Message() << form.name << " N=" << count);
      ZSignalWindow w;
      w.Build(count, form.type, false);
      ASSERT_EQ(w.GetCount(), count);
      ASSERT_EQ(w.GetType(), form.type);
      double sum = 0, energy = 0;
      for (int32_t n = 0; n < count; ++n) {
        const double want = form.value(n, count);
        ASSERT_NEAR(w.GetValues()[n], want, 2e-6) << "n=" << n;
        sum += want;
        energy += want * want;
      }
      EXPECT_NEAR(w.GetSum(), sum, 1e-5 * count);
      EXPECT_NEAR(w.GetEnergy(), energy, 1e-5 * count);
    }
  }
}

TEST(ZSignalWindow, KnownShortWindows) {
  struct Case {
    int32_t type, count;
    bool complementary;
    std::vector<float> values;
  };
  const Case cases[] = {
      {ZSignalWindow::kHamming, 5, false, {0.07672f, 0.53836f, 1.0f, 0.53836f, 0.07672f}},
      {ZSignalWindow::kHann, 3, false, {0, 1, 0}},
      {ZSignalWindow::kHann, 2, false, {1, 1}},
      {ZSignalWindow::kBlackman, 2, false, {1, 1}},
      {ZSignalWindow::kBartlett, 5, false, {0, 0.5f, 1, 0.5f, 0}},
      {ZSignalWindow::kSine, 3, false, {0, 1, 0}},
      {ZSignalWindow::kHann, 4, false, {0, 0.75f, 0.75f, 0}},
      {ZSignalWindow::kHann, 4, true, {0.25f, 1, 0.75f, 0}},
      // One value is a full-weight window whatever the type.
      {ZSignalWindow::kHamming, 1, false, {1}},
      {ZSignalWindow::kSinc, 1, false, {1}},
      {ZSignalWindow::kGaussian, 1, false, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "type " << c.type << " N=" << c.count << " complementary " << c.complementary);
    ZSignalWindow w;
    w.Build(c.count, c.type, c.complementary);
    const std::vector<float> got = Values(w);
    ASSERT_EQ(got.size(), c.values.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.values[i], 1e-6f) << "n=" << i;
  }
  ZSignalWindow hamming;
  hamming.Build(5, ZSignalWindow::kHamming, false);
  EXPECT_NEAR(hamming.GetSum(), 2.23016f, 1e-5f);
}

TEST(ZSignalWindow, KaiserBelowTwentyDecibelsIsRectangular) {
  ZSignalWindow w;
  w.SetKaiserAttenuation(19.9);
  w.Build(9, ZSignalWindow::kKaiser, false);
  for (float v : Values(w)) EXPECT_EQ(v, 1.0f);
}

TEST(ZSignalWindow, ComplementaryHannHalvesAddUpToOne) {
  ZSignalWindow w;
  w.Build(256, ZSignalWindow::kHann, true);
  for (int n = 0; n < 128; ++n) EXPECT_FLOAT_EQ(w.GetValues()[n] + w.GetValues()[n + 128], 1.0f);
}

TEST(ZSignalWindow, UnknownTypeThrowsAfterResizing) {
  ZSignalWindow w;
  w.Build(4, ZSignalWindow::kRectangular, false);
  for (int32_t type : {9, -1}) {
    try {
      w.Build(6, type, false);
      ADD_FAILURE() << "type " << type << " was accepted";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Unknown signal window type."));
      EXPECT_EQ(e.GetCode(), ZException::kGeneral);
    }
    EXPECT_EQ(w.GetCount(), 6);
    EXPECT_EQ(w.GetValues()[0], 1.0f);  // the old contents stay
  }
}

TEST(ZSignalWindow, EnsureRebuildsOnlyOnChange) {
  ZSignalWindow w;
  w.Ensure(8, ZSignalWindow::kHann, false);
  EXPECT_EQ(w.GetValues()[0], 0.0f);
  w.Ensure(8, ZSignalWindow::kHann, true);  // same count and type: kept
  EXPECT_EQ(w.GetValues()[0], 0.0f);
  w.Ensure(8, ZSignalWindow::kRectangular, false);
  EXPECT_EQ(w.GetValues()[0], 1.0f);
}

TEST(ZSignalWindow, ASharedWindowIsTheBuiltOneAndOneCopyPerSetting) {
  for (const int32_t type : {ZSignalWindow::kHann, ZSignalWindow::kKaiser}) {
    for (const double attenuation : {60.0, 170.0}) {
      ZSignalWindow built;
      built.SetKaiserAttenuation(attenuation);
      built.Build(1000, type, false);
      const auto shared = ZSignalWindow::Shared(1000, type, false, attenuation);
      EXPECT_EQ(Values(*shared), Values(built)) << type << " " << attenuation;
      EXPECT_EQ(shared->GetSum(), built.GetSum());
      EXPECT_EQ(shared->GetEnergy(), built.GetEnergy());
      EXPECT_EQ(ZSignalWindow::Shared(1000, type, false, attenuation), shared);
    }
  }
  EXPECT_NE(ZSignalWindow::Shared(1000, ZSignalWindow::kKaiser, false, 60.0),
            ZSignalWindow::Shared(1000, ZSignalWindow::kKaiser, false, 170.0));
  EXPECT_THROW(ZSignalWindow::Shared(8, 9, false, 170.0), ZException);
}

TEST(ZSignalWindow, BesselI0Series) {
  EXPECT_EQ(BesselI0(0.0), 1.0);
  EXPECT_NEAR(BesselI0(1.0), 1.266065878, 1e-9);
  for (double x : {0.5, 3.0, 10.0, 17.78})
    EXPECT_NEAR(BesselI0(x) / std::cyl_bessel_i(0.0, x), 1.0, 1e-7) << x;
}

}  // namespace
