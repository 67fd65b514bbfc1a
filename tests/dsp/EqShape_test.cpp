// The equaliser band record and its dynamics settings: what a band writes into its element, in
// which order, and what a load makes of hand-written or older documents.

#include "dsp/eq/EqShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZException.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/values/ZStoreContexts.h"

namespace {

std::string EqAttributeNames(const ZXMLItem& item) {
  std::string out;
  for (const ZXMLAttributeNode* n = item.Attributes().First(); n != nullptr; n = n->next) {
    out += n->key.GetName().ToString().ToUtf8() + " ";
  }
  return out;
}

void Set(ZXMLItem& item, const char* key, const ZVariant& value) {
  item.SetAttribute(ZXMLKey(ZString::FromCString(key)), value);
}

ZString Text(const char* text) { return ZString::FromCString(text); }

TEST(EqShape, AFreshBandWritesItsPointAndTheSquaredShapeOnly) {
  EqShape band;
  band.X = 3.0;
  band.Y = 4.5;
  ZXMLItem item(Text("point"));
  band.Store(Storing(item));
  EXPECT_EQ(EqAttributeNames(item), "X Y Dynamics.Shape ");
  ASSERT_TRUE(Has(item, "Dynamics.Shape"));
  EXPECT_EQ(item.GetAttribute().ToString(), Text("Squared"));
  EXPECT_EQ(item.SubItemCount(), 0);
}

TEST(EqShape, AChangedBandRoundTripsInStepOrder) {
  EqShape band;
  band.X = 2.5;
  band.Y = -6.0;
  band.Enabled = false;
  band.Q = 0.3;
  band.Type = kEqBandLowShelf;
  band.Order = 7;
  band.HarmonicsDepth = 0.5;
  band.HarmonicsMaxCount = 4;
  band.HarmonicsSemitones = 7.0;
  band.HarmonicsLinear = true;
  band.Left = false;
  band.Mute = true;
  band.HarmonicEnabled[3] = false;
  band.Dynamics.Depth = 3.0;
  band.Dynamics.Mode = kEqDynamicsEntireSpectrum;
  band.Dynamics.Shape = kEqShapeLinear;
  band.Dynamics.HighPassQ = 0.2;
  band.Dynamics.GainShapeEnabled = true;
  band.Dynamics.GainShapeScale = 2.0;
  band.Dynamics.HarmonicsByFundamental = true;
  ZXMLItem item(Text("point"));
  band.Store(Storing(item));
  EXPECT_EQ(EqAttributeNames(item),
            "X Y Enabled q type Order Harmonics.Depth Harmonics.MaxCount Harmonics.Semitones "
            "Harmonics.Linear L Mute Dynamics.Depth Dynamics.Mode Dynamics.HighPassQ "
            "Dynamics.GainShapeEnabled Dynamics.GainShapeScale Dynamics.HarmonicsByFundamental ");
  ASSERT_TRUE(Has(item, "type"));
  EXPECT_EQ(item.GetAttribute().ToString(), Text("LowShelf"));

  EqShape loaded;
  loaded.Store(LoadingPlain(item));
  ZXMLItem again(Text("point"));
  loaded.Store(Storing(again));
  EXPECT_EQ(EqAttributeNames(again), EqAttributeNames(item));
  EXPECT_NEAR(loaded.Q, 0.3, 1e-12);
  EXPECT_EQ(loaded.Type, kEqBandLowShelf);
  EXPECT_FALSE(loaded.HarmonicEnabled[3]);
  EXPECT_TRUE(loaded.HarmonicEnabled[4]);
  EXPECT_EQ(loaded.Dynamics.Shape, kEqShapeLinear);
  EXPECT_EQ(loaded.Dynamics.Mode, kEqDynamicsEntireSpectrum);
  EXPECT_EQ(loaded.Dynamics.GainShape.GetPointCount(), 2);
  // The applied copies follow a load.
  EXPECT_EQ(loaded.AppliedX, 2.5);
  EXPECT_EQ(loaded.AppliedY, -6.0);
  EXPECT_EQ(loaded.AppliedDepth, 3.0);
}

TEST(EqShape, QLoadsAsAClampedPosition) {
  struct Case {
    double q, n;
  } cases[] = {{20.0, 0.0},
               {0.05, 1.0},
               {0.0, 1.0},
               {1.0, 0.8227024747918825},
               {0.7071067811865476, EqShape::kDefaultQ},
               // Beyond 20 a band stays the narrowest, however large the stored q.
               {30.0, 0.0},
               {40.0, 0.0},
               {1e6, 0.0}};
  for (const Case& c : cases) {
    ZXMLItem item(Text("point"));
    Set(item, "q", ZVariant(c.q));
    EqShape band;
    band.Store(LoadingPlain(item));
    EXPECT_NEAR(band.Q, c.n, 1e-12) << c.q;
  }
  EqShape band;
  band.Q = EqShape::PositionOfQ(0.70711);
  ZXMLItem item(Text("point"));
  band.Store(Storing(item));
  EXPECT_FALSE(Has(item, "q"));
}

TEST(EqShape, ALoadedQIsWrittenBackAsTheSameNumber) {
  // The stored number and the position are not exact inverses in floating point; what a load
  // made of a number must store as that number again.
  for (const double q : {2.0, 0.3, 1.0 / 3.0, 7.77, 12.5, 19.99}) {
    ZXMLItem item(Text("point"));
    Set(item, "q", ZVariant(q));
    EqShape band;
    band.Store(LoadingPlain(item));
    ZXMLItem first(Text("point"));
    band.Store(Storing(first));
    EqShape again;
    again.Store(LoadingPlain(first));
    EXPECT_EQ(again.Q, band.Q) << q;
    ZXMLItem second(Text("point"));
    again.Store(Storing(second));
    EXPECT_EQ(second.GetAttributeText(ZXMLKey("q"), ZString()),
              first.GetAttributeText(ZXMLKey("q"), ZString()))
        << q;
  }
}

TEST(EqShape, TypeAndOrderLoadThroughTheirReaders) {
  struct Case {
    ZVariant value;
    int32_t type;
  } cases[] = {{ZVariant(Text("lowshelf")), kEqBandLowShelf},
               {ZVariant(Text("Peak")), kEqBandPeak},
               {ZVariant(Text("Bell")), kEqBandPeak},
               {ZVariant(Text("")), kEqBandPeak},
               {ZVariant(int32_t{3}), kEqBandPeak}};
  for (const Case& c : cases) {
    ZXMLItem item(Text("point"));
    Set(item, "type", c.value);
    Set(item, "Order", ZVariant(2.6));
    EqShape band;
    band.Type = kEqBandNotch;
    band.Store(LoadingPlain(item));
    EXPECT_EQ(band.Type, c.type) << c.value.ToString().ToUtf8();
    EXPECT_EQ(band.Order, 3);
  }
}

TEST(EqShape, HarmonicSwitchesLoadFromAttributesAndValueElements) {
  ZXMLItem item(Text("point"));
  ZXMLItem* harmonics = item.AddSubItem(Text("Harmonics"));
  Set(*harmonics, "Item3", ZVariant(int8_t{0}));
  Set(*harmonics->AddSubItem(Text("Item5")), "value", ZVariant(Text("0")));
  EqShape band;
  band.HarmonicEnabled[0] = false;
  band.Store(LoadingPlain(item));
  for (int32_t i = 0; i < EqShape::kHarmonicCount; ++i) {
    EXPECT_EQ(band.HarmonicEnabled[i], i != 3 && i != 5) << i;
  }
  // Without "Harmonics" the switches stay as they are.
  band.HarmonicEnabled[0] = false;
  ZXMLItem bare(Text("point"));
  band.Store(LoadingPlain(bare));
  EXPECT_FALSE(band.HarmonicEnabled[0]);

  // An "Item" element without "value" fails the load and leaves the band whole.
  ZXMLItem broken(Text("point"));
  Set(broken, "Y", ZVariant(9.0));
  broken.AddSubItem(Text("Harmonics"))->AddSubItem(Text("Item2"));
  band.Y = 1.0;
  EXPECT_THROW(band.Store(LoadingPlain(broken)), ZException);
  EXPECT_EQ(band.Y, 1.0);
  EXPECT_FALSE(band.HarmonicEnabled[0]);
  EXPECT_EQ(broken.FindSubItem(Text("Harmonics"))->SubItemCount(), 1);
}

TEST(EqBandDynamics, ShapeAndModeNamesLoadWithTheirQuirks) {
  struct Case {
    const char* key;
    const char* text;  // null: the key is missing
    int32_t expected;
  } cases[] = {{"Dynamics.Shape", "logarithmic", kEqShapeLogarithmic},
               {"Dynamics.Shape", "Linear", kEqShapeLinear},
               {"Dynamics.Shape", "Cubic", kEqShapeSquared},
               {"Dynamics.Shape", "", kEqShapeSquared},
               {"Dynamics.Shape", nullptr, kEqShapeLinear},
               {"Dynamics.Mode", "Entire spectrum", kEqDynamicsEntireSpectrum},
               {"Dynamics.Mode", "filtered", kEqDynamicsFiltered},
               {"Dynamics.Mode", "Filtered compensated", kEqDynamicsFilteredCompensated},
               {"Dynamics.Mode", "Peak", kEqDynamicsFilteredCompensated}};
  for (const Case& c : cases) {
    ZXMLItem item(Text("point"));
    if (c.text != nullptr) Set(item, c.key, ZVariant(Text(c.text)));
    EqBandDynamics d;
    d.Reset(EqShape::kDefaultQ);
    d.Mode = kEqDynamicsFiltered;
    d.Store(LoadingPlain(item), EqShape::kDefaultQ);
    const bool shape = std::string(c.key) == "Dynamics.Shape";
    EXPECT_EQ(shape ? d.Shape : d.Mode, c.expected) << c.key << " " << (c.text ? c.text : "-");
  }
}

TEST(EqBandDynamics, SwitchedOffPartsAreNeitherReadNorWritten) {
  ZXMLItem item(Text("point"));
  Set(item, "Dynamics.GainShapeShift", ZVariant(5.0));
  Set(item, "Dynamics.LinkGrid0_1", ZVariant(0.5f));
  Set(item, "Dynamics.HighPassQ", ZVariant(0.25));
  EqBandDynamics d;
  d.Reset(EqShape::kDefaultQ);
  d.Store(LoadingPlain(item), 0.4);
  EXPECT_EQ(d.GainShapeShift, 0.0);
  EXPECT_EQ(d.LowPassQ, 0.4);  // missing: the passed default
  EXPECT_EQ(d.HighPassQ, 0.25);
  EXPECT_EQ(item.SubItemCount(), 0);
  ZXMLItem out(Text("point"));
  d.Store(Storing(out), 0.4);
  // The missing shape loaded as Linear, which is not written.
  EXPECT_EQ(EqAttributeNames(out), "Dynamics.HighPassQ ");

  // A gain shape element without points loads as the straight line 0 to 1, and a missing one
  // is not added to the document.
  ZXMLItem shaped(Text("point"));
  Set(shaped, "Dynamics.GainShapeEnabled", ZVariant(int8_t{1}));
  d.Store(LoadingPlain(shaped), 0.4);
  EXPECT_EQ(shaped.SubItemCount(), 0);
  ASSERT_EQ(d.GainShape.GetPointCount(), 2);
  EXPECT_EQ(d.GainShape.GetPoint(0).y, 0.0);
  EXPECT_EQ(d.GainShape.GetPoint(1).y, 1.0);
}

TEST(EqBandDynamics, LinkGridCellsHaveKeysOfTheirOwnAndOldKeysStillLoad) {
  EqBandDynamics d;
  d.Reset(EqShape::kDefaultQ);
  d.LinkGridEnabled = true;
  d.LinkGrid.Resize(12, 12);
  d.LinkGrid.Fill(1.0f);
  d.LinkGrid.At(1, 11) = 0.25f;
  d.LinkGrid.At(11, 1) = 0.75f;
  d.LinkGrid.At(1, 2) = 0.5f;
  ZXMLItem item(Text("point"));
  d.Store(Storing(item), EqShape::kDefaultQ);
  EXPECT_EQ(EqAttributeNames(item),
            "Dynamics.Shape Dynamics.LinkGridEnabled LinkGrid1_2 LinkGrid1_11 LinkGrid11_1 ");

  EqBandDynamics loaded;
  loaded.Reset(EqShape::kDefaultQ);
  loaded.LinkGrid.Resize(12, 12);
  loaded.Store(LoadingPlain(item), EqShape::kDefaultQ);
  EXPECT_EQ(loaded.LinkGrid.At(1, 11), 0.25f);
  EXPECT_EQ(loaded.LinkGrid.At(11, 1), 0.75f);
  EXPECT_EQ(loaded.LinkGrid.At(1, 2), 0.5f);
  EXPECT_EQ(loaded.LinkGrid.At(2, 1), 1.0f);

  // A document of the older form: no separator, cells outside the grid ignored.
  ZXMLItem old(Text("point"));
  Set(old, "Dynamics.LinkGridEnabled", ZVariant(int8_t{1}));
  Set(old, "LinkGrid12", ZVariant(0.5f));
  Set(old, "LinkGrid35", ZVariant(0.1f));
  loaded.LinkGrid.Resize(3, 3);
  loaded.Store(LoadingPlain(old), EqShape::kDefaultQ);
  EXPECT_EQ(loaded.LinkGrid.At(1, 2), 0.5f);
  EXPECT_EQ(loaded.LinkGrid.At(0, 0), 1.0f);
}

}  // namespace
