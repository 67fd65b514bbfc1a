// The band point layers' stored points, help texts and band resets.

#include <gtest/gtest.h>

#include <string>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/views/eq/ZBandPointFixture.h"

namespace {

class ZBandPointState : public ZBandPointFixture {};

INSTANTIATE_TEST_SUITE_P(Families, ZBandPointState,
                         testing::Values(BandFamily::kPlain, BandFamily::kIntegrated), FamilyName);

TEST_P(ZBandPointState, PointsRoundTripAndLoadOntoTheRangesEdge) {
  Band(1).Y = 7.5;
  Width(3) = 0.25;
  ZXMLItem node(ZString("graph"));
  EXPECT_TRUE(Layer().StoreState(node));
  ASSERT_EQ(node.SubItemCount(), kBands);
  const double x1 = Band(1).X;
  Band(1).Y = 0.0;
  Width(3) = 0.9;
  // Point 2 stored beyond both ranges.
  ZXMLItem* second = node.FirstSubItem()->NextSibling()->NextSibling();
  second->SetAttribute(ZXMLKey("X"), ZVariant(9.0));
  second->SetAttribute(ZXMLKey("Y"), ZVariant(-90.0));
  const ZString document = node.SaveToText();
  engine.UpdatePending = false;
  graph.bandsChanged = false;
  EXPECT_TRUE(Layer().LoadState(node));
  EXPECT_EQ(Band(1).X, x1);
  EXPECT_EQ(Band(1).Y, 7.5);
  EXPECT_NEAR(Width(3), 0.25, 1e-9);
  EXPECT_EQ(Band(2).X, Layer().RangeX.max);
  EXPECT_EQ(Band(2).Y, Layer().RangeY.min);
  // The applied copies took the loaded values and the audio side was told.
  EXPECT_EQ(Band(1).AppliedY, 7.5);
  EXPECT_TRUE(GetParam() == BandFamily::kPlain ? graph.bandsChanged.load()
                                               : engine.UpdatePending.load());
  EXPECT_TRUE(node.SaveToText() == document);  // the load left the document as it was
}

TEST_P(ZBandPointState, HelpHoldsTheFourGesturesAndTheBandTypeText) {
  ZXMLItem node(ZString("help"));
  Layer().StoreHelp(node);
  ASSERT_EQ(node.SubItemCount(), 5);
  int32_t i = 0;
  for (ZXMLItem* item = node.FirstSubItem(); item != nullptr; item = item->NextSibling(), ++i)
    EXPECT_EQ(item->GetName().ToUtf8(), "controlitem") << i;
  ZXMLItem* last = node.FirstSubItem();
  while (last->NextSibling() != nullptr) last = last->NextSibling();
  EXPECT_EQ(last->GetValue().ToString().ToUtf8(),
            "<control>Right mouse button</control> can be used to change filter type of a band.");
  if (GetParam() == BandFamily::kPlain) {
    ZGraphPointLayer base(graph);
    ZXMLItem plainHelp(ZString("help"));
    base.StoreHelp(plainHelp);
    EXPECT_EQ(plainHelp.SubItemCount(), 4);
  }
}

TEST(ZBandPointResets, RecordsReturnToTheirDefaultsKeepingPositionAndDynamics) {
  ZEqShape plain;
  EqShape band;
  for (ZEqShapeBase* r : {static_cast<ZEqShapeBase*>(&plain), static_cast<ZEqShapeBase*>(&band)}) {
    r->X = 2.5;
    r->Y = 6.0;
    r->Enabled = false;
    r->Type = 3;
    r->Order = 2;
    r->Mute = true;
    r->HarmonicsDepth = 0.5;
    r->HarmonicsMaxCount = 3;
    r->HarmonicsSemitones = 7.0;
    r->HarmonicsLinear = true;
    r->Dynamics.Depth = 5.0;
  }
  plain.Width = 0.1;
  plain.ChannelL = false;
  plain.HarmonicItems[4] = false;
  band.Q = 0.1;
  band.Right = false;
  band.HarmonicEnabled[4] = false;
  plain.ResetToDefaults();
  band.ResetToDefaults();
  EXPECT_EQ(plain.Order, 0);
  EXPECT_EQ(band.Order, 5);
  EXPECT_EQ(plain.Dynamics.Depth, 5.0);  // the plain record's dynamics are kept
  EXPECT_EQ(plain.AppliedDynamicGain, 5.0);
  EXPECT_EQ(band.Dynamics.Depth, 0.0);  // the band's are reset
  EXPECT_TRUE(plain.ChannelL && plain.HarmonicItems[4] && band.Right && band.HarmonicEnabled[4]);
  EXPECT_EQ(plain.Width, ZEqShapeBase::kDefaultWidth);
  EXPECT_EQ(band.Q, ZEqShapeBase::kDefaultWidth);
  for (const ZEqShapeBase* r : {static_cast<const ZEqShapeBase*>(&plain),
                                static_cast<const ZEqShapeBase*>(&band)}) {
    EXPECT_EQ(r->X, 2.5);
    EXPECT_EQ(r->AppliedX, 2.5);
    EXPECT_EQ(r->AppliedY, 6.0);
    EXPECT_FALSE(r->Enabled);
    EXPECT_EQ(r->Type, 0);
    EXPECT_FALSE(r->Mute);
    EXPECT_EQ(r->HarmonicsDepth, 0.0);
    EXPECT_EQ(r->HarmonicsMaxCount, 16);
    EXPECT_EQ(r->HarmonicsSemitones, 12.0);
    EXPECT_FALSE(r->HarmonicsLinear);
  }
}

}  // namespace
