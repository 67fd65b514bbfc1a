#include "modules/equalizer/ZAutoEqAdaption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <vector>

#include "core/ZException.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZFilter.h"

namespace {

using AdaptionCurve = std::vector<float>;

// 20·log10|H(e^jw)| of a designed section, evaluated with e^-jw directly.
double AdaptionSectionDecibels(int32_t type, double gain, double frequency, double q, double rate,
                       double at) {
  ZFilter f;
  f.Setup(type, gain, frequency, rate, q);
  const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * at / rate);
  const std::complex<double> h =
      (f.b0 + f.b1 * z + f.b2 * z * z) / (1.0 - f.fb1 * z - f.fb2 * z * z);
  return 20.0 * std::log10(std::abs(h));
}

// The dB response of a section over the grid.
AdaptionCurve AdaptionSectionCurve(int32_t type, double gain, double frequency, double q, double rate) {
  AdaptionCurve c(ZAutoEqAdaption::kPoints);
  for (int32_t i = 0; i < ZAutoEqAdaption::kPoints; ++i)
    c[static_cast<size_t>(i)] = static_cast<float>(
        AdaptionSectionDecibels(type, gain, frequency, q, rate, ZAutoEqAdaption::GridFrequency(i)));
  return c;
}

double AdaptionEnergy(const AdaptionCurve& c) {
  double e = 0.0;
  for (float v : c) e += static_cast<double>(v) * v;
  return e;
}

TEST(ZAutoEqAdaption, CandidateSetHoldsEveryTypeByRisingQ) {
  ZAutoEqAdaption engine;
  engine.PrepareCandidates(48000.0);
  ASSERT_EQ(engine.CandidateCount(), 276);
  std::map<int32_t, int32_t> perType;
  for (int32_t i = 0; i < engine.CandidateCount(); ++i) {
    const ZAdaptionCandidate& c = engine.Candidate(i);
    ++perType[c.type];
    EXPECT_EQ(c.hasGain, c.type <= ZFilter::HighShelf) << i;
    if (i == 0) continue;
    const ZAdaptionCandidate& previous = engine.Candidate(i - 1);
    EXPECT_GE(c.type, previous.type);
    if (previous.type == c.type) {
      EXPECT_GT(c.q, previous.q);
    }
  }
  const std::map<int32_t, int32_t> expected = {{0, 49}, {1, 49}, {2, 27}, {3, 27}, {4, 27},
                                               {5, 27}, {6, 1},  {7, 1},  {8, 34}, {9, 34}};
  EXPECT_EQ(perType, expected);
  EXPECT_DOUBLE_EQ(engine.Candidate(0).q, 0.1);
  EXPECT_NEAR(engine.Candidate(48).q, 9.701723378487252, 1e-9);
}

TEST(ZAutoEqAdaption, CandidateResponsesMatchTheDesignedSections) {
  ZAutoEqAdaption engine;
  engine.PrepareCandidates(44100.0);
  for (const int32_t index : {0, 30, 60, 130, 200, 208, 209, 240, 275}) {
    const ZAdaptionCandidate& c = engine.Candidate(index);
    for (const int32_t point : {0, 200, 511, 512, 900, 1023}) {
      const double expected =
          std::max(AdaptionSectionDecibels(c.type, -24.0, ZAutoEqAdaption::kDesignFrequency, c.q, 44100.0,
                                   ZAutoEqAdaption::GridFrequency(point)),
                   -300.0);
      EXPECT_NEAR(c.response[static_cast<size_t>(point)], expected, 1e-3 + 1e-5 * std::fabs(expected))
          << "candidate " << index << " point " << point;
    }
  }
  // The grid's ends and its centre: 20 Hz, 20 kHz, and 632.46 Hz between points 511 and 512.
  EXPECT_FLOAT_EQ(ZAutoEqAdaption::GridFrequency(0), 20.0f);
  EXPECT_FLOAT_EQ(ZAutoEqAdaption::GridFrequency(1023), 20000.0f);
  EXPECT_NEAR(std::sqrt(ZAutoEqAdaption::GridFrequency(511) * ZAutoEqAdaption::GridFrequency(512)),
              ZAutoEqAdaption::kDesignFrequency, 1e-3);
}

