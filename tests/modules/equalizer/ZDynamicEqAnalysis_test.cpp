#include "modules/equalizer/ZDynamicEqAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "dsp/eq/ZEqFilterChain.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "tests/modules/ZModuleRack.h"

namespace {

using moduletest::ModuleRack;
using DynamicEqCurve = ZAutoEqAnalysis::Curve;

// The dB response of one band of the engine at grid point i, designed straight by the chain.
double ChainDecibels(int32_t type, double gain, double hertz, double q, double order, int32_t i) {
  ZEqFilterChain chain;
  chain.Design(EqDesignCaseOf(type), gain, hertz, 48000.0, q, EqShape::PositionOfQ(q), order);
  return chain.SectionCount == 0 ? 0.0 : chain.LevelAt(ZAutoEqAdaption::GridFrequency(i));
}

TEST(EqBandFitter, TheCandidatesAreTheEqualiserTypesWithTheirShiftLimits) {
  ZEqBandFitter fitter;
  fitter.PrepareCandidates(48000.0);
  ASSERT_EQ(fitter.CandidateCount(), ZEqBandFitter::kCandidateCount);
  std::map<int32_t, int32_t> perType;
  for (int32_t c = 0; c < fitter.CandidateCount(); ++c) {
    const ZAdaptionCandidate& candidate = fitter.Candidate(c);
    ++perType[candidate.type];
    EXPECT_EQ(candidate.hasGain, candidate.type < kEqBandBandPass) << c;
    if (candidate.type == kEqBandLowSlope || candidate.type == kEqBandHighSlope) {
      EXPECT_DOUBLE_EQ(candidate.q, 0.7071067811865476);
    }
  }
  const std::map<int32_t, int32_t> expected = {{0, 49},  {1, 49},  {2, 49}, {3, 49}, {4, 49},
                                               {5, 49},  {6, 34},  {7, 34}, {8, 1},  {9, 1},
                                               {10, 27}, {11, 27}, {12, 27}, {13, 27}};
  EXPECT_EQ(perType, expected);

  // Map points from the design frequency up to 8000·Q + 200 Hz; no limit from 50 kHz on.
  const struct {
    double rate, q;
    int32_t shift;
  } shifts[] = {{48000.0, 0.1, 67}, {48000.0, 1.0, 379}, {48000.0, 2.5, 512}, {50000.0, 0.1, 512}};
  for (const auto& s : shifts) {
    ZAdaptionCandidate candidate;
    fitter.BuildCandidate(candidate, kEqBandPeak, s.q, s.rate);
    EXPECT_EQ(candidate.maxShift, s.shift) << s.rate << " " << s.q;
  }

  // The same rate keeps the set; another builds it anew.
  const ZAdaptionCandidate* first = &fitter.Candidate(0);
  fitter.PrepareCandidates(48000.0);
  EXPECT_EQ(&fitter.Candidate(0), first);
  fitter.PrepareCandidates(44100.0);
  EXPECT_DOUBLE_EQ(fitter.CandidateRate(), 44100.0);
  EXPECT_EQ(fitter.CandidateCount(), ZEqBandFitter::kCandidateCount);
}

// A curve that is one band of a candidate's Q at a map point gives that band back: the scaled
// -24 dB shape places it, the shapes designed at its gain settle gain and Q.
TEST(EqBandFitter, RecoversABandPlacedInAKnownCurve) {
  ZEqBandFitter fitter;
  const double q = 0.1 * std::pow(1.1, 31);
  const double hertz = ZAutoEqAdaption::GridFrequency(700);
  for (const int32_t algorithm : {0, 1}) {
    SCOPED_TRACE(algorithm);
    DynamicEqCurve curve;
    for (int32_t i = 0; i < 1024; ++i) {
      curve[static_cast<size_t>(i)] =
          static_cast<float>(ChainDecibels(kEqBandPeak, 7.5, hertz, q, 1.0, i));
    }
    std::vector<ZAdaptionBand> bands;
    fitter.Adapt(curve.data(), 48000.0, bands, 1, false, algorithm, 20.0);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].type, kEqBandPeak);
    EXPECT_NEAR(bands[0].frequency / hertz, 1.0, 0.015);
    EXPECT_NEAR(bands[0].gain, 7.5, 0.1);
    EXPECT_NEAR(bands[0].q, q, 1e-9);
  }
}

class DynamicEqAnalysisRack : public ::testing::Test {
 protected:
  DynamicEqAnalysisRack() { Analysis().AdaptionAlgorithm.SetIndex(1); }

  ZDynamicEq& Module() { return static_cast<ZDynamicEq&>(*rack.module); }
  ZDynamicEqAnalysis& Analysis() { return Module().Analysis; }

  int32_t EnabledCount() {
    int32_t n = 0;
    for (int32_t b = 0; b < Module().Equalizer.BandCount(); ++b)
      n += Module().Equalizer.Band(b).Enabled ? 1 : 0;
    return n;
  }

