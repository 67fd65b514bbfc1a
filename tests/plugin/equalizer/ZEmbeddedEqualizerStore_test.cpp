// The embedded equaliser's graph settings: the stored form, round trips, the filter type names,
// point counts that differ from the band count, clamping and a damaged point.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "plugin/equalizer/ZEqModuleParameters.h"
#include "tests/plugin/equalizer/EmbeddedEqualizerHost.h"
#include "tests/values/ZStoreContexts.h"

namespace {

using eqtest::EqualizerRig;

std::string EqDocumentText(const ZXMLItem& document) {
  ZMemoryStream stream;
  document.SaveText(stream, false, true);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

struct FilteredRig : EqualizerRig {
  FilteredRig() : EqualizerRig(5) {
    CreateHighPassParameters(eq, &host, ZString());
    CreateLowPassParameters(eq, &host, ZString());
  }
  std::string Stored() {
    ZXMLItem item(ZString("Eq"));
    eq.StoreGraphSettings(Storing(item));
    return EqDocumentText(item);
  }
  void Load(ZXMLItem& item) { eq.StoreGraphSettings(LoadingPlain(item)); }
};

int32_t EqPointCount(ZXMLItem& item) {
  ZXMLItem* graph = item.FindSubItem(ZString("Graph"));
  int32_t count = 0;
  for (ZXMLItem* p = graph != nullptr ? graph->FirstSubItem() : nullptr; p != nullptr;
       p = p->NextSibling())
    ++count;
  return count;
}

TEST(ZEmbeddedEqualizerStore, DefaultEqualizerWritesItsPointsAndAreasOnly) {
  EqualizerRig rig(5);
  ZXMLItem item(ZString("Eq"));
  rig.eq.StoreGraphSettings(Storing(item));
  EXPECT_EQ(EqPointCount(item), 5);
  EXPECT_NE(item.FindSubItem(ZString("Areas")), nullptr);
  for (const char* key : {"HighPassF", "HighPassType", "LowPassF", "LowPassType", "AutoListenEnabled"})
    EXPECT_FALSE(Has(item, key)) << key;

  FilteredRig filtered;
  ZXMLItem withFilters(ZString("Eq"));
  filtered.eq.StoreGraphSettings(Storing(withFilters));
  EXPECT_FALSE(Has(withFilters, "HighPassF"));  // 20 Hz is the default
  ASSERT_TRUE(Has(withFilters, "HighPassType"));
  EXPECT_EQ(withFilters.GetAttribute().ToString().ToUtf8(), "HP 12");
  ASSERT_TRUE(Has(withFilters, "LowPassType"));
  EXPECT_EQ(withFilters.GetAttribute().ToString().ToUtf8(), "LP 12");
}

TEST(ZEmbeddedEqualizerStore, SettingsRoundTripByteForByte) {
  FilteredRig source;
  source.Enable(1, 300.0, -4.5, kEqBandBandPass).Dynamics.Depth = 3.0;
  source.eq.Band(2).Mute = true;
  source.eq.AutoListenEnabled = true;
  source.SetValue(*source.eq.HighPassFrequency, 2.0);
  source.eq.HighPassType->GetValue().SetIndex(7);
  source.SetValue(*source.eq.LowPassFrequency, 3.9);
  source.eq.LowPassType->GetValue().SetIndex(0);
  const std::string text = source.Stored();

  FilteredRig target;
  ZXMLItem item(ZString("Eq"));
  source.eq.StoreGraphSettings(Storing(item));
  target.Load(item);
  EXPECT_EQ(target.Stored(), text);
  EXPECT_TRUE(target.eq.AutoListenEnabled);
  EXPECT_EQ(target.eq.HighPassType->GetValue().GetIndex(), 7);
  EXPECT_DOUBLE_EQ(target.eq.Band(1).AppliedY, -4.5);
  EXPECT_DOUBLE_EQ(target.eq.Band(1).AppliedDepth, 3.0);
  // The band parameters follow the loaded records.
  EXPECT_DOUBLE_EQ(target.eq.BandParameters.Sets[1]->Gain.GetValue().Get(), -4.5);
  EXPECT_TRUE(target.eq.UpdatePending);
}

TEST(ZEmbeddedEqualizerStore, FilterTypesLoadByNameInAnyCase) {
  const struct {
    const char* stored;  // null: no attribute
    int32_t index;
  } kCases[] = {{"hp 24", 3}, {"HP 120", 11}, {"HP 25", 2}, {"", 2}, {nullptr, 7}};
  for (const auto& c : kCases) {
    FilteredRig rig;
    rig.eq.HighPassType->GetValue().SetIndex(7);
    rig.SetValue(*rig.eq.HighPassFrequency, 3.0);
    ZXMLItem item(ZString("Eq"));
    if (c.stored != nullptr)
      item.SetAttribute(ZXMLKey(ZString("HighPassType")), ZVariant(ZString::FromCString(c.stored)));
    rig.Load(item);
    EXPECT_EQ(rig.eq.HighPassType->GetValue().GetIndex(), c.index) << (c.stored ? c.stored : "none");
    // A document without the frequency turns the filter off.
    EXPECT_DOUBLE_EQ(rig.eq.HighPassFrequency->GetValue().Get(), std::log10(20.0));
    EXPECT_DOUBLE_EQ(rig.eq.LowPassFrequency->GetValue().Get(), std::log10(20000.0));
  }
}

TEST(ZEmbeddedEqualizerStore, PointsBeyondTheBandsAreIgnoredAndMissingOnesDisabled) {
  FilteredRig rig;
  ZXMLItem many(ZString("Eq"));
  ZXMLItem* graph = many.AddSubItem(ZString("Graph"));
  for (int32_t i = 0; i < 7; ++i) {
    ZXMLItem* point = graph->AddSubItem(ZString("point"));
    point->SetAttribute(ZXMLKey(ZString("Y")), ZVariant(i + 1.0));
    point->SetAttribute(ZXMLKey(ZString("X")), ZVariant(i == 0 ? 9.0 : 3.0));
  }
  rig.Load(many);
  for (int32_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(rig.eq.Band(i).Y, i + 1.0) << i;
  EXPECT_DOUBLE_EQ(rig.eq.Band(0).X, std::log10(20000.0));  // clamped into the graph

  ZXMLItem few(ZString("Eq"));
  ZXMLItem* two = few.AddSubItem(ZString("Graph"));
  for (int32_t i = 0; i < 2; ++i) two->AddSubItem(ZString("point"))->SetAttribute(
      ZXMLKey(ZString("Y")), ZVariant(40.0));
  rig.Load(few);
  EXPECT_DOUBLE_EQ(rig.eq.Band(0).Y, 24.0);
  EXPECT_TRUE(rig.eq.Band(1).Enabled);
  for (int32_t i = 2; i < 5; ++i) EXPECT_FALSE(rig.eq.Band(i).Enabled) << i;
}

TEST(ZEmbeddedEqualizerStore, DamagedPointFailsTheLoadAndKeepsEveryBand) {
  FilteredRig rig;
  rig.Enable(0, 500.0, 6.0, kEqBandPeak);
  rig.SetValue(*rig.eq.HighPassFrequency, 2.5);
  const std::string before = rig.Stored();

  ZXMLItem item(ZString("Eq"));
  ZXMLItem* graph = item.AddSubItem(ZString("Graph"));
  graph->AddSubItem(ZString("point"))->SetAttribute(ZXMLKey(ZString("Y")), ZVariant(-9.0));
  graph->AddSubItem(ZString("point"))->AddSubItem(ZString("Harmonics"))->AddSubItem(ZString("Item2"));
  EXPECT_THROW(rig.Load(item), ZException);
  EXPECT_EQ(rig.Stored(), before);
}

}  // namespace
