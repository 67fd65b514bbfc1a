// The band designer: every shape's cascade, evaluated from its coefficients, against the level
// that shape promises at its corner or centre; the section layouts of the cascades; isolation.

#include "dsp/eq/ZEqFilterChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/ZException.h"

namespace {

// The cascade's level in dB, from its coefficients.
double CascadeDb(const ZEqFilterChain& chain, double f) {
  const std::complex<double> z1 = std::exp(
      std::complex<double>(0.0, -2.0 * std::numbers::pi * f / chain.Sections[0].sampleRate));
  std::complex<double> h = 1.0;
  for (int32_t i = 0; i < chain.SectionCount; ++i) {
    const ZFilter& s = chain.Sections[i];
    h *= (s.b0 + z1 * (s.b1 + z1 * s.b2)) / (1.0 - z1 * (s.fb1 + z1 * s.fb2));
  }
  return 20.0 * std::log10(std::abs(h));
}

constexpr double kSqrtHalfQ = 0.7071067811865476;
constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
constexpr double kFrequencies[] = {20.0, 63.0, 250.0, 1000.0, 4000.0, 12000.0, 20000.0};

TEST(ZEqFilterChain, EveryShapeMeetsItsLevelAtItsFrequencyAcrossRatesAndFrequencies) {
  struct Shape {
    int32_t designCase;
    double gain, n, order;
    // The level promised at the band frequency, as a function of the band's Q.
    double (*expected)(double gain, double q);
  } shapes[] = {
      {EqDesignCase::Peak, 9.0, 0.3, 0, [](double g, double) { return g; }},
      {EqDesignCase::Peak, -15.0, 0.95, 0, [](double g, double) { return g; }},
      {EqDesignCase::PeakAnalog, 6.0, 0.6, 0, [](double g, double) { return g; }},
      {EqDesignCase::LowShelf, 12.0, 0.87, 0, [](double g, double) { return g / 2; }},
      {EqDesignCase::HighShelf, -8.0, 0.5, 0, [](double g, double) { return g / 2; }},
      // Any steepness, crossfaded orders included: every shelf of the cascade is at its middle.
      {EqDesignCase::LowShelfHO, 10.0, 0.0, 0, [](double g, double) { return g / 2; }},
      {EqDesignCase::LowShelfHO, 10.0, 0.5, 0, [](double g, double) { return g / 2; }},
      {EqDesignCase::HighShelfHO, -10.0, 0.3, 0, [](double g, double) { return g / 2; }},
      {EqDesignCase::HighShelfHO, 7.0, 1.0, 0, [](double g, double) { return g / 2; }},
      // A resonant Butterworth cascade: each prewarped section has |H| = its Q at the corner.
      {EqDesignCase::LowPass, 0.0, 0.87, 0,
       [](double, double q) { return 20 * std::log10(q * kSqrtHalfQ); }},
      {EqDesignCase::HighPass, 0.0, 0.4, 2,
       [](double, double q) {
         return 20 *
                std::log10(q * ZEqFilterChain::ButterworthQ(2, 0) *
                           ZEqFilterChain::ButterworthQ(2, 1) * ZEqFilterChain::ButterworthQ(2, 2));
       }},
      {EqDesignCase::AllPass, 0.0, 0.2, 3, [](double, double) { return 0.0; }},
      {EqDesignCase::BandPass, 0.0, 0.7, 0, [](double, double) { return 0.0; }},
  };
  for (const double rate : kRates) {
    for (const double f : kFrequencies) {
      for (const Shape& s : shapes) {
        const double q = EqQOfPosition(s.n);
        ZEqFilterChain chain;
        chain.Design(s.designCase, s.gain, f, rate, q, s.n, s.order);
        EXPECT_NEAR(CascadeDb(chain, f), s.expected(s.gain, q), 0.1)
            << "case " << s.designCase << " n " << s.n << " at " << f << " Hz, " << rate;
        // The cascade settles to unity or to the gain far from the band.
        if (s.designCase == EqDesignCase::AllPass) {
          EXPECT_NEAR(CascadeDb(chain, f / 3), 0.0, 1e-6);
        }
      }
      ZEqFilterChain notch;
      notch.Design(EqDesignCase::Notch, 0.0, f, rate, 2.0, 0.5, 0);
      EXPECT_LT(CascadeDb(notch, f), -60.0);
    }
  }
}

TEST(ZEqFilterChain, SlopesReachTheirGainAtTheEdgeOfTheBandFromBelow40HzAndAbove10kHz) {
  for (const double rate : kRates) {
    for (const double f : {20.0, 21.0, 30.0, 39.0}) {
      ZEqFilterChain chain;
      chain.Design(EqDesignCase::LowSlope, 9.0, f, rate, 1.0, 0.5, 0);
      EXPECT_NEAR(CascadeDb(chain, 20.0), 9.0, 0.1) << f << " Hz at " << rate;
    }
    for (const double f : {10500.0, 12000.0}) {
      ZEqFilterChain chain;
      chain.Design(EqDesignCase::HighSlope, -6.0, f, rate, 1.0, 0.5, 0);
      EXPECT_NEAR(CascadeDb(chain, 20000.0), -6.0, 0.1) << f << " Hz at " << rate;
    }
  }
  // Above 40 Hz the tilt spreads over the octaves from 10√2 Hz up to the band frequency.
  ZEqFilterChain chain;
  chain.Design(EqDesignCase::LowSlope, 12.0, 1000.0, 48000.0, 1.0, 0.5, 0);
  ASSERT_EQ(chain.SectionCount, 8);
  const double share = 12.0 / std::log2(1000.0 / (10.0 * std::numbers::sqrt2));
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(chain.Sections[i].frequency, 7.8125 * std::pow(2.0, i));
    EXPECT_NEAR(chain.Sections[i].gain, share, 1e-12);
    EXPECT_EQ(chain.Weights[i], i == 0 ? share / 12.0 : 0.0);
  }
  // One doubling from 15 kHz reaches half of 48 kHz: a single shelf.
  chain.Design(EqDesignCase::HighSlope, 5.0, 15000.0, 48000.0, 1.0, 0.5, 0);
  ASSERT_EQ(chain.SectionCount, 1);
  EXPECT_EQ(chain.Sections[0].type, ZFilter::HighShelf);
  EXPECT_NEAR(chain.Sections[0].q, kSqrtHalfQ, 1e-15);
  // A flat slope below 10√2 Hz keeps a positive weight.
  chain.Design(EqDesignCase::LowSlope, 0.0, 12.0, 48000.0, 1.0, 0.5, 0);
  EXPECT_GT(chain.Weights[0], 0.0);
  // At 10√2 Hz itself the tilt has no octaves to spread over; the design stays finite and
  // still boosts the lows.
  for (const double f : {14.142135623730951, 14.1421356}) {
    chain.Design(EqDesignCase::LowSlope, 9.0, f, 48000.0, 1.0, 0.5, 0);
    for (int32_t i = 0; i < chain.SectionCount; ++i) {
      ASSERT_TRUE(std::isfinite(chain.Sections[i].b0 + chain.Sections[i].fb1 + chain.Weights[i]));
    }
    EXPECT_GT(CascadeDb(chain, 20.0), 0.0) << f;
  }
}

