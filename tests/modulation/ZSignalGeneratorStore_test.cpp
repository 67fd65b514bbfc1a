#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZVariant.h"
#include "io/audio/ZSampleBuffer.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/values/ZStoreContexts.h"

namespace {

constexpr int32_t kStoreN = ZSignalGenerator::kTableSize;

std::vector<uint8_t> ZBXBytes(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveZBX(stream, false);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

void SetKey(ZXMLItem* item, const char* key, const ZVariant& value) {
  item->SetAttribute(ZXMLKey(key), value);
}

void Load(ZSignalGenerator& g, ZXMLItem& document) { g.Store(Loading(document)); }

// A generator in mode "Normal" with every group away from its reset values.
void ChangeNormalSettings(ZSignalGenerator& g) {
  ZSignalGeneratorSettings& s = g.Settings;
  s.Normalize = false;
  s.Invert = true;
  s.Interpolate10 = false;
  s.Assignable = false;
  s.Shape.Shape = 7.3;
  s.Shape.Smoothness = 0.4;
  s.Shape.EnvelopeDepth = 0.2;
  s.CustomShape.AddPoint(0.5, 0.3, 1, 0.0);
  s.CustomShape.SortPoints();
  s.StepItemCount = 12;
  s.Shape.StepDepth = 0.5;
  s.StepBaseLowest = false;
  s.StepQuantization = 4;
  s.Shape.Steps[3] = 0.25;
  s.Types[5] = 7;
  s.Shape.Phase = 0.1;
  s.Shape.Skew = 0.2;
  s.Shape.FullSkew = -0.3;
  s.Shape.Halve = 0.4;
  s.Shape.PostEnable = true;
  s.Shape.PostWrap = true;
  s.Shape.PostScale = 0.5;
  s.Shape.PostAdd = 0.1;
  s.TransformEnable = true;
  s.Transform.SetLine(0.2, 0.9);
  s.Shape.Harmonic[1] = 0.3;
  s.Shape.HarmonicPhase[1] = 0.2;
  s.Fundamental = 0.8;
  s.CustomSample = true;
  s.Shape.Depth = 0.6;
  s.CustomSampleCycle.resize(kStoreN);
  for (int32_t j = 0; j < kStoreN; ++j)
    s.CustomSampleCycle[j] = static_cast<float>(0.9 * std::sin(2 * std::numbers::pi * 3 * j / kStoreN));
}

}  // namespace

TEST(ZSignalGeneratorStore, AResetGeneratorWritesOnlyTheStepPresetMark) {
  ZSignalGenerator g;
  ZXMLItem document(ZString("Signal"));
  g.Store(Storing(document));
  EXPECT_EQ(document.Attributes().Count(), 1);
  ASSERT_TRUE(Has(document, "STEPPRESET"));
  EXPECT_EQ(document.GetAttribute().GetInt(), 0);
  EXPECT_EQ(document.SubItemCount(), 0);
}

TEST(ZSignalGeneratorStore, NormalSettingsRoundTripExactly) {
  ZSignalGenerator original;
  ChangeNormalSettings(original);
  ZXMLItem first(ZString("Signal"));
  original.Store(Storing(first));
  EXPECT_FALSE(Has(first, "STEPPRESET"));

  ZSignalGenerator copy;
  Load(copy, first);
  ZXMLItem second(ZString("Signal"));
  copy.Store(Storing(second));
  EXPECT_EQ(ZBXBytes(first), ZBXBytes(second));
  EXPECT_EQ(copy.LiveShape.Shape, 7.3);
  EXPECT_EQ(copy.LiveShape.Depth, 0.6);
  EXPECT_EQ(copy.Settings.Types[5], 7);
  EXPECT_EQ(copy.Settings.CustomShape.GetPointCount(), 5);
  EXPECT_FALSE(copy.Settings.Interpolate10);
  // The custom sample comes back up to the 24-bit quantisation of its FLAC stream.
  ASSERT_TRUE(copy.Settings.CustomSample);
  for (int32_t j = 0; j < kStoreN; ++j)
    ASSERT_NEAR(copy.Settings.CustomSampleCycle[j], original.Settings.CustomSampleCycle[j], 5e-7) << j;
}

TEST(ZSignalGeneratorStore, ACustomSampleNeitherShrinksNorChangesOverManyLoadAndSaveCycles) {
  ZSignalGenerator original;
  ChangeNormalSettings(original);
  // Full scale and single steps of the 24-bit code, both signs, beside the smooth cycle.
  std::vector<float>& cycle = original.Settings.CustomSampleCycle;
  cycle[0] = 1.0f;
  cycle[1] = -1.0f;
  cycle[2] = 1.0f / 8388605.0f;
  cycle[3] = -3.0f / 8388605.0f;
  cycle[4] = 0.0f;
  auto saved = std::make_unique<ZXMLItem>(ZString("Signal"));
  original.Store(Storing(*saved));
  const std::vector<uint8_t> firstBytes = ZBXBytes(*saved);
  std::vector<float> firstCycle;
  for (int32_t round = 0; round < 20; ++round) {
    ZSignalGenerator copy;
    Load(copy, *saved);
    if (round == 0) firstCycle = copy.Settings.CustomSampleCycle;
    EXPECT_EQ(copy.Settings.CustomSampleCycle, firstCycle) << round;
    saved = std::make_unique<ZXMLItem>(ZString("Signal"));
    copy.Store(Storing(*saved));
    ASSERT_EQ(ZBXBytes(*saved), firstBytes) << round;
  }
  EXPECT_EQ(firstCycle[0], 1.0f);
  EXPECT_EQ(firstCycle[1], -1.0f);
  EXPECT_EQ(firstCycle[4], 0.0f);
}

TEST(ZSignalGeneratorStore, HarmonicSettingsRoundTripWithTheirCount) {
  ZSignalGenerator original;
  ZSignalGeneratorSettings& s = original.Settings;
  s.Mode = ZSignalGeneratorSettings::kModeHarmonics;
  s.Count = 16;
  for (int32_t k = 0; k < 256; ++k) {
    s.Harmonics.Magnitudes[k] = 0.5f + k * 0.001f;
    s.Harmonics.Phases[k] = 0.25f;
  }
  s.Harmonics.Slope = 0.3;
  s.Harmonics.PostProcess.Harmonize = 0.2;
  s.Seed = 0xFEDCBA98ull;
  s.SampleAvailable = true;
  s.SampleMagnitudes[3] = 0.75f;
  s.DetectionMode = ZSignalGeneratorSettings::kDetectQuick;
  s.SampleFilePath = ZString("take.wav");
  ZXMLItem first(ZString("Signal"));
  original.Store(Storing(first));
  // Harmonics mode writes nothing of the normal groups.
  EXPECT_FALSE(Has(first, "STEPPRESET"));
  EXPECT_EQ(first.SubItemCount(), 1);

  ZSignalGenerator copy;
  Load(copy, first);
  ZXMLItem second(ZString("Signal"));
  copy.Store(Storing(second));
  EXPECT_EQ(ZBXBytes(first), ZBXBytes(second));
  const ZSignalGenerator::HarmonicSettings& h = copy.LiveHarmonics;
  EXPECT_EQ(copy.Settings.Count, 16);
  EXPECT_EQ(h.Magnitudes[15], s.Harmonics.Magnitudes[15]);
  EXPECT_EQ(h.Magnitudes[16], 0.0f);  // beyond Count: the reset value
  EXPECT_EQ(h.Phases[16], 0.0f);
  EXPECT_EQ(copy.Settings.SampleMagnitudes[3], 0.75f);
  EXPECT_EQ(copy.Settings.Seed, 0xFEDCBA98ull);
  EXPECT_EQ(copy.Settings.DetectionMode, ZSignalGeneratorSettings::kDetectQuick);
  EXPECT_EQ(copy.Settings.SampleFilePath, ZString("take.wav"));
  EXPECT_EQ(h.Slope, 0.3);
}

TEST(ZSignalGeneratorStore, AnEmptyElementLoadsTheResetValuesWithPlainSteps) {
  ZSignalGenerator g;
  ChangeNormalSettings(g);
  g.Settings.SampleFilePath = ZString("kept.wav");
  ZSignalGenerator::SetShowHighlightPosition(false);
  ZXMLItem empty(ZString("Signal"));
  Load(g, empty);
  EXPECT_TRUE(ZSignalGenerator::GetShowHighlightPosition());
  EXPECT_EQ(g.Settings.SampleFilePath, ZString("kept.wav"));
  EXPECT_TRUE(g.Settings.Normalize);
  EXPECT_FALSE(g.Settings.CustomSample);
  EXPECT_EQ(g.LiveShape.Shape, 5.0);
  EXPECT_TRUE(g.Settings.IsDefaultShapeEnvelope());
  // No "STEPPRESET" and no "Item" keys: the stored steps read as 1.0, the rest keep the pattern.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(g.Settings.Shape.Steps[i], 1.0) << i;
  EXPECT_EQ(g.Settings.Shape.Steps[9], -1.0);
  EXPECT_EQ(empty.SubItemCount(), 0);  // loading never adds to the document
}

TEST(ZSignalGeneratorStore, StepsAreWrittenEntryByEntryUnlessAllAreThePattern) {
  // Only the pattern over all 32 steps earns "STEPPRESET"; a level of 1 is never written.
  ZSignalGenerator g;
  g.Settings.Shape.Steps[20] = 0.5;  // beyond StepItemCount: not stored, but not the pattern
  g.Settings.Shape.Steps[1] = 1.0;
  ZXMLItem document(ZString("Signal"));
  g.Store(Storing(document));
  EXPECT_FALSE(Has(document, "STEPPRESET"));
  ZXMLItem* step = document.FindSubItem(ZString("Step"));
  ASSERT_NE(step, nullptr);
  EXPECT_FALSE(Has(*step, "Item0"));
  EXPECT_FALSE(Has(*step, "Item1"));
  EXPECT_TRUE(Has(*step, "Item3"));
  EXPECT_FALSE(Has(*step, "Item20"));
  // A step loads exactly, not through its twelve-digit text.
  g.Settings.Shape.Steps[3] = 1.0 / 3.0;
  ZXMLItem exact(ZString("Signal"));
  g.Store(Storing(exact));
  ZSignalGenerator copy;
  copy.Store(Loading(exact));
  EXPECT_EQ(copy.Settings.Shape.Steps[3], 1.0 / 3.0);
  // A lone Item0 of -1 loads the other stored steps as 1.
  ZXMLItem lone(ZString("Signal"));
  SetKey(lone.AddSubItem(ZString("Step")), "Item0", ZVariant(-1.0));
  g.Store(Loading(lone));
  EXPECT_EQ(g.Settings.Shape.Steps[0], -1.0);
  EXPECT_EQ(g.Settings.Shape.Steps[1], 1.0);
}

TEST(ZSignalGeneratorStore, LoadingClampsWhatItReads) {
  const struct {
    double stored;
    double loaded;
  } smoothness[] = {{1.7, 1.0}, {-0.2, 0.0}, {0.3, 0.3}};
  for (const auto& c : smoothness) {
    ZSignalGenerator g;
    ZXMLItem document(ZString("Signal"));
    SetKey(&document, "Smoothness", ZVariant(c.stored));
    Load(g, document);
    EXPECT_EQ(g.LiveShape.Smoothness, c.loaded) << c.stored;
  }

  // Counts and indices beyond their arrays are limited to them.
  ZSignalGenerator g;
  ZXMLItem document(ZString("Signal"));
  ZXMLItem* step = document.AddSubItem(ZString("Step"));
  SetKey(step, "StepItemCount", ZVariant(int32_t{1000}));
  SetKey(step, "Types2", ZVariant(int32_t{99}));
  SetKey(step, "Types3", ZVariant(int32_t{-4}));
  // Numbers beyond an integer entry's range take its nearest value before they are limited.
  SetKey(step, "Types4", ZVariant(ZString("1e40")));
  SetKey(step, "Types5", ZVariant(ZString("-1e40")));
  Load(g, document);
  EXPECT_EQ(g.Settings.StepItemCount, 32);
  EXPECT_EQ(g.Settings.Types[2], 36);
  EXPECT_EQ(g.Settings.Types[3], 0);
  EXPECT_EQ(g.Settings.Types[4], 36);
  EXPECT_EQ(g.Settings.Types[5], 0);

  for (const int32_t count : {100000, -5}) {
    ZSignalGenerator h;
    ZXMLItem doc(ZString("Signal"));
    SetKey(&doc, "Mode", ZVariant(ZString("harmonics")));
    ZXMLItem* harmonics = doc.AddSubItem(ZString("Harmonics"));
    SetKey(harmonics, "Count", ZVariant(count));
    const std::vector<float> huge(300, 0.5f);
    harmonics->AddSubItem(ZString("Magnitudes"))->SetValueBytes(huge.data(), 1200, true);
    Load(h, doc);
    EXPECT_EQ(h.Settings.Count, count > 0 ? 256 : 1) << count;
    EXPECT_EQ(h.Settings.Harmonics.Magnitudes[0], 0.5f);
  }
}

TEST(ZSignalGeneratorStore, HarmonicsModeWithoutItsElementReadsTheOlderEmptyForm) {
  ZSignalGenerator g;
  ZXMLItem document(ZString("Signal"));
  SetKey(&document, "Mode", ZVariant(ZString("Harmonics")));
  Load(g, document);
  EXPECT_EQ(g.Settings.Mode, ZSignalGeneratorSettings::kModeHarmonics);
  EXPECT_EQ(g.Settings.Count, 32);
  EXPECT_EQ(g.Settings.Harmonics.Magnitudes[0], 0.0f);
  // The older numbered form.
  ZXMLItem older(ZString("Signal"));
  SetKey(&older, "Mode", ZVariant(ZString("Harmonics")));
  ZXMLItem* harmonics = older.AddSubItem(ZString("Harmonics"));
  SetKey(harmonics, "X1", ZVariant(0.5));
  SetKey(harmonics, "Y1", ZVariant(0.125));
  Load(g, older);
  EXPECT_EQ(g.Settings.Harmonics.Magnitudes[1], 0.5f);
  EXPECT_EQ(g.Settings.Harmonics.Phases[1], 0.125f);
  // An unknown mode name loads as "Normal".
  SetKey(&older, "Mode", ZVariant(ZString("Sideways")));
  Load(g, older);
  EXPECT_EQ(g.Settings.Mode, ZSignalGeneratorSettings::kModeNormal);
}

TEST(ZSignalGeneratorStore, TransformIsReadOnlyWhileEnabled) {
  ZSignalGenerator g;
  ZXMLItem document(ZString("Signal"));
  ZXMLItem* ops = document.AddSubItem(ZString("Operations"));
  ZXMLItem* transform = ops->AddSubItem(ZString("Transform"));
  ZSignalGenerator source;
  source.Settings.Transform.SetLine(0.4, 0.4);
  source.Settings.Transform.Store(Storing(*transform), true);
  Load(g, document);
  EXPECT_EQ(g.Settings.Transform.GetPoint(0).y, 0.0);
  SetKey(ops, "TransformEnable", ZVariant(int8_t{1}));
  Load(g, document);
  EXPECT_EQ(g.Settings.Transform.GetPoint(0).y, 0.4);
}

TEST(ZSignalGeneratorStore, AFailedLoadLeavesEverySettingAsItWas) {
  ZSignalGenerator g;
  g.Settings.Shape.Shape = 13.0;
  g.CopyBackSettings();
  g.Update();
  const float before = g.Lookup(0.1);

  ZXMLItem missingValue(ZString("Signal"));
  SetKey(&missingValue, "value", ZVariant(2.0));
  missingValue.AddSubItem(ZString("Step"))->AddSubItem(ZString("Item0"));
  ZXMLItem shortSample(ZString("Signal"));
  SetKey(&shortSample, "value", ZVariant(2.0));
  const std::vector<float> few(25, 0.5f);
  shortSample.AddSubItem(ZString("CustomSample"))->SetValueBytes(few.data(), 100, false);
  ZXMLItem badFlac(ZString("Signal"));
  ZXMLItem* sample = badFlac.AddSubItem(ZString("CustomSample"));
  SetKey(sample, "flac", ZVariant(int8_t{1}));
  sample->SetValueBytes(few.data(), 100, false);

  for (ZXMLItem* document : {&missingValue, &shortSample, &badFlac}) {
    EXPECT_THROW(Load(g, *document), ZException);
    EXPECT_EQ(g.Settings.Shape.Shape, 13.0);
    EXPECT_EQ(g.LiveShape.Shape, 13.0);
    EXPECT_EQ(g.Lookup(0.1), before);
  }
}

namespace {

TEST(ZSignalGeneratorStore, ACustomSampleBombIsRefusedBeforeItIsInflated) {
  if (!ZPeakAllocation::Available()) GTEST_SKIP() << "measuring needs a sanitizer runtime";
  // The largest genuine cycle: noise, which FLAC cannot shrink.
  ZSampleBuffer cycle;
  cycle.Prepare(1, 48000.0, 8192, false);
  uint32_t state = 3;
  for (int32_t i = 0; i < 8192; ++i) {
    state = state * 1664525u + 1013904223u;
    cycle.GetChannel(0)[i] = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
  ZMemoryStream genuine;
  cycle.SaveFLAC(genuine);
  const std::vector<uint8_t> zeros(int64_t{8} << 20, 0);
  const auto peakOf = [](const uint8_t* bytes, int64_t size, bool compress, ZString& message) {
    ZXMLItem document(ZString("Signal"));
    SetKey(&document, "value", ZVariant(2.0));
    ZXMLItem* sample = document.AddSubItem(ZString("CustomSample"));
    SetKey(sample, "flac", ZVariant(int8_t{1}));
    sample->SetValueBytes(bytes, size, compress);
    ZSignalGenerator g;
    const ZPeakAllocation peak;
    message = ZString();
    try {
      Load(g, document);
    } catch (const ZException& e) {
      message = e.GetMessage();
    }
    return peak.Peak();
  };
  ZString message;
  const int64_t genuinePeak = peakOf(genuine.GetData(), genuine.GetSize(), false, message);
  EXPECT_TRUE(message.IsEmpty()) << message.ToUtf8();
  const int64_t bombPeak =
      peakOf(zeros.data(), static_cast<int64_t>(zeros.size()), true, message);
  EXPECT_NE(message.ToUtf8().find("The stored value is larger than"), std::string::npos);
  EXPECT_LT(bombPeak, 2 * genuinePeak);
}

}  // namespace
