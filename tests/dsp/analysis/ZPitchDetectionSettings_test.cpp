#include "dsp/analysis/ZPitchDetectionSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/analysis/ZTunerPitchDetector.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

std::string Attributes(const ZXMLItem& item) {
  std::string out;
  for (const ZXMLAttributeNode* n = item.Attributes().First(); n != nullptr; n = n->next)
    out += n->key.GetName().ToString().ToUtf8() + "=" + n->value.ToString().ToUtf8() + " ";
  return out;
}

void SetPitchAttribute(ZXMLItem& item, const char* key, const ZVariant& value) {
  item.SetAttribute(ZXMLKey(ZString::FromCString(key)), value);
}

void SaveDetection(ZPitchDetectionSettings& s, ZXMLItem& item) {
  s.Store(ZStoreContext{ZStoreContext::kStoring, &item});
}

void LoadDetection(ZPitchDetectionSettings& s, ZXMLItem& item) { s.Store(ZStoreContext{0, &item}); }

}  // namespace

TEST(ZPitchDetectionSettings, NewRecordWritesOnlyTheAlwaysKeysAndAnEmptyItemLoadsAbsentValues) {
  ZPitchDetectionSettings s;
  ZXMLItem item(ZString("Tuner"));
  SaveDetection(s, item);
  EXPECT_EQ(Attributes(item), "HighAccuracy=1 PitchDetectionMode=Robust ");

  ZXMLItem empty(ZString("Tuner"));
  s.PitchDetectionMode = 2;
  s.Notes[3] = 70;
  LoadDetection(s, empty);
  EXPECT_EQ(Attributes(empty), "");
  EXPECT_FALSE(s.HighAccuracy);  // a new record has it on, an old document without it off
  EXPECT_EQ(s.PitchDetectionMode, 0);
  EXPECT_EQ(s.Notes[3], 50);
  EXPECT_DOUBLE_EQ(s.LevelThreshold, 0.0316227766016838);
  EXPECT_TRUE(s.TunerEnabled);
  EXPECT_TRUE(s.PolyTunerEnabled);
}

TEST(ZPitchDetectionSettings, RoundTripsEveryChangedFieldInKeyOrder) {
  ZPitchDetectionSettings s;
  s.BaseFrequency = 432.0;
  s.HighAccuracy = false;
  s.MinFrequency = 30.0;
  s.MaxFrequency = 800.0;
  s.Stabilization = 0.2;
  s.PitchDetectionMode = 2;
  s.Notes[0] = 28;
  s.Notes[1] = -1;  // differs from E2: written
  s.Notes[7] = -1;  // the default: not written
  s.LevelThreshold = 0.1;
  s.MinAverageLevel = 0.02;
  s.HarmonicCount = 6;
  s.MaxHarmonicDeviation = 0.04;
  s.TunerEnabled = false;
  s.PolyTunerEnabled = false;
  ZXMLItem item(ZString("Tuner"));
  SaveDetection(s, item);
  EXPECT_EQ(Attributes(item),
            "BaseFrequency=432 MinFrequency=30 MaxFrequency=800 Stabilization=0.2 "
            "PitchDetectionMode=Loudest frequency Note0=28 Note1=-1 LevelThreshold=0.1 "
            "MinAverageLevel=0.02 HarmonicCount=6 MaxHarmonicDeviation=0.04 TunerEnabled=0 "
            "PolyTunerEnabled=0 ");

  ZPitchDetectionSettings back;
  LoadDetection(back, item);
  ZXMLItem again(ZString("Tuner"));
  SaveDetection(back, again);
  EXPECT_EQ(Attributes(again), Attributes(item));
  EXPECT_EQ(back.Notes[1], -1);
}

TEST(ZPitchDetectionSettings, ModeLoadsByNameInAnyCase) {
  const struct {
    const char* text;
    int32_t mode;
  } cases[] = {{"SPECTRUM", 1}, {"spectrum", 1}, {"loudest FREQUENCY", 2}, {"Robust", 0},
               {"x", 0},        {"", 0}};
  for (const auto& c : cases) {
    ZPitchDetectionSettings s;
    s.PitchDetectionMode = 2;
    ZXMLItem item(ZString("Tuner"));
    SetPitchAttribute(item, "PitchDetectionMode", ZVariant(ZString::FromCString(c.text)));
    LoadDetection(s, item);
    EXPECT_EQ(s.PitchDetectionMode, c.mode) << c.text;
  }
}