TEST(ZEqFilterChain, BandShelfHoldsItsGainBetweenItsEdges) {
  for (const double rate : kRates) {
    for (const double f : {100.0, 1000.0, 3000.0}) {
      ZEqFilterChain chain;
      chain.Design(EqDesignCase::BandShelfOrderHO, 8.0, f, rate, 1.0, 1.0, 6.0);
      EXPECT_NEAR(CascadeDb(chain, f), 8.0, 0.1) << f << " Hz at " << rate;
      EXPECT_NEAR(CascadeDb(chain, f / 8.1), 4.0, 0.1);
      if (f * 8.1 < rate / 2 - 1) {
        EXPECT_NEAR(CascadeDb(chain, f * 8.1), 4.0, 0.1);
      }
    }
  }
  // The steepest band shelf: two cascades of ten shelves at F/1.1 and 1.1·F.
  ZEqFilterChain chain;
  chain.Design(EqDesignCase::BandShelfHO, 6.0, 1000.0, 48000.0, 1.0, 0.0, 0);
  ASSERT_EQ(chain.SectionCount, 20);
  EXPECT_NEAR(chain.Sections[0].frequency, 1000.0 / 1.1, 1e-9);
  EXPECT_NEAR(chain.Sections[10].frequency, 1100.0, 1e-9);
  EXPECT_NEAR(chain.Sections[0].gain, 0.6, 1e-12);
  EXPECT_NEAR(chain.Sections[10].gain, -0.6, 1e-12);
  EXPECT_NEAR(chain.Weights[0], 0.1, 1e-12);
  EXPECT_NEAR(chain.Weights[10], -0.1, 1e-12);
}