TEST(ZAutoEqAdaption, ShiftLimitsFollowQBelowFiftyKilohertz) {
  ZAutoEqAdaption engine;
  engine.PrepareCandidates(48000.0);
  std::map<double, int32_t> shiftOfQ;
  for (int32_t i = 0; i < engine.CandidateCount(); ++i)
    shiftOfQ[std::round(engine.Candidate(i).q * 1e6) / 1e6] = engine.Candidate(i).maxShift;
  const struct {
    double q;
    int32_t shift;
  } cases[] = {{0.1, 67}, {0.984973, 377}, {0.707107, 329}, {9.701723, 512}};
  for (const auto& c : cases) EXPECT_EQ(shiftOfQ.at(c.q), c.shift) << c.q;

  // Another rate replaces the set: still 276 candidates, every one free to move 512 points.
  const ZAdaptionCandidate* first = &engine.Candidate(0);
  engine.PrepareCandidates(48000.0 + 1e-11);
  EXPECT_EQ(&engine.Candidate(0), first);
  engine.PrepareCandidates(50000.0);
  ASSERT_EQ(engine.CandidateCount(), 276);
  EXPECT_EQ(engine.CandidateRate(), 50000.0);
  for (int32_t i = 0; i < engine.CandidateCount(); ++i) EXPECT_EQ(engine.Candidate(i).maxShift, 512);
}

TEST(ZAutoEqAdaption, FlatCurveGivesAZeroGainPeakAtTheFirstPositionBothSearchesTry) {
  ZAutoEqAdaption engine;
  for (const auto& [algorithm, point] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 512 + 67}, {1, 512 + 67}}) {
    AdaptionCurve curve(1024, 0.0f);
    std::vector<ZAdaptionBand> bands;
    engine.Adapt(curve.data(), 48000.0, bands, 1, true, algorithm, 20.0);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].type, ZFilter::Peak);
    EXPECT_DOUBLE_EQ(bands[0].q, 0.1);
    EXPECT_EQ(bands[0].gain, 0.0);
    EXPECT_EQ(bands[0].frequency, ZAutoEqAdaption::GridFrequency(point)) << algorithm;
  }
  // A count of 0 appends nothing but builds the candidates.
  ZAutoEqAdaption fresh;
  AdaptionCurve curve(1024, 1.0f);
  std::vector<ZAdaptionBand> bands;
  fresh.Adapt(curve.data(), 44100.0, bands, 0, true, 0, 20.0);
  EXPECT_TRUE(bands.empty());
  EXPECT_EQ(fresh.CandidateCount(), 276);
}

TEST(ZAutoEqAdaption, UnusableCurvesThrowAndKeepEarlierBands) {
  ZAutoEqAdaption engine;
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()}) {
    AdaptionCurve curve(1024, 0.0f);
    curve[700] = bad;
    std::vector<ZAdaptionBand> bands(1);
    try {
      engine.Adapt(curve.data(), 48000.0, bands, 2, true, 1, 20.0);
      FAIL() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage().ToUtf8(), "Invalid source data. Please perform analysis.");
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(bands.size(), 1u);
  }
}

// A candidate's response moved by shift points, its ends held, times factor.
AdaptionCurve AdaptionMovedResponse(const ZAdaptionCandidate& c, int32_t shift, float factor) {
  AdaptionCurve curve(1024);
  for (int32_t i = 0; i < 1024; ++i)
    curve[static_cast<size_t>(i)] = factor * c.response[static_cast<size_t>(std::clamp(i - shift, 0, 1023))];
  return curve;
}