  // Defines both spectra: the reference flat, the sound to correct with a bump and a tilt.
  void DefineSpectra(double bump) {
    ZDynamicEqAnalysis& a = Analysis();
    for (int32_t i = 0; i < 1024; ++i) {
      const double f = ZAutoEqAdaption::GridFrequency(i);
      a.Source[static_cast<size_t>(i)] = static_cast<float>(
          -30.0 - 1.5 * std::log2(f / 1000.0) + bump * std::exp(-4.0 * std::pow(std::log2(f / 200.0), 2)));
      a.Target[static_cast<size_t>(i)] = -30.0f;
    }
    a.SourceDefined = a.TargetDefined = true;
  }

  ModuleRack rack{"Dyn Eq", &ZDynamicEq::CreateDynamicEq, 512, 2};
};

TEST_F(DynamicEqAnalysisRack, EqualizeFitsBandsThatMoveTheSoundTowardsTheReference) {
  DefineSpectra(7.0);
  const DynamicEqCurve correction = Analysis().Correction();
  ASSERT_TRUE(Analysis().Equalize());
  EXPECT_EQ(EnabledCount(), 4);
  double before = 0.0, after = 0.0;
  for (int32_t i = 0; i < 1024; ++i) {
    double bands = 0.0;
    for (int32_t b = 0; b < 4; ++b) {
      const EqShape& band = Module().Equalizer.Band(b);
      EXPECT_LT(band.Type, kEqBandBandPass);
      EXPECT_LE(std::fabs(band.Y), 24.0);
      EXPECT_EQ(band.Order, 5);
      EXPECT_EQ(band.AppliedX, band.X);
      bands += ChainDecibels(band.Type, band.Y, std::pow(10.0, band.X), EqQOfPosition(band.Q),
                             band.Order, i);
    }
    const double miss = correction[static_cast<size_t>(i)];
    before += miss * miss;
    after += std::pow(miss - bands, 2);
  }
  EXPECT_LT(after, 0.25 * before);
  EXPECT_TRUE(Module().Equalizer.UpdatePending.load());
}

TEST_F(DynamicEqAnalysisRack, OnlyACorrectionOfAHundredthDecibelOrMoreIsApplied) {
  const struct {
    float difference;
    bool applied;
  } cases[] = {{0.0f, false}, {0.0099f, false}, {0.01f, true}};
  for (const auto& c : cases) {
    // A mark no fit writes: fits place bands on map points.
    Module().Equalizer.Band(0).X = 2.5;
    ZDynamicEqAnalysis& a = Analysis();
    a.Source.fill(0.0f);
    a.Target.fill(0.0f);
    a.Target[500] = -c.difference;
    a.SourceDefined = a.TargetDefined = true;
    EXPECT_EQ(a.Equalize(), c.applied) << c.difference;
    EXPECT_EQ(Module().Equalizer.Band(0).X != 2.5, c.applied) << c.difference;
  }
}

TEST_F(DynamicEqAnalysisRack, AFailedFitLeavesTheBandsAndSaysWhy) {
  DefineSpectra(7.0);
  Analysis().Source[40] = std::numeric_limits<float>::quiet_NaN();
  Module().Equalizer.Band(0).X = 2.5;
  EXPECT_FALSE(Analysis().Equalize());
  EXPECT_EQ(Analysis().Status.ToUtf8(), "Invalid source data. Please perform analysis.");
  EXPECT_EQ(Module().Equalizer.Band(0).X, 2.5);
  // A good fit clears the message.
  DefineSpectra(7.0);
  EXPECT_TRUE(Analysis().Equalize());
  EXPECT_TRUE(Analysis().Status.IsEmpty());
}

TEST_F(DynamicEqAnalysisRack, ResonanceCutsSitOnTheParabolicPeaks) {
  ZDynamicEqAnalysis& a = Analysis();
  a.MaxAdaptionBars.Set(7);
  DynamicEqCurve curve;
  curve.fill(-50.0f);
  // A symmetric peak: offset 0, its own map point. A lopsided one moves towards its higher side.
  curve[300] = 10.0f;
  curve[299] = curve[301] = 4.0f;
  curve[700] = 8.0f;
  curve[699] = 2.0f;
  curve[701] = 6.0f;
  for (const bool peaks : {false, true}) {
    a.ResonancePeakFilters = peaks;
    DynamicEqCurve copy = curve;
    a.ApplyResonances(copy.data(), 1024);
    ASSERT_EQ(EnabledCount(), 2);
    const EqShape& first = Module().Equalizer.Band(0);
    const EqShape& second = Module().Equalizer.Band(1);
    EXPECT_EQ(first.Type, peaks ? kEqBandPeak : kEqBandNotch);
    EXPECT_DOUBLE_EQ(first.X, std::log10(ZAutoEqAdaption::GridFrequency(300)));
    EXPECT_DOUBLE_EQ(first.Y, -18.0);
    EXPECT_NEAR(first.Q, 0.06312892586704234, 1e-12);
    // y0 = 2, y1 = 8, y2 = 6: c = -8, p = 0.25 towards point 701.
    const double l700 = std::log10(ZAutoEqAdaption::GridFrequency(700));
    const double l701 = std::log10(ZAutoEqAdaption::GridFrequency(701));
    EXPECT_NEAR(second.X, l700 + 0.25 * (l701 - l700), 1e-9);
  }
  // Nothing above -100 dB: no cut, every band off.
  curve.fill(-120.0f);
  a.ApplyResonances(curve.data(), 1024);
  EXPECT_EQ(EnabledCount(), 0);
}

}  // namespace
