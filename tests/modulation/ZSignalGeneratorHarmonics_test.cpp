#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/ZSharedRandom.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalShapes.h"

namespace {

constexpr int32_t kHarmN = ZSignalGenerator::kTableSize;
constexpr double kHarmTwoPi = 2.0 * std::numbers::pi;

// A generator in mode "Harmonics" whose live spectrum is the given amplitudes and phases.
void SetSpectrum(ZSignalGenerator& g, const std::vector<double>& amplitudes,
                 const std::vector<double>& phases) {
  g.Settings.Mode = ZSignalGeneratorSettings::kModeHarmonics;
  g.Settings.Count = static_cast<int32_t>(amplitudes.size());
  g.LiveHarmonics.Magnitudes.fill(0.0f);
  g.LiveHarmonics.Phases.fill(0.0f);
  for (size_t k = 0; k < amplitudes.size(); ++k) {
    g.LiveHarmonics.Magnitudes[k] = static_cast<float>(std::sqrt(amplitudes[k]));
    g.LiveHarmonics.Phases[k] = static_cast<float>(phases[k]);
  }
  g.Update();
}

std::vector<float> HarmCycle(const ZSignalGenerator& g) {
  const ZSignalTableView view = g.ReadTable();
  return std::vector<float>(view.Points(), view.Points() + kHarmN);
}

// The harmonic parameters of a record, in the order Randomize moves them.
std::vector<double> HarmParameters(const ZSignalGenerator::HarmonicSettings& h) {
  return {h.Harmonicity, h.Slope, h.Fullness, h.FundamentalMinimum, h.PostProcess.Sharpen,
          h.PostProcess.Noise, h.PostProcess.Clean, h.PostProcess.Compress,
          h.PostProcess.Harmonize, h.SampleRatio};
}

// BuildHarmonicSpectrum of the stored settings when the sample spectrum (given) takes all of it,
// so that only the normalisation and the post-processing act.
std::vector<float> PostProcessed(const std::vector<float>& magnitudes,
                                 void (*set)(ZSignalGenerator::HarmonicSettings&)) {
  ZSignalGenerator g;
  g.Settings.SampleAvailable = true;
  std::copy(magnitudes.begin(), magnitudes.end(), g.Settings.SampleMagnitudes.begin());
  g.Settings.Harmonics.SampleRatio = 1.0;
  set(g.Settings.Harmonics);
  g.BuildHarmonicSpectrum(g.Settings.Harmonics);
  return std::vector<float>(g.Settings.Harmonics.Magnitudes.begin(),
                            g.Settings.Harmonics.Magnitudes.end());
}

}  // namespace

TEST(ZSignalGeneratorHarmonics, OneHarmonicIsASineOfPeakOne) {
  ZSignalGenerator g;
  SetSpectrum(g, {1.0}, {0.0});
  const std::vector<float> t = HarmCycle(g);
  for (int32_t j = 0; j < kHarmN; j += 17)
    ASSERT_NEAR(t[j], std::sin(kHarmTwoPi * j / kHarmN), 1e-5) << j;
}

TEST(ZSignalGeneratorHarmonics, WithoutNormalizeAQuietSpectrumIsRaisedBy4096) {
  ZSignalGenerator g;
  g.Settings.Normalize = false;
  SetSpectrum(g, {1e-5}, {0.0});
  const std::vector<float> t = HarmCycle(g);
  EXPECT_NEAR(*std::max_element(t.begin(), t.end()), 1e-5 * 4096.0, 1e-6);
}

