#include "modules/equalizer/ZAutoEqualizerAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "core/ZException.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/filters/ZFilter.h"
#include "io/ZXMLItem.h"
#include "modules/equalizer/ZAutoEqBandProcessor.h"

namespace {

using ApplyTestCurve = ZAutoEqAnalysis::Curve;

struct AutoEqApplyFixture : ::testing::Test {
  AutoEqApplyFixture() {
    bands.Attach(nullptr, 10);
    analysis.BandPart = &bands;
    analysis.SampleRate = 48000.0;
  }

  // The dB response of the enabled bands at grid point i, from their sections' coefficients.
  double BandsDecibels(int32_t i) {
    const double f = ZAutoEqAdaption::GridFrequency(i);
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / 48000.0);
    double db = 0.0;
    for (int32_t b = 0; b < bands.Shapes.Count(); ++b) {
      const ZEqShape& band = bands.Shapes.Record(b);
      if (!band.Enabled) continue;
      ZFilter s;
      s.Setup(band.Type, band.AppliedY, std::pow(10.0, band.AppliedX), 48000.0,
              EqQOfPosition(band.AppliedWidth));
      db += 20.0 * std::log10(std::abs((s.b0 + s.b1 * z + s.b2 * z * z) /
                                       (1.0 - s.fb1 * z - s.fb2 * z * z)));
    }
    return db;
  }

  int32_t EnabledCount() {
    int32_t n = 0;
    for (int32_t b = 0; b < bands.Shapes.Count(); ++b) n += bands.Shapes.Record(b).Enabled;
    return n;
  }

  ZAutoEqBandProcessor bands;
  ZAutoEqualizerAnalysis analysis;
};

// Source: a tilted spectrum with a boomy bump; target: the same without the bump and tilt.
TEST_F(AutoEqApplyFixture, AdaptionMovesTheSourceTowardsTheTarget) {
  ApplyTestCurve source, target;
  for (int32_t i = 0; i < 1024; ++i) {
    const double octaves = std::log2(ZAutoEqAdaption::GridFrequency(i) / 1000.0);
    const double bump = 7.0 * std::exp(-std::pow(std::log2(ZAutoEqAdaption::GridFrequency(i) / 200.0), 2) * 4.0);
    source[static_cast<size_t>(i)] = static_cast<float>(-30.0 - 1.5 * octaves + bump);
    target[static_cast<size_t>(i)] = static_cast<float>(-30.0);
  }
  for (const int32_t algorithm : {0, 1}) {
    SCOPED_TRACE(algorithm);
    analysis.AdaptionAlgorithm.SetIndex(algorithm);
    ApplyTestCurve correction;
    for (size_t i = 0; i < 1024; ++i) correction[i] = target[i] - source[i];
    analysis.ApplyAdaption(correction.data());
    EXPECT_EQ(EnabledCount(), 4);
    double before = 0.0, after = 0.0;
    for (int32_t i = 0; i < 1024; ++i) {
      const double miss = target[static_cast<size_t>(i)] - source[static_cast<size_t>(i)];
      before += miss * miss;
      after += std::pow(miss - BandsDecibels(i), 2);
    }
    EXPECT_LT(after, 0.25 * before);
    // "DisablePassNotch" is off by default here: with it on only peaks and shelves appear.
    analysis.DisablePassNotch = true;
  }
  for (int32_t b = 0; b < 4; ++b) EXPECT_LE(bands.Shapes.Record(b).Type, ZFilter::HighShelf);
  EXPECT_TRUE(bands.bandsChanged.load());
}

TEST_F(AutoEqApplyFixture, AdaptionWritesNoMoreBandsThanThePartHas) {
  struct Case {
    int32_t maxBars;
    int32_t written;
  } cases[] = {{50, 10}, {0, 0}, {3, 3}};
  analysis.AdaptionAlgorithm.SetIndex(1);
  for (const Case& c : cases) {
    analysis.MaxAdaptionBars.Set(c.maxBars);
    ApplyTestCurve curve;
    for (int32_t i = 0; i < 1024; ++i) curve[static_cast<size_t>(i)] = std::sin(i * 0.05f) * 6.0f;
    analysis.ApplyAdaption(curve.data());
    EXPECT_EQ(EnabledCount(), c.written) << c.maxBars;
  }
  // A curve that cannot be fitted leaves the bands as they were.
  ApplyTestCurve bad{};
  bad[10] = std::numeric_limits<float>::quiet_NaN();
  analysis.MaxAdaptionBars.Set(2);
  EXPECT_THROW(analysis.ApplyAdaption(bad.data()), ZException);
  EXPECT_EQ(EnabledCount(), 3);
}

