#include "modules/equalizer/ZAutoEqAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "modules/equalizer/ZAutoEqAdaption.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "values/ZValue.h"
#include "tests/core/ZAllocationCounter.h"

namespace {

// The base with the two curve operations left empty: what is tested here is the base's own.
class BaseOnlyAnalysis final : public ZAutoEqAnalysis {
 public:
  void ApplyAdaption(float*) override {}
  void ApplyResonances(float*, int32_t) override {}
};

using ShapeTestCurve = ZAutoEqAnalysis::Curve;

ShapeTestCurve ShapeTestRamp() {
  ShapeTestCurve c;
  for (int32_t i = 0; i < 1024; ++i) c[static_cast<size_t>(i)] = static_cast<float>(i % 37) - 18.0f;
  return c;
}

// The first grid point at or above f.
int32_t GridPointAbove(double f) {
  int32_t i = 0;
  while (ZAutoEqAdaption::GridFrequency(i) < f - 1e-10) ++i;
  return i;
}

TEST(ZAutoEqAnalysis, ShapingFillsOrHoldsOutsideTheAdaptionRange) {
  BaseOnlyAnalysis analysis;
  const ShapeTestCurve ramp = ShapeTestRamp();
  {
    // The default range: only the top point is written, with its own value or the fill.
    ShapeTestCurve held = ramp;
    analysis.ShapeCurve(held.data(), ZAutoEqAnalysis::kHoldEdges);
    EXPECT_EQ(held, ramp);
    ShapeTestCurve filled = ramp;
    analysis.ShapeCurve(filled.data(), 0.0);
    EXPECT_EQ(filled[1023], 0.0f);
    EXPECT_EQ(std::vector<float>(filled.begin(), filled.end() - 1),
              std::vector<float>(ramp.begin(), ramp.end() - 1));
  }
  analysis.AdaptionFrequencyMin.Set(1000.0);
  const int32_t lo = GridPointAbove(1000.0);
  ShapeTestCurve held = ramp;
  analysis.ShapeCurve(held.data(), ZAutoEqAnalysis::kHoldEdges);
  ShapeTestCurve filled = ramp;
  analysis.ShapeCurve(filled.data(), -7.0);
  for (int32_t i = 0; i < lo; ++i) {
    EXPECT_EQ(held[static_cast<size_t>(i)], ramp[static_cast<size_t>(lo)]) << i;
    EXPECT_EQ(filled[static_cast<size_t>(i)], -7.0f) << i;
  }
  EXPECT_EQ(held[static_cast<size_t>(lo)], ramp[static_cast<size_t>(lo)]);

  // A range without spread (minimum above maximum) fills and returns.
  analysis.AdaptionFrequencyMax.Set(500.0);
  ShapeTestCurve empty = ramp;
  EXPECT_NO_FATAL_FAILURE(analysis.ShapeCurve(empty.data(), 0.0));
  EXPECT_EQ(empty[0], 0.0f);
  EXPECT_EQ(empty[1023], 0.0f);
}

TEST(ZAutoEqAnalysis, ShapingAppliesNeverAmplifyAndTheEnvelopeSymmetrically) {
  BaseOnlyAnalysis analysis;
  ShapeTestCurve curve{};
  curve[100] = 3.0f;
  curve[200] = -9.0f;
  analysis.NeverAmplify = true;
  analysis.ShapeCurve(curve.data(), ZAutoEqAnalysis::kHoldEdges);
  EXPECT_FLOAT_EQ(curve[100], 0.0f);
  EXPECT_FLOAT_EQ(curve[200], -12.0f);
  EXPECT_FLOAT_EQ(curve[500], -3.0f);

  // An envelope from 0 to 0.5 halves every correction relative to the largest, cuts and boosts
  // alike; a constant curve is left alone.
  analysis.NeverAmplify = false;
  analysis.AutoEqEnvelope.SetLine(0.0, 0.5);
  ShapeTestCurve mixed{};
  mixed[300] = 8.0f;
  mixed[400] = -4.0f;
  analysis.ShapeCurve(mixed.data(), ZAutoEqAnalysis::kHoldEdges);
  EXPECT_NEAR(mixed[300], 4.0f, 1e-4);
  EXPECT_NEAR(mixed[400], -2.0f, 1e-4);
  ShapeTestCurve flat;
  flat.fill(2.5f);
  analysis.ShapeCurve(flat.data(), ZAutoEqAnalysis::kHoldEdges);
  EXPECT_FLOAT_EQ(flat[600], 2.5f);
}

TEST(ZAutoEqAnalysis, StoredStateRoundTripsAndLoadsShortCurves) {
  BaseOnlyAnalysis stored;
  for (int32_t i = 0; i < 1024; ++i) {
    stored.Source[static_cast<size_t>(i)] = std::sin(i * 0.01f) * 10.0f;
    stored.Target[static_cast<size_t>(i)] = -0.01f * i;
  }
  stored.SourceDefined = stored.TargetDefined = true;
  stored.NeverAmplify = true;
  stored.AdaptionFrequencyMin.Set(60.0);
  stored.AdaptionFrequencyMax.Set(12000.0);
  stored.SpaceInMixLimit.Set(-25.0);
  stored.AutoEqEnvelope.SetLine(0.2, 0.9);
  ZXMLItem item(ZString("AutoEqualizer"));
  stored.Store(ZStoreContext{ZStoreContext::kStoring, &item});

  BaseOnlyAnalysis loaded;
  loaded.Store(ZStoreContext{0, &item});
  EXPECT_TRUE(loaded.SourceDefined);
  EXPECT_TRUE(loaded.TargetDefined);
  EXPECT_EQ(loaded.Source, stored.Source);
  EXPECT_EQ(loaded.Target, stored.Target);
  EXPECT_TRUE(loaded.NeverAmplify);
  EXPECT_DOUBLE_EQ(loaded.AdaptionFrequencyMin.Get(), 60.0);
  EXPECT_DOUBLE_EQ(loaded.AdaptionFrequencyMax.Get(), 12000.0);
  EXPECT_DOUBLE_EQ(loaded.SpaceInMixLimit.Get(), -25.0);
  EXPECT_NEAR(loaded.AutoEqEnvelope.ValueAt(0.0), 0.2, 1e-9);
  ZXMLItem again(ZString("AutoEqualizer"));
  loaded.Store(ZStoreContext{ZStoreContext::kStoring, &again});
  EXPECT_EQ(again.Compare(item), 0);

  // 512 floats re-interpolate to 1024 points, keeping both ends; 2 bytes leave the curve.
  std::vector<float> half(512);
  for (size_t i = 0; i < half.size(); ++i) half[i] = static_cast<float>(i);
  item.FindSubItem(ZString("SourceAnalysis"))->SetValueBytes(half.data(), 2048, true);
  item.FindSubItem(ZString("TargetAnalysis"))->SetValueBytes(half.data(), 2, true);
  BaseOnlyAnalysis resized;
  resized.Target.fill(5.0f);
  resized.Store(ZStoreContext{0, &item});
  EXPECT_FLOAT_EQ(resized.Source[0], 0.0f);
  EXPECT_FLOAT_EQ(resized.Source[1023], 511.0f);
  EXPECT_NEAR(resized.Source[512], 511.0f * 512.0f / 1023.0f, 1e-3);
  EXPECT_FLOAT_EQ(resized.Target[700], 5.0f);
}

TEST(ZAutoEqAnalysis, StoredCurvesTheAnalysisCannotUseAreRefused) {
  if (!ZPeakAllocation::Available()) GTEST_SKIP() << "measuring needs a sanitizer runtime";
  std::vector<float> legal(1024, 3.0f);
  std::vector<float> longer(1025, 3.0f);
  std::vector<float> notANumber(1024, 3.0f);
  notANumber[100] = NAN;
  const std::vector<uint8_t> bomb(int64_t{8} << 20, 0);
  const auto peakOf = [](const void* bytes, int64_t size, ZString& message) {
    ZXMLItem item(ZString("SourceAnalysis"));
    item.SetValueBytes(bytes, size, true);
    ZAutoEqAnalysis::Curve curve;
    curve.fill(1.0f);
    const ZPeakAllocation peak;
    message = ZString();
    try {
      StoreSpectrumCurve(curve.data(), ZStoreContext{0, &item});
    } catch (const ZException& e) {
      message = e.GetMessage();
    }
    const int64_t most = peak.Peak();
    if (!message.IsEmpty()) {
      EXPECT_EQ(curve[0], 1.0f);
    }
    return most;
  };
  ZString message;
  const int64_t legalPeak = peakOf(legal.data(), 4096, message);
  EXPECT_TRUE(message.IsEmpty());
  peakOf(longer.data(), 4100, message);
  EXPECT_EQ(message, ZString("The stored value is larger than 4096 bytes."));
  peakOf(notANumber.data(), 4096, message);
  EXPECT_EQ(message, ZString("The stored curve \"SourceAnalysis\" holds values that are not numbers."));
  const int64_t bombPeak = peakOf(bomb.data(), static_cast<int64_t>(bomb.size()), message);
  EXPECT_EQ(message, ZString("The stored value is larger than 4096 bytes."));
  EXPECT_LT(bombPeak, 2 * legalPeak);
}

// A capture of a sine reads back as a peak at its frequency, near 0 dB for full scale; the
// channel modes pick or mix the channels.
TEST(ZAutoEqAnalysis, CaptureReadsTheSpectrumOfTheFedChannel) {
  BaseOnlyAnalysis analysis;
  // What the owner's set-up registers.
  analysis.Analyzer.AddAccumulator(&analysis.Accumulator, 1);
  analysis.SetSampleRate(48000.0, true);
  std::vector<float> sine(48000), silence(48000, 0.0f);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
  const int32_t at1k = GridPointAbove(1000.0);
  const auto capture = [&](int32_t mode, int32_t channels) {
    analysis.Analyzer.Mode = mode;
    analysis.StartCapture(false, false);
    EXPECT_FALSE(analysis.SourceDefined);
    for (size_t start = 0; start < sine.size(); start += 480) {
      const float* blocks[2] = {sine.data() + start, silence.data() + start};
      analysis.Analyzer.CaptureBlock(blocks, 480, channels, analysis.Accumulator, true);
    }
    analysis.StopCapture();
    EXPECT_TRUE(analysis.SourceDefined);
    // The loudest point near 1 kHz.
    return *std::max_element(analysis.Source.begin() + at1k - 5, analysis.Source.begin() + at1k + 5);
  };
  // Grid points fall between the bins of the Hann-windowed frames: a few dB of scalloping.
  const float left = capture(ZSpectrumAnalyzer::kLeft, 2);
  EXPECT_NEAR(left, 0.0f, 3.0f);
  EXPECT_LT(analysis.Source[static_cast<size_t>(GridPointAbove(4000.0))], left - 60.0f);
  // A mono block has no second channel: "Right" reads the only one.
  EXPECT_NEAR(capture(ZSpectrumAnalyzer::kRight, 1), left, 0.01f);
  EXPECT_LT(capture(ZSpectrumAnalyzer::kRight, 2), -100.0f);
  EXPECT_NEAR(capture(ZSpectrumAnalyzer::kMix, 2), left - 6.0206f, 0.01f);
  // Without a frame nothing is defined.
  analysis.StartCapture(true, false);
  analysis.StopCapture();
  EXPECT_FALSE(analysis.TargetDefined);
}

}  // namespace