TEST(ZSignalGeneratorHarmonics, AnalysisReturnsTheSynthesisedAmplitudesAndPhases) {
  const std::vector<double> amplitudes = {1.0, 0.5, 0.25, 0.0, 0.7, 0.1, 0.0, 0.33};
  const std::vector<double> phases = {0.0, 0.25, 0.6, 0.0, 0.1, 0.9, 0.0, 0.45};
  ZSignalGenerator g;
  SetSpectrum(g, amplitudes, phases);
  std::vector<float> magnitudes(256), analysedPhases(256);
  const std::vector<float> t = HarmCycle(g);
  g.AnalyzeTable(t.data(), magnitudes.data(), analysedPhases.data());
  for (size_t k = 0; k < amplitudes.size(); ++k) {
    EXPECT_NEAR(magnitudes[k] * magnitudes[k], amplitudes[k], 0.01) << "harmonic " << k + 1;
    if (amplitudes[k] > 0.0) {
      EXPECT_NEAR(analysedPhases[k], phases[k], 0.01) << "harmonic " << k + 1;
    }
  }
  for (size_t k = amplitudes.size(); k < 256; ++k) EXPECT_EQ(analysedPhases[k], 0.0f) << k;
  EXPECT_EQ(g.Settings.Mode, ZSignalGeneratorSettings::kModeHarmonics);
  EXPECT_EQ(g.Settings.Count, 256);
}

TEST(ZSignalGeneratorHarmonics, ConvertingTheSineGivesTheFundamentalAlone) {
  ZSignalGenerator g;
  g.ConvertToHarmonics();
  const ZSignalGenerator::HarmonicSettings& h = g.Settings.Harmonics;
  EXPECT_NEAR(h.Magnitudes[0], 1.0f, 1e-6);
  EXPECT_NEAR(h.Phases[0], 0.0f, 1e-4);
  for (int32_t k = 1; k < 256; ++k) {
    if (h.Magnitudes[k] <= 0.001f) {
      ASSERT_EQ(h.Phases[k], 0.0f) << k;
    }
  }
  // And the harmonics mode renders the sine back.
  const std::vector<float> t = HarmCycle(g);
  EXPECT_NEAR(t[2048], 1.0f, 1e-4);
  EXPECT_NEAR(t[1000], ZSignalShapes::Get().GetTable(5)[1000], 1e-4);
}

TEST(ZSignalGeneratorHarmonics, RandomizeIsDeterministicForOneSeed) {
  ZSignalGenerator a, b;
  ZSharedRandom::Seed(0x1234567ull);
  a.Randomize(1.0);
  ZSharedRandom::Seed(0x1234567ull);
  b.Randomize(1.0);
  EXPECT_EQ(HarmParameters(a.Settings.Harmonics), HarmParameters(b.Settings.Harmonics));
  EXPECT_EQ(a.Settings.Seed, b.Settings.Seed);
  const std::vector<double> values = HarmParameters(a.Settings.Harmonics);
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_GE(values[i], i == 0 || i == 1 || i == 4 ? -1.0 : 0.0) << i;
    EXPECT_LE(values[i], 1.0) << i;
  }
  EXPECT_NE(HarmParameters(a.Settings.Harmonics), HarmParameters(ZSignalGenerator::HarmonicSettings()));
}

TEST(ZSignalGeneratorHarmonics, RandomizeByZeroMovesNothingButDrawsTenTimes) {
  ZSignalGenerator g;
  const std::vector<double> before = HarmParameters(g.Settings.Harmonics);
  const uint64_t seed = g.Settings.Seed;
  ZSharedRandom::Seed(99);
  uint64_t expected = 99;
  for (int i = 0; i < 10; ++i) expected = ZSharedRandom::Next(expected);
  g.Randomize(0.0);
  EXPECT_EQ(HarmParameters(g.Settings.Harmonics), before);
  EXPECT_EQ(g.Settings.Seed, seed);
  EXPECT_EQ(ZSharedRandom::GetState(), expected);
}