// Three resonances; two have symmetric neighbours (the same parabolic offset 0). The kept ones
// are the loudest, however their offsets compare.
TEST_F(AutoEqApplyFixture, ResonancesKeepTheLoudestPeaks) {
  const auto curve = [] {
    ApplyTestCurve c;
    c.fill(-60.0f);
    const struct {
      int32_t at;
      float level, left, right;
    } peaks[] = {{200, -10.0f, -20.0f, -20.0f}, {500, -5.0f, -15.0f, -15.0f},
                 {800, -8.0f, -9.0f, -30.0f}};
    for (const auto& p : peaks) {
      c[static_cast<size_t>(p.at)] = p.level;
      c[static_cast<size_t>(p.at - 1)] = p.left;
      c[static_cast<size_t>(p.at + 1)] = p.right;
    }
    return c;
  };
  analysis.MaxAdaptionBars.Set(2);
  for (const bool peaks : {false, true}) {
    analysis.ResonancePeakFilters = peaks;
    ApplyTestCurve c = curve();
    analysis.ApplyResonances(c.data(), 1024);
    ASSERT_EQ(EnabledCount(), 2);
    const ZEqShape& first = bands.Shapes.Record(0);
    const ZEqShape& second = bands.Shapes.Record(1);
    EXPECT_NEAR(first.AppliedX, std::log10(ZAutoEqAdaption::GridFrequency(500)), 1e-9);
    // The vertex of (-9, -8, -30) lies left of point 800.
    EXPECT_LT(second.AppliedX, std::log10(ZAutoEqAdaption::GridFrequency(800)));
    EXPECT_GT(second.AppliedX, std::log10(ZAutoEqAdaption::GridFrequency(799)));
    for (const ZEqShape* band : {&first, &second}) {
      EXPECT_EQ(band->Type, peaks ? ZFilter::Peak : ZFilter::Notch);
      EXPECT_EQ(band->AppliedY, -18.0);
      EXPECT_NEAR(EqQOfPosition(band->AppliedWidth), 10.0, 1e-9);
    }
  }
  // Everything below -100 dB: no band at all.
  ApplyTestCurve quiet;
  quiet.fill(-200.0f);
  analysis.ApplyResonances(quiet.data(), 1024);
  EXPECT_EQ(EnabledCount(), 0);
}

TEST(ZAutoEqualizerAnalysisStore, SettingsRoundTripAndLoadByName) {
  ZAutoEqualizerAnalysis stored;
  stored.MaxAdaptionBars.Set(7);
  stored.ResonancePeakFilters = true;
  stored.DisablePassNotch = true;
  stored.AdaptionAlgorithm.SetIndex(1);
  ZXMLItem item(ZString("AutoEqualizer"));
  stored.Store(ZStoreContext{ZStoreContext::kStoring, &item});
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("AdaptionAlgorithm"), ZString()).ToUtf8(), "Optimized");

  ZAutoEqualizerAnalysis loaded;
  loaded.Store(ZStoreContext{0, &item});
  EXPECT_EQ(loaded.MaxAdaptionBars.Get(), 7);
  EXPECT_TRUE(loaded.ResonancePeakFilters);
  EXPECT_TRUE(loaded.DisablePassNotch);
  EXPECT_EQ(loaded.AdaptionAlgorithm.GetIndex(), 1);

  struct Case {
    const char* text;
    int32_t index;
  } names[] = {{"optimized", 1}, {"Default", 0}, {"Fastest", 0}, {"", 0}};
  for (const Case& c : names) {
    ZXMLItem hand(ZString("AutoEqualizer"));
    hand.SetAttribute(ZXMLKey("AdaptionAlgorithm"), ZVariant(ZString::FromCString(c.text)));
    ZAutoEqualizerAnalysis analysis;
    analysis.AdaptionAlgorithm.SetIndex(1);
    analysis.Store(ZStoreContext{0, &hand});
    EXPECT_EQ(analysis.AdaptionAlgorithm.GetIndex(), c.index) << c.text;
    // A missing "MaxAdaptionBars" loads 4.
    EXPECT_EQ(analysis.MaxAdaptionBars.Get(), 4);
  }
  ZAutoEqualizerAnalysis value;
  value.AdaptionAlgorithm.SetNormalized(0.5);
  EXPECT_EQ(value.AdaptionAlgorithm.GetIndex(), 0);
  value.AdaptionAlgorithm.SetNormalized(0.51);
  EXPECT_EQ(value.AdaptionAlgorithm.GetIndex(), 1);
}

}  // namespace
