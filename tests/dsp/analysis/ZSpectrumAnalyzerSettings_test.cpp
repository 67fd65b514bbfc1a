#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dsp/analysis/ZAnalyzerCurveDisplay.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

std::string Names(const ZXMLItem& item) {
  std::string out;
  for (const ZXMLAttributeNode* n = item.Attributes().First(); n != nullptr; n = n->next)
    out += n->key.GetName().ToString().ToUtf8() + " ";
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling())
    out += "[" + sub->GetName().ToUtf8() + ": " + Names(*sub) + "] ";
  return out;
}

void SetSetting(ZXMLItem& item, const char* key, const ZVariant& value) {
  item.SetAttribute(ZXMLKey(ZString::FromCString(key)), value);
}

ZVariant TextVariant(const char* text) { return ZVariant(ZString::FromCString(text)); }

void Save(ZSpectrumAnalyzer& analyzer, ZXMLItem& item) {
  analyzer.Store(ZStoreContext{ZStoreContext::kStoring, &item});
}

void Load(ZSpectrumAnalyzer& analyzer, ZXMLItem& item) {
  analyzer.Store(ZStoreContext{0, &item});
}

std::string AttributeText(ZXMLItem& item, const char* key) {
  return item.GetAttributeText(ZXMLKey(ZString::FromCString(key)), ZString()).ToUtf8();
}

constexpr uint8_t kBothSources =
    ZSpectrumAnalyzer::kInputSourceOffered | ZSpectrumAnalyzer::kSideChainSourceOffered;

}  // namespace