TEST(ZSignalGeneratorHarmonics, SampleRatioChoosesBetweenSampleAndGeneratedSpectrum) {
  ZSignalGenerator g;
  g.Settings.Seed = 12345;
  g.Settings.SampleAvailable = true;
  g.Settings.SampleMagnitudes.fill(0.0f);
  g.Settings.SampleMagnitudes[2] = 0.5f;
  g.Settings.SamplePhases.fill(0.3f);
  ZSignalGenerator::HarmonicSettings h;
  h.SampleRatio = 1.0;
  g.BuildHarmonicSpectrum(h);
  EXPECT_EQ(h.Magnitudes[2], 1.0f);  // normalised
  EXPECT_EQ(h.Magnitudes[0], 0.0f);
  EXPECT_EQ(h.Phases[7], 0.3f);

  ZSignalGenerator::HarmonicSettings fromSample, generated;
  fromSample.SampleRatio = 0.0;
  g.BuildHarmonicSpectrum(fromSample);
  g.Settings.SampleAvailable = false;
  g.BuildHarmonicSpectrum(generated);
  EXPECT_EQ(fromSample.Magnitudes, generated.Magnitudes);
  EXPECT_EQ(fromSample.Phases, generated.Phases);
  EXPECT_EQ(*std::max_element(generated.Magnitudes.begin(), generated.Magnitudes.end()), 1.0f);
}

TEST(ZSignalGeneratorHarmonics, FullnessWidensTheAmplitudeDraws) {
  ZSignalGenerator g;
  g.Settings.Seed = 777;
  ZSignalGenerator::HarmonicSettings sparse, full;
  sparse.Fullness = 0.0;
  full.Fullness = 1.0;
  g.BuildHarmonicSpectrum(sparse);
  g.BuildHarmonicSpectrum(full);
  const auto zeros = [](const ZSignalGenerator::HarmonicSettings& h) {
    return std::count(h.Magnitudes.begin() + 1, h.Magnitudes.end(), 0.0f);
  };
  EXPECT_GT(zeros(sparse), 200);
  EXPECT_LT(zeros(full), zeros(sparse));
  for (float m : full.Magnitudes) ASSERT_TRUE(m >= 0.0f && m <= 1.0f);
}

TEST(ZSignalGeneratorHarmonics, PostProcessingHarmonizesAndCleans) {
  std::vector<float> fundamental(256, 0.0f);
  fundamental[0] = 1.0f;
  const std::vector<float> harmonized =
      PostProcessed(fundamental, [](ZSignalGenerator::HarmonicSettings& h) { h.PostProcess.Harmonize = 0.5; });
  // Half to harmonic 2, a quarter to 4, ... an eighth of a half to 256.
  float expected = 1.0f;
  for (int32_t harmonic = 2; harmonic <= 256; harmonic *= 2) {
    expected *= 0.5f;
    EXPECT_FLOAT_EQ(harmonized[harmonic - 1], expected) << harmonic;
  }
  EXPECT_EQ(harmonized[2], 0.0f);

  std::vector<float> levels(256, 0.0f);
  levels[0] = 1.0f;
  levels[1] = 0.08f;
  levels[2] = 0.095f;
  levels[3] = 0.5f;
  const std::vector<float> cleaned =
      PostProcessed(levels, [](ZSignalGenerator::HarmonicSettings& h) { h.PostProcess.Clean = 0.1; });
  EXPECT_EQ(cleaned[1], 0.0f);
  EXPECT_NEAR(cleaned[2], 0.05f, 1e-5);
  EXPECT_EQ(cleaned[3], 0.5f);
}

TEST(ZSignalGeneratorHarmonics, RandomizingAPresetOnlyActsInHarmonicsMode) {
  ZSignalGenerator g;
  const std::vector<double> before = HarmParameters(g.Settings.Harmonics);
  g.RandomizePreset();
  EXPECT_EQ(HarmParameters(g.Settings.Harmonics), before);
  g.Settings.Mode = ZSignalGeneratorSettings::kModeHarmonics;
  g.RandomizePreset();
  EXPECT_NE(HarmParameters(g.LiveHarmonics), before);
  EXPECT_EQ(HarmParameters(g.LiveHarmonics), HarmParameters(g.Settings.Harmonics));
}