// A candidate's own shape, moved and scaled, is found again at its shift and scale by both
// searches; the fitted band is of its type, at its frequency, and its real response explains the
// curve at least as well as the band the scaled shape stands for.
TEST(ZAutoEqAdaption, BothSearchesFindAMovedCandidateShape) {
  ZAutoEqAdaption engine;
  engine.PrepareCandidates(44100.0);
  const struct {
    int32_t candidate, shift;
    float factor;
    bool allTypes;
  } cases[] = {{24, -200, 0.5f, false}, {30, 100, -0.25f, false}, {266, -50, 1.0f, true}};
  for (const auto& c : cases) {
    const ZAdaptionCandidate& shape = engine.Candidate(c.candidate);
    AdaptionCurve curve = AdaptionMovedResponse(shape, c.shift, c.factor);
    const double low = shape.hasGain ? -1.0 : 1.0;
    int32_t position[2] = {0, 0};
    double factor[2] = {0.0, 0.0};
    engine.FitByScan(shape, curve.data(), low, 1.0, position[0], factor[0], 1);
    std::vector<float> spectrum(ZAutoEqAdaption::kFFTSize, 0.0f);
    std::copy(curve.begin(), curve.end(), spectrum.begin() + 512);
    ZFFT fft;
    fft.SetSize(ZAutoEqAdaption::kFFTSize);
    fft.Forward(spectrum.data());
    engine.FitBySpectrum(shape, curve.data(), spectrum.data(), low, 1.0, position[1], factor[1]);
    for (int32_t algorithm : {0, 1}) {
      EXPECT_EQ(position[algorithm], 512 + c.shift) << c.candidate;
      EXPECT_NEAR(factor[algorithm], c.factor, 1e-4) << c.candidate;
    }

    // The band the scaled shape stands for, and what it leaves of the curve.
    const AdaptionCurve standIn = AdaptionSectionCurve(
        shape.type, shape.hasGain ? -24.0 * c.factor : 0.0,
        ZAutoEqAdaption::GridFrequency(512 + c.shift), shape.q, 44100.0);
    double standInRest = 0.0;
    for (size_t i = 0; i < curve.size(); ++i)
      standInRest += std::pow(static_cast<double>(curve[i]) - standIn[i], 2.0);
    for (int32_t algorithm : {0, 1}) {
      AdaptionCurve rest = curve;
      std::vector<ZAdaptionBand> bands;
      engine.Adapt(rest.data(), 44100.0, bands, 1, c.allTypes, algorithm, 20.0);
      ASSERT_EQ(bands.size(), 1u);
      const ZAdaptionBand& band = bands[0];
      // Far below half the rate the analog-style peak of a Q is the same shape as the peak.
      const int32_t family = band.type == ZFilter::PeakAnalog ? ZFilter::Peak : band.type;
      EXPECT_EQ(family, shape.type) << c.candidate;
      EXPECT_NEAR(band.frequency / ZAutoEqAdaption::GridFrequency(512 + c.shift), 1.0, 0.01)
          << c.candidate;
      const AdaptionCurve fitted =
          AdaptionSectionCurve(band.type, band.gain, band.frequency, band.q, 44100.0);
      double fittedRest = 0.0;
      for (size_t i = 0; i < curve.size(); ++i)
        fittedRest += std::pow(static_cast<double>(curve[i]) - fitted[i], 2.0);
      EXPECT_LE(fittedRest, standInRest * (1.0 + 1e-6) + 1e-6 * AdaptionEnergy(curve))
          << c.candidate;
    }
  }
}