TEST(ZEqFilterChain, CascadeLayoutsFollowOrderAndSteepness) {
  ZEqFilterChain chain;
  chain.Design(EqDesignCase::LowPass, 0.0, 1000.0, 48000.0, 2.0, 0.5, 5.0);
  ASSERT_EQ(chain.SectionCount, 6);
  EXPECT_NEAR(chain.Sections[0].q, 2.0 * 3.830649, 1e-5);

  // Orders beyond the cascades' rows are clamped into them.
  for (const double order : {-3.0, 9.0, 10.0, 40.0, 1e9}) {
    chain.Design(EqDesignCase::HighPass, 0.0, 1000.0, 48000.0, 1.0, 0.5, order);
    EXPECT_EQ(chain.SectionCount, order < 0 ? 1 : 10) << order;
    chain.Design(EqDesignCase::BandShelfOrderHO, 3.0, 1000.0, 48000.0, 1.0, 0.5, order);
    EXPECT_LE(chain.SectionCount, 20) << order;
  }

  chain.Design(EqDesignCase::LowShelfHO, 10.0, 500.0, 48000.0, 1.0, 1.0, 0);
  ASSERT_EQ(chain.SectionCount, 1);
  EXPECT_NEAR(chain.Sections[0].q, 0.38, 1e-15);

  // Order 2.5: two sections of G/4 then three of G/6, each cascade weighted on its first.
  chain.Design(EqDesignCase::LowShelfHO, 12.0, 500.0, 48000.0, 1.0, 0.5, 0);
  ASSERT_EQ(chain.SectionCount, 5);
  const double qs[] = {1.306563, 0.541196, 1.931852, 0.707107, 0.517638};
  const double gains[] = {3.0, 3.0, 2.0, 2.0, 2.0};
  const double weights[] = {0.25, 0.0, 1.0 / 6.0, 0.0, 0.0};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(chain.Sections[i].q, qs[i], 1e-6) << i;
    EXPECT_NEAR(chain.Sections[i].gain, gains[i], 1e-12) << i;
    EXPECT_NEAR(chain.Weights[i], weights[i], 1e-12) << i;
  }
  // A shorter design reuses the storage.
  const ZFilter* storage = chain.Sections.data();
  chain.Design(EqDesignCase::Peak, 6.0, 1000.0, 48000.0, kSqrtHalfQ, 0.87, 0);
  EXPECT_EQ(chain.SectionCount, 1);
  EXPECT_EQ(chain.Sections.data(), storage);
  EXPECT_EQ(chain.Weights[0], 1.0);
}

TEST(ZEqFilterChain, IsolationPassesWhatTheBandContributes) {
  ZEqFilterChain chain;
  // A bell's own contribution H - 1 peaks at the band's linear gain (1 for a flat band).
  for (const double gain : {0.0, 6.0, -6.0}) {
    chain.DesignIsolation(EqDesignCase::Peak, gain, 1000.0, 48000.0, 2.0, 0.5, 0, false);
    EXPECT_NEAR(CascadeDb(chain, 1000.0), gain, 1e-6) << gain;
    EXPECT_LT(CascadeDb(chain, 50.0), -20.0);
  }
  // A low-pass band's detector hears the low region; listening plays the removed highs.
  chain.DesignIsolation(EqDesignCase::LowPass, 0.0, 1000.0, 48000.0, 1.0, 0.5, 1, false);
  EXPECT_EQ(chain.Sections[0].type, ZFilter::LowPass);
  chain.DesignIsolation(EqDesignCase::LowPass, 0.0, 1000.0, 48000.0, 1.0, 0.5, 1, true);
  EXPECT_EQ(chain.Sections[0].type, ZFilter::HighPass);
  // A low shelf's region: a low-pass at the corner, scaled to the shelf's linear gain.
  chain.DesignIsolation(EqDesignCase::LowShelfHO, 12.0, 300.0, 48000.0, 1.0, 0.5, 0, true);
  EXPECT_NEAR(CascadeDb(chain, 20.0), 12.0, 0.1);
  EXPECT_LT(CascadeDb(chain, 5000.0), -30.0);
}

// Detector chains are reserved for isolation designs only: every case, at the steepest Q
// positions and orders, must stay in that room, so that a redesign never reallocates.
TEST(ZEqFilterChain, IsolationDesignsStayWithinTheIsolationRoom) {
  ZEqFilterChain chain;
  chain.ReserveSections(ZEqFilterChain::kMaxIsolationSections);
  const ZFilter* storage = chain.Sections.data();
  int32_t longest = 0;
  for (int32_t designCase = 0; designCase <= EqDesignCase::AllPass; ++designCase) {
    for (const double qPosition : {0.0, 0.001, 0.5, 1.0}) {
      for (const double order : {-3.0, 0.0, 2.5, 9.0, 9.5, 10.0, 40.0}) {
        for (const bool listening : {false, true}) {
          chain.DesignIsolation(designCase, 6.0, 1000.0, 48000.0, 1.0, qPosition, order,
                                listening);
          ASSERT_LE(chain.SectionCount, ZEqFilterChain::kMaxIsolationSections)
              << designCase << " " << qPosition << " " << order;
          longest = std::max(longest, chain.SectionCount);
        }
      }
    }
  }
  EXPECT_EQ(longest, ZEqFilterChain::kMaxIsolationSections) << "a band shelf's two cascades";
  EXPECT_EQ(chain.Sections.data(), storage);
}

TEST(ZEqFilterChain, ALevelAtAPoleOnTheCircleCannotBeEvaluated) {
  ZEqFilterChain chain;
  chain.AddSection(ZFilter::Peak, 0.0, 1000.0, 48000.0, 1.0, 1.0);
  chain.Sections[0].fb1 = 1.0;  // a pole at z = 1
  chain.Sections[0].fb2 = 0.0;
  try {
    chain.LevelAt(0.0);
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Complex division by zero."));
  }
}

}  // namespace