TEST(ZSpectrumAnalyzerSettings, EmptyItemLoadsTheDefaultsAndTheyWriteOnlyTheAlwaysKeys) {
  ZSpectrumAnalyzer analyzer;
  analyzer.SourceOptions |= kBothSources;
  ZXMLItem empty(ZString("Analyzer"));
  Load(analyzer, empty);
  EXPECT_EQ(Names(empty), "");  // loading adds nothing to the document it reads
  EXPECT_TRUE(analyzer.Enabled);
  EXPECT_EQ(analyzer.Source, 3);
  EXPECT_EQ(analyzer.Slope, 3.0);
  EXPECT_EQ(analyzer.Mode.load(), ZSpectrumAnalyzer::kMix);
  EXPECT_DOUBLE_EQ(analyzer.Smoothness, 0.01);
  EXPECT_FALSE(analyzer.RainbowEnabled);
  EXPECT_EQ(analyzer.FFTSizePow, 12);
  EXPECT_EQ(analyzer.OverlapPow, 2);
  EXPECT_EQ(analyzer.WindowType, 2);
  EXPECT_EQ(analyzer.ResolutiondB, -60);
  EXPECT_EQ(analyzer.CurveEnabled, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_FALSE(analyzer.CurveDisplays[0].Peaks);
  EXPECT_EQ(analyzer.Colors, kDefaultLevelColors);
  EXPECT_EQ(analyzer.SmoothnessEnv.GetPointCount(), 2);
  EXPECT_TRUE(analyzer.Prefiltering.IsConstant(0.0));

  ZXMLItem stored(ZString("Analyzer"));
  Save(analyzer, stored);
  const std::string names = Names(stored);
  EXPECT_EQ(names.substr(0, names.find('[')), "WindowType AxisColor GridColor ");
  EXPECT_NE(names.find("[AP0: Enabled ]"), std::string::npos);
  for (const char* gone : {"AP1", "AP2", "AP3", "Sonogram", "Colors", "Comparison"})
    EXPECT_EQ(names.find(gone), std::string::npos) << gone;
  EXPECT_EQ(AttributeText(stored, "WindowType"), "Hann");
  EXPECT_EQ(AttributeText(stored, "AxisColor"), "00000000");
}

TEST(ZSpectrumAnalyzerSettings, FreshAnalyserWritesItsConstructionDifferences) {
  ZSpectrumAnalyzer analyzer;
  ZXMLItem stored(ZString("Analyzer"));
  Save(analyzer, stored);
  const std::string names = Names(stored);
  EXPECT_EQ(names.substr(0, names.find('[')),
            "Source Smoothness RainbowEnabled WindowType AxisColor GridColor ");
  EXPECT_NE(names.find("[AP0: Enabled Peaks ShowColorValues ]"), std::string::npos);
  // Neither optional source offered: the source index reads back as 0.
  ZSpectrumAnalyzer loaded;
  Load(loaded, stored);
  EXPECT_EQ(loaded.Source, 0);
  EXPECT_TRUE(loaded.RainbowEnabled);
  EXPECT_TRUE(loaded.CurveDisplays[0].Peaks);
}

TEST(ZSpectrumAnalyzerSettings, OlderKeysNamesAndRangesOnLoad) {
  struct Case {
    const char* key;
    ZVariant value;
    const char* key2;
    ZVariant value2;
    int32_t fftPow, overlapPow, mode, source, viewType;
  };
  const Case cases[] = {
      {"FFTSize", ZVariant(2048), "", ZVariant(), 11, 2, 2, 3, 0},
      {"FFTSizePow", ZVariant(10), "FFTSize", ZVariant(8192), 13, 2, 2, 3, 0},
      {"Overlap", ZVariant(8), "", ZVariant(), 12, 3, 2, 3, 0},
      {"AnalyzerChannelMode", TextVariant("lEFT AND RIGHT"), "", ZVariant(), 12, 2, 3, 3, 0},
      {"AnalyzerChannelMode", TextVariant("Stereo"), "", ZVariant(), 12, 2, 2, 3, 0},
      // Out of range values from a document are held to what the analyser can use.
      {"FFTSizePow", ZVariant(30), "Source", ZVariant(99), 15, 2, 2, 5, 0},
      {"OverlapPow", ZVariant(-4), "ViewType", ZVariant(7), 12, 0, 2, 3, 2},
      {"FFTSize", ZVariant(-5), "Source", ZVariant(-3), 9, 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    ZSpectrumAnalyzer analyzer;
    analyzer.SourceOptions |= kBothSources;
    ZXMLItem item(ZString("Analyzer"));
    SetSetting(item, c.key, c.value);
    if (*c.key2 != 0) SetSetting(item, c.key2, c.value2);
    Load(analyzer, item);
    EXPECT_EQ(analyzer.FFTSizePow, c.fftPow) << c.key;
    EXPECT_EQ(analyzer.OverlapPow, c.overlapPow) << c.key;
    EXPECT_EQ(analyzer.Mode.load(), c.mode) << c.key;
    EXPECT_EQ(analyzer.Source, c.source) << c.key;
    EXPECT_EQ(analyzer.ViewType, c.viewType) << c.key;
  }
}

TEST(ZSpectrumAnalyzerSettings, ReusedItemKeepsNoStaleValue) {
  ZSpectrumAnalyzer analyzer;
  analyzer.SourceOptions |= kBothSources;
  analyzer.Freeze = true;
  analyzer.Gain = 6.0;
  analyzer.CurveEnabled[2] = true;
  analyzer.SonogramEnabled = true;
  analyzer.Colors[4] = 0xFF102030u;
  analyzer.ComparisonEnable = true;
  ZXMLItem item(ZString("Analyzer"));
  Save(analyzer, item);
  ASSERT_NE(Names(item).find("Freeze"), std::string::npos);

  ZSpectrumAnalyzer defaults;
  defaults.SourceOptions |= kBothSources;
  ZXMLItem empty(ZString("Analyzer"));
  Load(defaults, empty);
  Save(defaults, item);
  ZXMLItem fresh(ZString("Analyzer"));
  Save(defaults, fresh);
  EXPECT_EQ(Names(item), Names(fresh));
  EXPECT_EQ(item.SaveToText().ToUtf8(), fresh.SaveToText().ToUtf8());
}

TEST(ZSpectrumAnalyzerSettings, RoundTripAndALoadLeavesTheDocumentAlone) {
  ZSpectrumAnalyzer analyzer;
  analyzer.SourceOptions |= kBothSources;
  analyzer.Source = 4;
  analyzer.Mode = ZSpectrumAnalyzer::kLeftAndRight;
  analyzer.WindowType = 8;
  analyzer.Depth = 0.5;
  analyzer.Prefiltering.AddPoint(3.0, 10.0, 1, 0.0);
  analyzer.Prefiltering.SortPoints();
  analyzer.Prefiltering.Update();
  analyzer.CurveEnabled = {false, true, false, true};
  analyzer.CurveDisplays[3].Color1 = 0x80FF0000u;
  analyzer.ComparisonEnable = true;
  for (int32_t i = 0; i < kSpectrumCurvePoints; ++i)
    analyzer.ComparisonCurve[static_cast<size_t>(i)] = 0.001f * static_cast<float>(i);
  analyzer.SonogramAlpha = 0.5f;
  analyzer.Colors[2] = 0xFFABCDEFu;
  ZXMLItem item(ZString("Analyzer"));
  Save(analyzer, item);
  const std::string before = item.SaveToText().ToUtf8();

  ZSpectrumAnalyzer loaded;
  loaded.SourceOptions |= kBothSources;
  Load(loaded, item);
  EXPECT_EQ(item.SaveToText().ToUtf8(), before);
  EXPECT_EQ(loaded.Source, 4);
  EXPECT_EQ(loaded.Mode.load(), ZSpectrumAnalyzer::kLeftAndRight);
  EXPECT_EQ(loaded.WindowType, 8);
  EXPECT_EQ(loaded.Depth, 0.5);
  EXPECT_EQ(loaded.Prefiltering.GetPointCount(), 3);
  EXPECT_EQ(loaded.CurveEnabled, analyzer.CurveEnabled);
  EXPECT_EQ(loaded.CurveDisplays[3].Color1, 0x80FF0000u);
  EXPECT_EQ(loaded.ComparisonCurve, analyzer.ComparisonCurve);
  EXPECT_EQ(loaded.SonogramAlpha, 0.5f);
  EXPECT_EQ(loaded.Colors, analyzer.Colors);
  ZXMLItem again(ZString("Analyzer"));
  Save(loaded, again);
  EXPECT_EQ(Names(again), Names(item));
  for (const char* key : {"Source", "AnalyzerChannelMode", "WindowType"})
    EXPECT_EQ(AttributeText(again, key), AttributeText(item, key));
  EXPECT_EQ(again.SaveToText().ToUtf8(), before);
}

TEST(ZSpectrumAnalyzerSettings, ComparisonKeysAndKindFallback) {
  ZSpectrumAnalyzer analyzer;
  analyzer.ComparisonCurve.fill(0.25f);
  ZXMLItem item(ZString("Analyzer"));
  SetSetting(item, "ComparisonEnable", ZVariant(int8_t{1}));
  SetSetting(item, "ShowComparison", ZVariant(int8_t{0}));
  for (const char* name : {"AP0", "AP1", "AP2", "AP3"})
    SetSetting(*item.GetOrAddSubItem(ZString::FromCString(name)), "Enabled", ZVariant(int8_t{0}));
  float one = 1.0f;
  item.GetOrAddSubItem(ZString("Comparison"))->SetValueBytes(&one, 4, false);
  Load(analyzer, item);
  EXPECT_FALSE(analyzer.ComparisonEnable);
  EXPECT_EQ(analyzer.ComparisonCurve[5], 0.25f);
  EXPECT_TRUE(analyzer.CurveEnabled[0]);

  item.RemoveAttribute(ZXMLKey("ComparisonEnable"));
  SetSetting(item, "ShowComparison", ZVariant(int8_t{1}));
  Load(analyzer, item);
  EXPECT_TRUE(analyzer.ComparisonEnable);
  EXPECT_EQ(analyzer.ComparisonCurve[5], 1.0f);
  // Compared with the load defaults, not the comparison's construction look.
  EXPECT_EQ(analyzer.ComparisonDisplay.Fill, 1.0f);
  EXPECT_EQ(analyzer.ComparisonDisplay.LineWidth, 1);
}

TEST(ZAnalyzerCurveDisplay, DefaultsWriteNothingAndColoursReadBack) {
  ZAnalyzerCurveDisplay display(0xFF00347Fu, 0xFF1B7F00u);
  ZXMLItem item(ZString("AP1"));
  display.Store(ZStoreContext{ZStoreContext::kStoring, &item});
  EXPECT_EQ(Names(item), "");
  display.Color0 = 0xFF143C78u;
  display.Color1 = 0x12345678u;
  display.Store(ZStoreContext{ZStoreContext::kStoring, &item});
  EXPECT_EQ(AttributeText(item, "Color0"), "143C78FF");
  display.Color1 = 0;
  item.RemoveAttribute(ZXMLKey("Color1"));
  display.Store(ZStoreContext{0, &item});
  EXPECT_EQ(display.Color0, 0xFF143C78u);
  EXPECT_EQ(display.Color1, 0xFF1B7F00u);
}

TEST(ZAnalyzerCurveDisplay, ResampleLongerCurvesInPlaceOrApart) {
  std::vector<float> source(2048);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(i);
  std::array<float, kSpectrumCurvePoints> apart;
  ResampleSpectrumCurve(source.data(), 2048, apart.data());
  EXPECT_EQ(apart[0], 0.0f);
  EXPECT_EQ(apart[1023], 2047.0f);
  std::vector<float> same(2048);
  for (size_t i = 0; i < same.size(); ++i) same[i] = static_cast<float>(i);
  ResampleSpectrumCurve(same.data(), 2048, same.data());
  EXPECT_TRUE(std::equal(apart.begin(), apart.end(), same.begin()));
}

TEST(ZAnalyzerCurveDisplay, ColorListKeepsMissingAndShortTextsAreOpaque) {
  ZLevelColorList colors = kDefaultLevelColors;
  ZXMLItem item(ZString("Colors"));
  SetSetting(item, "Color2", TextVariant("102030"));
  SetSetting(item, "Color3", TextVariant("11223344"));
  StoreColorList(colors, ZStoreContext{0, &item});
  EXPECT_EQ(colors[2], 0xFF102030u);
  EXPECT_EQ(colors[3], 0x44112233u);
  EXPECT_EQ(colors[4], kDefaultLevelColors[4]);
  ZXMLItem out(ZString("Colors"));
  StoreColorList(colors, ZStoreContext{ZStoreContext::kStoring, &out});
  EXPECT_EQ(Names(out), "Color0 Color1 Color2 Color3 Color4 ");
  EXPECT_EQ(AttributeText(out, "Color1"), "143C78FF");
}

TEST(ZAnalyzerCurveDisplay, StoredCurvesOfEveryLength) {
  std::array<float, kSpectrumCurvePoints> curve;
  const auto loadBytes = [&curve](const std::vector<float>& values, int64_t bytes, bool zip) {
    curve.fill(-1.0f);
    ZXMLItem item(ZString("Comparison"));
    item.SetValueBytes(values.data(), bytes, zip);
    StoreSpectrumCurve(curve.data(), ZStoreContext{0, &item});
  };
  std::vector<float> ramp(2048);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
  // 512 floats, plain (the other pieces' form): 1024 interpolated points.
  loadBytes(ramp, 2048, false);
  EXPECT_EQ(curve[0], 0.0f);
  EXPECT_EQ(curve[1023], 511.0f);
  EXPECT_NEAR(curve[512], 511.0f * 512.0f / 1023.0f, 1e-3f);
  // Compressed 512 floats read the same.
  std::array<float, kSpectrumCurvePoints> plain = curve;
  loadBytes(ramp, 2048, true);
  EXPECT_EQ(curve, plain);
  // One float: 1024 copies; under 4 bytes: untouched.
  loadBytes({7.0f}, 4, false);
  EXPECT_EQ(curve[0], 7.0f);
  EXPECT_EQ(curve[1023], 7.0f);
  loadBytes({7.0f}, 2, false);
  EXPECT_EQ(curve[0], -1.0f);
  // Round trip through the written (compressed) form.
  std::array<float, kSpectrumCurvePoints> written;
  for (size_t i = 0; i < written.size(); ++i) written[i] = 0.5f * static_cast<float>(i);
  ZXMLItem item(ZString("Comparison"));
  StoreSpectrumCurve(written.data(), ZStoreContext{ZStoreContext::kStoring, &item});
  StoreSpectrumCurve(curve.data(), ZStoreContext{0, &item});
  EXPECT_EQ(curve, written);
}
