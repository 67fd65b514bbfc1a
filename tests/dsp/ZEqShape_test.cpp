// One plain band record's stored form: what a default band writes, the human Q under "q", type
// names in any case, and widths that store, load and store again to the same bytes.

#include "dsp/eq/ZEqShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/values/ZStoreContexts.h"

namespace {

std::string StoredBand(ZEqShape& band) {
  ZXMLItem item(ZString("point"));
  band.Store(Storing(item));
  return item.SaveToText().ToUtf8();
}

TEST(ZEqShape, ADefaultBandAtTheOriginStoresNothing) {
  ZEqShape band;
  ZXMLItem item(ZString("point"));
  band.Store(Storing(item));
  EXPECT_EQ(item.Attributes().Count(), 0);
  EXPECT_EQ(item.SubItemCount(), 0);
  EXPECT_FALSE(band.Dynamics.Enabled);
}

TEST(ZEqShape, StoredQAndTypeReadBack) {
  struct Case {
    const char* type;
    double q;
    int32_t loadedType;
    double width;
  };
  const Case cases[] = {{"lowshelf", 1.0, kEqShapeLowShelf, 0.8227024747918822},
                        {"Bell", 20.0, kEqShapePeak, 0.0},
                        {"NOTCH", 0.05, kEqShapeNotch, 1.0},
                        {"AllPass", 30.0, kEqShapeAllPass, 0.0}};
  for (const Case& c : cases) {
    ZXMLItem item(ZString("point"));
    item.SetAttribute(ZXMLKey("type"), ZVariant(ZString::FromCString(c.type)));
    item.SetAttribute(ZXMLKey("q"), ZVariant(c.q));
    ZEqShape band;
    band.Store(Loading(item));
    EXPECT_EQ(band.Type, c.loadedType) << c.type;
    EXPECT_NEAR(band.Width, c.width, 1e-12) << c.type;
    EXPECT_EQ(band.AppliedWidth, band.Width) << c.type;
  }
  ZXMLItem item(ZString("point"));
  item.SetAttribute(ZXMLKey("q"), ZVariant(1.0));
  ZEqShape band;
  band.Store(Loading(item));
  ZXMLItem again(ZString("point"));
  band.Store(Storing(again));
  ASSERT_TRUE(Has(again, "q"));
  EXPECT_EQ(again.GetAttribute().GetDouble(), 1.0);
}

// Many Qs share one width and the two formulas are not exact inverses: whatever the width, the
// second store writes what the first wrote.
TEST(ZEqShape, EveryWidthStoresStably) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 2000; ++i) {
    ZEqShape band;
    band.X = 2.0;
    band.Width = i < 3 ? ZEqShape::WidthOfQ(0.1 + 0.05 * i) : unit(generator);
    const std::string first = StoredBand(band);
    ZXMLItem item(ZString("point"));
    band.Store(Storing(item));
    ZEqShape loaded;
    loaded.Store(Loading(item));
    ASSERT_EQ(StoredBand(loaded), first) << "width " << band.Width;
    ASSERT_NEAR(loaded.Width, band.Width, 1e-12);
  }
}

TEST(ZEqShape, OnlyTheClearedHarmonicItemIsStored) {
  ZEqShape band;
  band.HarmonicItems[3] = false;
  ZXMLItem item(ZString("point"));
  band.Store(Storing(item));
  const ZXMLItem* harmonics = item.FindSubItem(ZString("Harmonics"));
  ASSERT_NE(harmonics, nullptr);
  EXPECT_EQ(harmonics->Attributes().Count(), 1);
  ZEqShape loaded;
  loaded.HarmonicItems[7] = false;
  loaded.Store(Loading(item));
  for (int32_t k = 0; k < ZEqShape::kHarmonicCount; ++k) EXPECT_EQ(loaded.HarmonicItems[k], k != 3) << k;
}

}  // namespace
