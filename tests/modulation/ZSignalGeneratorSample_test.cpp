#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZValueTexts.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "io/audio/ZSampleBuffer.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/core/ZTempFolder.h"
#include "tests/values/ZStoreContexts.h"

namespace {

constexpr int32_t kSampleN = ZSignalGenerator::kTableSize;

void FillTone(ZSampleBuffer& buffer, int32_t length, double hertz, double peak, double rate) {
  buffer.Allocate(1, length);
  buffer.SetSampleRate(rate);
  for (int32_t i = 0; i < length; ++i)
    buffer.GetChannel(0)[i] = static_cast<float>(peak * std::sin(2 * std::numbers::pi * hertz * i / rate));
}

float Peak(const std::vector<float>& cycle) {
  float peak = 0.0f;
  for (float v : cycle) peak = std::max(peak, std::fabs(v));
  return peak;
}

}  // namespace

TEST(ZSignalGeneratorSample, ACustomSampleBecomesOneCycleAndIsNeverRaised) {
  const struct {
    int32_t length;
    double peak;
    float expected;
  } cases[] = {{44100, 0.5, 0.5f}, {44100, 2.0, 1.0f}, {kSampleN, 0.5, 0.5f}};
  for (const auto& c : cases) {
    ZSignalGenerator g;
    ZSampleBuffer sample;
    FillTone(sample, c.length, 2.0 * 48000.0 / c.length, c.peak, 48000.0);
    g.SetCustomSample(sample);
    EXPECT_TRUE(g.Settings.CustomSample);
    EXPECT_TRUE(g.IsChanged());
    EXPECT_EQ(sample.GetLength(), kSampleN);
    EXPECT_NEAR(Peak(g.Settings.CustomSampleCycle), c.expected, 0.01f) << c.length << " " << c.peak;
  }
  // A sample of exactly one cycle's length is copied as it is.
  ZSignalGenerator g;
  ZSampleBuffer exact;
  FillTone(exact, kSampleN, 48000.0 / kSampleN, 0.7, 48000.0);
  const float probe = exact.GetChannel(0)[1234];
  // Until a sample is set the generator holds no cycle and reads a silent one.
  EXPECT_TRUE(g.Settings.CustomSampleCycle.empty());
  EXPECT_EQ(g.Settings.CustomSamplePoints()[kSampleN - 1], 0.0f);
  g.SetCustomSample(exact);
  ASSERT_EQ(g.Settings.CustomSampleCycle.size(), static_cast<size_t>(kSampleN));
  EXPECT_EQ(g.Settings.CustomSamplePoints(), g.Settings.CustomSampleCycle.data());
  EXPECT_EQ(g.Settings.CustomSampleCycle[1234], probe);
  g.ClearCustomSample();
  EXPECT_FALSE(g.Settings.CustomSample);
  EXPECT_EQ(g.Settings.CustomSampleCycle[1234], probe);

  ZSampleBuffer empty;
  EXPECT_THROW(g.SetCustomSample(empty), ZException);
}