// One band of each kind, deep and shallow, is found again by both searches within 0.5 dB and
// 5 % of its frequency, and the one-pass search explains as much of it as the exhaustive one.
TEST(ZAutoEqAdaption, BothSearchesRecoverOneBandTargets) {
  ZAutoEqAdaption engine;
  const struct {
    int32_t type;
    double gain, frequency, q;
    const char* name;
  } cases[] = {{ZFilter::Peak, 24.0, 1000.0, 1.5, "peak"},
               {ZFilter::Peak, -24.0, 2500.0, 3.0, "cut"},
               {ZFilter::Peak, 6.0, 700.0, 1.5, "shallow peak"},
               {ZFilter::Peak, -9.0, 2500.0, 3.0, "shallow cut"},
               {ZFilter::Peak, 2.0, 300.0, 0.8, "gentle peak"},
               {ZFilter::LowShelf, 8.0, 150.0, 0.7, "low shelf"},
               {ZFilter::LowShelf, 3.0, 250.0, 0.7, "shallow low shelf"},
               {ZFilter::HighShelf, -6.0, 4000.0, 0.9, "high shelf"},
               {ZFilter::HighShelf, -18.0, 3000.0, 0.7, "deep high shelf"}};
  for (const auto& c : cases) {
    const AdaptionCurve target = AdaptionSectionCurve(c.type, c.gain, c.frequency, c.q, 48000.0);
    double residual[2];
    for (int32_t algorithm : {0, 1}) {
      AdaptionCurve curve = target;
      std::vector<ZAdaptionBand> bands;
      engine.Adapt(curve.data(), 48000.0, bands, 1, false, algorithm, 20.0);
      ASSERT_EQ(bands.size(), 1u);
      const ZAdaptionBand& band = bands[0];
      const int32_t family = band.type == ZFilter::PeakAnalog ? ZFilter::Peak : band.type;
      EXPECT_EQ(family, c.type) << c.name << " algorithm " << algorithm;
      EXPECT_NEAR(band.gain, c.gain, 0.5) << c.name << " algorithm " << algorithm;
      EXPECT_NEAR(band.frequency / c.frequency, 1.0, 0.05) << c.name << " algorithm " << algorithm;
      const AdaptionCurve fitted =
          AdaptionSectionCurve(band.type, band.gain, band.frequency, band.q, 48000.0);
      for (size_t i = 0; i < curve.size(); ++i) curve[i] = target[i] - fitted[i];
      residual[algorithm] = AdaptionEnergy(curve) / AdaptionEnergy(target);
    }
    EXPECT_LT(residual[0], 0.05) << c.name;
    // Its products come from a single-precision FFT: near-ties may fall a step the other way.
    EXPECT_LE(residual[1], residual[0] + 1e-3) << c.name;
  }
}

TEST(ZAutoEqAdaption, BandsReduceTheCurveAndRespectTheTypeRestriction) {
  ZAutoEqAdaption engine;
  AdaptionCurve curve = AdaptionSectionCurve(ZFilter::Peak, 8.0, 120.0, 2.0, 44100.0);
  const AdaptionCurve second = AdaptionSectionCurve(ZFilter::HighShelf, -5.0, 6000.0, 0.7, 44100.0);
  for (size_t i = 0; i < curve.size(); ++i) curve[i] += second[i];
  const double before = AdaptionEnergy(curve);
  std::vector<ZAdaptionBand> bands;
  engine.Adapt(curve.data(), 44100.0, bands, 3, false, 1, 20.0);
  ASSERT_EQ(bands.size(), 3u);
  for (const ZAdaptionBand& b : bands) EXPECT_LE(b.type, ZFilter::HighShelf);
  // The curve now holds what the first two bands leave: far less than it started with.
  EXPECT_LT(AdaptionEnergy(curve), 0.1 * before);
}

TEST(ZAutoEqAdaption, ScanWithNoShiftToTryScoresNothing) {
  ZAutoEqAdaption engine;
  engine.PrepareCandidates(48000.0);
  const AdaptionCurve curve(1024, 1.0f);
  int32_t position = -1;
  double factor = 5.0;
  // maxShift 67 for the first candidate: a step of 600 leaves 513 - 600 <= -67.
  EXPECT_EQ(engine.FitByScan(engine.Candidate(0), curve.data(), -1.0, 1.0, position, factor, 600),
            ZAutoEqAdaption::kNoError);
  EXPECT_EQ(factor, 0.0);
}

}  // namespace
