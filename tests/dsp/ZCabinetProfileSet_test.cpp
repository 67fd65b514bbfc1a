// The cabinet's profile slots and smoothing settings in their stored form.

#include "dsp/cabinet/ZCabinetProfileSet.h"

#include <gtest/gtest.h>

#include "io/ZXMLItem.h"
#include "tests/plugin/ZStoreContexts.h"

namespace {

TEST(ZCabinetProfileSet, StoresFilledSlotsOnlyAndLoadsThemBack) {
  ZCabinetProfileSet set;
  set.Profiles[0] = std::make_unique<ZCabinetProfile>();
  set.Profiles[0]->RawData = {1, 2, 3, 250};
  set.Profiles[2] = std::make_unique<ZCabinetProfile>();
  set.Profiles[2]->RawData = {7};
  set.MinSmoothness = 0.25;
  set.SmoothnessEnvelope.SetLine(0.5, 0.75);
  ZXMLItem item(ZString("Profile"));
  set.Store(Storing(item));
  EXPECT_NE(item.FindSubItem(ZString("P1")), nullptr);
  EXPECT_NE(item.FindSubItem(ZString("P3")), nullptr);
  EXPECT_EQ(item.FindSubItem(ZString("P2")), nullptr);
  EXPECT_EQ(item.FindSubItem(ZString("P01")), nullptr);
  ASSERT_TRUE(Has(item, "MinSmoothness"));
  ASSERT_NE(item.FindSubItem(ZString("SmoothnessEnv")), nullptr);

  ZCabinetProfileSet loaded;
  loaded.Profiles[5] = std::make_unique<ZCabinetProfile>();  // emptied by the load
  loaded.Store(LoadingPlain(item));
  for (int32_t k = 0; k < ZCabinetProfileSet::kSlots; ++k)
    EXPECT_EQ(loaded.Profiles[k] != nullptr, k == 0 || k == 2) << k;
  EXPECT_EQ(loaded.Profiles[0]->RawData, (std::vector<uint8_t>{1, 2, 3, 250}));
  EXPECT_EQ(loaded.Profiles[2]->RawData, (std::vector<uint8_t>{7}));
  EXPECT_EQ(loaded.Profiles[0]->Tables[1].size(), 8192u);
  EXPECT_EQ(loaded.Profiles[0]->Tables[2][100], -20.0f);
  EXPECT_EQ(loaded.Profiles[0]->Tables[3][8191], 10.0f);
  EXPECT_DOUBLE_EQ(loaded.MinSmoothness, 0.25);
  EXPECT_NEAR(loaded.SmoothnessEnvelope.ValueAt(loaded.SmoothnessEnvelope.MinX), 0.5, 1e-9);
}

TEST(ZCabinetProfileSet, MissingItemsLoadTheirDefaults) {
  ZCabinetProfileSet set;
  set.MinSmoothness = 3.0;
  set.SmoothnessEnvelope.SetLine(0.2, 0.2);
  ZXMLItem empty(ZString("Profile"));
  set.Store(LoadingPlain(empty));
  EXPECT_DOUBLE_EQ(set.MinSmoothness, 1.0);
  const ZEnvelope& envelope = set.SmoothnessEnvelope;
  EXPECT_NEAR(envelope.ValueAt(envelope.MinX), 1.0, 1e-9);
  EXPECT_NEAR(envelope.ValueAt(envelope.MaxX), 0.0, 1e-9);
  EXPECT_EQ(empty.FirstSubItem(), nullptr);  // the document read stays as it was

  ZCabinetProfileSet stored;
  ZXMLItem item(ZString("Profile"));
  stored.Store(Storing(item));
  EXPECT_FALSE(Has(item, "MinSmoothness"));
  EXPECT_EQ(item.FindSubItem(ZString("P1")), nullptr);
}

}  // namespace