TEST(ZSignalGeneratorSample, AnalysingA440HertzRecordingFindsItsPitchAndPeriod) {
  ZTempFolder folder;
  const ZString path = folder.Path("tone.flac");
  {
    ZSampleBuffer tone;
    FillTone(tone, 48000, 440.0, 0.8, 48000.0);
    tone.SetBitDepth(24);
    ZFileStream stream(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
    tone.SaveFLAC(stream);
  }
  ZSignalGenerator g;
  g.LoadSample(path);
  EXPECT_EQ(g.Settings.SampleFilePath, path);
  g.AnalyseSample();
  ASSERT_TRUE(g.Settings.SampleAvailable) << g.GetAnalysisMessage().ToUtf8();
  const std::string message = g.GetAnalysisMessage().ToUtf8();
  EXPECT_EQ(message.rfind("Sample was analyzed successfully.\nDetected pitch 44", 0), 0u) << message;
  const double pitch = std::stod(message.substr(message.find("pitch ") + 6));
  EXPECT_NEAR(pitch, 440.0, 1.0);
  EXPECT_TRUE(message.find("period 109 samples") != std::string::npos ||
              message.find("period 110 samples") != std::string::npos)
      << message;
  // A sine's period is the fundamental alone, and the generator now renders it.
  EXPECT_NEAR(g.Settings.SampleMagnitudes[0], 1.0f, 1e-3);
  EXPECT_LT(g.Settings.SampleMagnitudes[1], 0.05f);
  EXPECT_EQ(g.Settings.Mode, ZSignalGeneratorSettings::kModeHarmonics);
  EXPECT_EQ(g.GetResampledPeriod().GetLength(), kSampleN);
}

TEST(ZSignalGeneratorSample, AnalysisReportsWhatItCannotDo) {
  ZSignalGenerator g;
  g.AnalyseSample();
  EXPECT_EQ(g.GetAnalysisMessage(), ZString("Sample was not loaded or is too short."));
  EXPECT_FALSE(g.Settings.SampleAvailable);
  g.GetLoadedSample().Allocate(1, 20000);
  g.GetLoadedSample().Clear();
  g.AnalyseSample();
  EXPECT_EQ(g.GetAnalysisMessage(), ZString("Unable to detect the sample pitch."));
  EXPECT_FALSE(g.Settings.SampleAvailable);
}

TEST(ZSignalGeneratorSample, FractionalAveragingCountsTheLastPartialPeriod) {
  ZSignalGenerator g;
  FillTone(g.GetLoadedSample(), 48000, 440.0, 0.8, 48000.0);
  g.Settings.SampleAveraging = 2.5;
  g.AnalyseSample();
  ASSERT_TRUE(g.Settings.SampleAvailable);
  const std::string message = g.GetAnalysisMessage().ToUtf8();
  const size_t at = message.find("period ") + 7;
  const int32_t length = std::stoi(message.substr(at));
  EXPECT_NE(message.find("analyzed " + FormatTimeMs(length * 3 / 48000.0).ToUtf8()), std::string::npos)
      << message;
}

TEST(ZSignalGeneratorSample, EveryDetectionModeAveragesWholePeriods) {
  for (const int32_t mode : {0, 1, 2}) {
    ZSignalGenerator g;
    FillTone(g.GetLoadedSample(), 30000, 220.0, 0.5, 48000.0);
    g.Settings.DetectionMode = mode;
    g.Settings.SampleAveraging = 2.5;
    g.AnalyseSample();
    ASSERT_TRUE(g.Settings.SampleAvailable) << mode;
    const float* period = g.GetResampledPeriod().GetChannel(0);
    // The averaged period starts at a rising crossing and is normalised to peak 1.
    EXPECT_NEAR(period[0], 0.0f, 0.05f) << mode;
    EXPECT_NEAR(period[2048], 1.0f, 0.05f) << mode;
    EXPECT_NEAR(period[6144], -1.0f, 0.05f) << mode;
  }
}

TEST(ZSignalGeneratorSample, PeriodResamplersKeepTheirShape) {
  // A linear ramp stays linear whatever its length, also longer than one cycle.
  for (const int32_t n : {1, 4097, 8192, 20000}) {
    std::vector<float> ramp(n);
    for (int32_t i = 0; i < n; ++i) ramp[i] = static_cast<float>(n == 1 ? 0.25 : double(i) / (n - 1));
    std::vector<float> out(kSampleN, -9.0f);
    StretchPeriodLinear(ramp.data(), n, out.data());
    for (int32_t i = 0; i < kSampleN; i += 111)
      ASSERT_NEAR(out[i], n == 1 ? 0.25 : i / 8191.0, 1e-5) << n << " at " << i;
    EXPECT_EQ(out[kSampleN - 1], ramp[n - 1]);
  }
  // Catmull-Rom through a sampled sine period gives the sine between the samples.
  const int32_t n = 100;
  std::vector<float> period(n);
  for (int32_t i = 0; i < n; ++i) period[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / n));
  std::vector<float> out(kSampleN);
  ResamplePeriodCatmullRom(period.data(), n, out.data(), n / 8192.0);
  for (int32_t i = 0; i < kSampleN; i += 37)
    ASSERT_NEAR(out[i], std::sin(2 * std::numbers::pi * i / kSampleN), 2e-4) << i;
}

TEST(ZSignalGeneratorSample, AnOversizedFileIsRefusedBeforeDecoding) {
  ZTempFolder folder;
  folder.Put("huge.wav", "RIFF");
  std::filesystem::resize_file(folder.Native("huge.wav"), ZSignalGenerator::kMaxSampleFileBytes + 1);
  ZSignalGenerator g;
  g.Settings.SampleFilePath = ZString("before.wav");
  try {
    g.LoadSample(folder.Path("huge.wav"));
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("The sample is too long."));
  }
  EXPECT_EQ(g.GetLoadedSample().GetLength(), 0);
  EXPECT_EQ(g.Settings.SampleFilePath, ZString("before.wav"));
}

TEST(ZSignalGeneratorSample, ADocumentNeverOpensTheSampleItNames) {
  ZTempFolder folder;
  const ZString path = folder.Path("named.flac");
  {
    ZSampleBuffer tone;
    FillTone(tone, 20000, 440.0, 0.8, 48000.0);
    ZFileStream stream(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
    tone.SaveFLAC(stream);
  }
  ZXMLItem document(ZString("Signal"));
  document.SetAttribute(ZXMLKey("Mode"), ZVariant(ZString("Harmonics")));
  document.AddSubItem(ZString("Harmonics"))->SetAttribute(ZXMLKey("SampleFilePath"), ZVariant(path));
  ZSignalGenerator g;
  g.Store(Loading(document));
  EXPECT_EQ(g.Settings.SampleFilePath, path);
  EXPECT_EQ(g.GetLoadedSample().GetLength(), 0);
}

TEST(ZSignalGeneratorSample, LowTonesReportTheirOwnPitchNotAnOctaveUp) {
  for (const double hertz : {55.0, 82.41, 110.0, 220.0, 440.0, 880.0}) {
    ZSignalGenerator g;
    FillTone(g.GetLoadedSample(), 48000, hertz, 0.8, 48000.0);
    g.AnalyseSample();
    ASSERT_TRUE(g.Settings.SampleAvailable) << hertz;
    const std::string message = g.GetAnalysisMessage().ToUtf8();
    const double pitch = std::stod(message.substr(message.find("pitch ") + 6));
    EXPECT_NEAR(pitch / hertz, 1.0, 0.01) << message;
  }
}