TEST(ZPitchDetectionSettings, LoadBringsHostileValuesIntoRange) {
  ZPitchDetectionSettings s;
  ZXMLItem item(ZString("Tuner"));
  SetPitchAttribute(item, "Note2", ZVariant(int32_t{-40}));
  SetPitchAttribute(item, "Note3", ZVariant(int32_t{400}));
  SetPitchAttribute(item, "BaseFrequency", ZVariant(-3.0));
  SetPitchAttribute(item, "MaxFrequency", ZVariant(std::nan("")));
  SetPitchAttribute(item, "HarmonicCount", ZVariant(int32_t{0}));
  LoadDetection(s, item);
  EXPECT_EQ(s.Notes[2], -1);
  EXPECT_EQ(s.Notes[3], 127);
  EXPECT_EQ(s.BaseFrequency, 440.0);
  EXPECT_EQ(s.MaxFrequency, 1000.0);
  EXPECT_EQ(s.UsableHarmonicCount(), 1);
  s.HarmonicCount = 13;
  EXPECT_EQ(s.UsableHarmonicCount(), 12);
}

TEST(ZTunerPitchDetector, SizesItsAnalysisForTheRateAndAccuracy) {
  const struct {
    double rate;
    bool high;
    int32_t size;
  } cases[] = {{48000, true, 4096}, {48000, false, 16384}, {22050, false, 8192},
               {44100, true, 4096}, {96000, false, 32768}};
  for (const auto& c : cases) {
    ZTunerPitchDetector d;
    d.GetSettings().HighAccuracy = c.high;
    d.SetSampleRate(c.rate);
    EXPECT_EQ(d.GetSize(), c.size) << c.rate;
    EXPECT_EQ(d.GetEstimator().GetFFTSize(), c.size);
    EXPECT_EQ(d.GetEstimator().GetSampleRate(), c.rate);
  }
  ZTunerPitchDetector d;
  d.SetSampleRate(48000);
  d.SetSampleRate(0.5);
  EXPECT_EQ(d.GetSize(), 4096);
  EXPECT_EQ(d.GetSampleRate(), 48000);
}

TEST(ZTunerPitchDetector, NoteOfFrequency) {
  const struct {
    double frequency;
    double base;
    const char* text;
    double fraction;
  } cases[] = {{440.0, 440.0, "A4", 0.0},      {445.0, 440.0, "A4", 0.1956},
               {466.16, 440.0, "A#4", 0.0},    {432.0, 432.0, "A4", 0.0},
               {138.59, 440.0, "C#3", 0.0},    {8.1758, 440.0, "C-1", 0.0},
               {4186.0, 440.0, "C8", 0.0}};
  for (const auto& c : cases) {
    double fraction = 9.0;
    ZString text;
    ZTunerPitchDetector::NoteOfFrequency(c.frequency, c.base, fraction, text);
    EXPECT_EQ(text.ToUtf8(), c.text) << c.frequency;
    EXPECT_NEAR(fraction, c.fraction, 0.001) << c.frequency;
  }
}

TEST(ZTunerPitchDetector, ReportsTheFedPitchAndNothingBefore) {
  ZTunerPitchDetector d;
  d.SetSampleRate(48000);
  double f = 0.0, x = 0.0;
  ZString text;
  EXPECT_FALSE(d.GetNote(f, x, text));
  EXPECT_EQ(f, -1.0);

  std::vector<float> tone(48000);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 110.0 * i / 48000.0));
  d.Feed(tone.data(), static_cast<int32_t>(tone.size()));
  ASSERT_TRUE(d.GetNote(f, x, text));
  EXPECT_EQ(text.ToUtf8(), "A2");
  EXPECT_NEAR(f, 110.0, 0.5);
  EXPECT_NEAR(x, 0.0, 0.05);

  // A new set-up forgets the pitch.
  d.GetSettings().HighAccuracy = false;
  d.SetSampleRate(48000);
  EXPECT_FALSE(d.GetNote(f, x, text));
}

TEST(ZTunerPitchDetector, AppliesRangeStabilisationAndModeFromItsRecord) {
  ZTunerPitchDetector d;
  d.SetSampleRate(48000);
  ZPitchDetectionSettings& s = d.GetSettings();
  s.MinFrequency = 50.0;
  s.MaxFrequency = 500.0;
  s.Stabilization = 0.3;
  s.PitchDetectionMode = 1;
  d.ApplySettings();
  const ZPitchEstimator& e = d.GetEstimator();
  EXPECT_EQ(e.GetMode(), 1);
  EXPECT_EQ(e.GetStabilizationTime(), 0.3);
  EXPECT_EQ(e.GetStabilizationFrames(), static_cast<int32_t>(std::lround(0.3 * 48000 / d.GetHop())));
  EXPECT_NEAR(e.GetMaxBin() * e.GetBinWidth(), 500.0, 2 * e.GetBinWidth());
  EXPECT_EQ(d.GetSize(), 4096);  // no resize
}
