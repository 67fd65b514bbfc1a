// A plain equaliser graph's band records: their default layouts, how the count and a reset treat
// edits, and their stored "point" items (partial, out of range, broken and older documents) and
// the graph settings that hold them.

#include "dsp/eq/ZEqShapeList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZException.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/equalizer/ZEqBandParameterList.h"
#include "tests/values/ZStoreContexts.h"

namespace {

struct RecordGraph {
  explicit RecordGraph(int32_t bands) : graph(bands) {
    graph.Points = &graph.Shapes;
    parameters.Attach(graph, ZString());
    graph.UpdateBandRecords(false);
  }
  ZEqShape& Record(int32_t i) { return graph.Shapes.Record(i); }

  ZEqualizerGraph graph;
  ZEqBandParameterList parameters;
};

double Hertz(double logHertz) { return std::pow(10.0, logHertz); }

TEST(ZEqShapeList, SixBandsSpreadBetweenTwoShelvesWithOnlyTheMiddleOneOn) {
  RecordGraph g(6);
  ASSERT_EQ(g.graph.Shapes.Count(), 6);
  const double hertz[6] = {54.0, 144.0, 386.0, 1036.0, 2779.0, 7455.0};
  for (int32_t j = 0; j < 6; ++j) {
    const ZEqShape& r = g.Record(j);
    EXPECT_NEAR(Hertz(r.X), hertz[j], 1.0) << j;
    EXPECT_EQ(r.AppliedX, r.X) << j;
    EXPECT_EQ(r.Enabled, j == 3) << j;
    EXPECT_EQ(r.Y, 0.0) << j;
    EXPECT_EQ(r.Type, j == 0 ? kEqShapeLowShelf : j == 5 ? kEqShapeHighShelf : kEqShapePeak) << j;
  }
  RecordGraph ten(10);
  EXPECT_NEAR(Hertz(ten.Record(0).X), 37.5, 0.1);
  EXPECT_NEAR(Hertz(ten.Record(9).X), 10673.0, 1.0);
  EXPECT_TRUE(ten.Record(5).Enabled);
  RecordGraph one(1);
  EXPECT_EQ(one.Record(0).Type, kEqShapeHighShelf);
}

TEST(ZEqShapeList, ThreeBandsAreShelfPeakShelfAndAResetLaysThemOutAgain) {
  RecordGraph g(3);
  struct Expected {
    double hertz, gain;
    int32_t type;
  };
  const Expected expected[3] = {{200.0, -3.0, kEqShapeLowShelf},
                                {1414.2, 3.0, kEqShapePeak},
                                {10000.0, -3.0, kEqShapeHighShelf}};
  for (const bool afterEdits : {false, true}) {
    if (afterEdits) {
      g.Record(1).X = 2.0;
      g.Record(1).Enabled = true;
      g.Record(2).Type = kEqShapeNotch;
      g.graph.UpdateBandRecords(true);
    }
    for (int32_t j = 0; j < 3; ++j) {
      const ZEqShape& r = g.Record(j);
      EXPECT_NEAR(Hertz(r.X), expected[j].hertz, 0.1) << j;
      EXPECT_EQ(r.Y, expected[j].gain) << j;
      EXPECT_EQ(r.Type, expected[j].type) << j;
      EXPECT_EQ(r.Width, 0.9) << j;
      EXPECT_FALSE(r.Enabled) << j;
    }
  }
}

TEST(ZEqShapeList, AnUnforcedUpdateKeepsEditsAndAForcedOneRestoresTheLayout) {
  RecordGraph g(6);
  g.Record(2).Y = 7.5;
  g.Record(2).Type = kEqShapeNotch;
  g.Record(2).HarmonicItems[4] = false;
  g.graph.UpdateBandRecords(false);
  EXPECT_EQ(g.Record(2).Y, 7.5);
  EXPECT_EQ(g.Record(2).AppliedY, 7.5);
  // The band parameters were bound again: they show the edit.
  EXPECT_EQ(g.parameters.Set(2).Gain.GetValue().Get(), 7.5);
  g.graph.UpdateBandRecords(true);
  EXPECT_EQ(g.Record(2).Y, 0.0);
  EXPECT_EQ(g.Record(2).Type, kEqShapePeak);
  EXPECT_TRUE(g.Record(2).HarmonicItems[4]);
  EXPECT_EQ(g.parameters.Set(2).Gain.GetValue().Get(), 0.0);
}

TEST(ZEqShapeList, LoadingFewerPointsDisablesTheRestAndLimitsValues) {
  RecordGraph g(6);
  for (int32_t j = 0; j < 6; ++j) g.Record(j).Enabled = true;
  ZXMLItem graph(ZString("Graph"));
  ZXMLItem* first = graph.AddSubItem(ZString("point"));
  first->SetAttribute(ZXMLKey("X"), ZVariant(std::log10(5.0)));
  first->SetAttribute(ZXMLKey("Y"), ZVariant(30.0));
  first->SetAttribute(ZXMLKey("type"), ZVariant(ZString("lowshelf")));
  ZXMLItem* second = graph.AddSubItem(ZString("point"));
  second->SetAttribute(ZXMLKey("X"), ZVariant(3.0));
  second->SetAttribute(ZXMLKey("q"), ZVariant(1.0));
  second->SetAttribute(ZXMLKey("type"), ZVariant(ZString("Bell")));
  const std::string before = graph.SaveToText().ToUtf8();
  g.graph.Shapes.Store(Loading(graph));
  EXPECT_EQ(graph.SaveToText().ToUtf8(), before);
  EXPECT_EQ(g.Record(0).X, std::log10(20.0));
  EXPECT_EQ(g.Record(0).Y, 24.0);
  EXPECT_EQ(g.Record(0).Type, kEqShapeLowShelf);
  EXPECT_TRUE(g.Record(0).Enabled);
  EXPECT_NEAR(g.Record(1).Width, 0.8227024747918822, 1e-12);
  EXPECT_EQ(g.Record(1).Type, kEqShapePeak);
  EXPECT_TRUE(g.Record(1).Enabled);
  for (int32_t j = 2; j < 6; ++j) EXPECT_FALSE(g.Record(j).Enabled) << j;

  // Points beyond the records are ignored.
  for (int32_t extra = 0; extra < 6; ++extra) graph.AddSubItem(ZString("point"))->SetAttribute(ZXMLKey("X"), ZVariant(2.0));
  EXPECT_EQ(g.graph.Shapes.StoreItems(Loading(graph), ZString("point")), 6);
}

TEST(ZEqShapeList, StoredPointsReadBackToTheSameDocument) {
  RecordGraph g(6);
  g.Record(1).Y = -4.25;
  g.Record(1).Width = ZEqShape::WidthOfQ(2.5);
  g.Record(1).Type = kEqShapeBandPass;
  g.Record(1).Order = 2;
  g.Record(4).HarmonicItems[3] = false;
  g.Record(4).Mute = true;
  ZXMLItem stored(ZString("Graph"));
  EXPECT_EQ(g.graph.Shapes.StoreItems(Storing(stored), ZString("point")), 6);
  EXPECT_EQ(stored.SubItemCount(), 6);
  ZXMLItem* point = stored.FirstSubItem();
  EXPECT_TRUE(point->HasAttribute(ZXMLKey("X")));
  EXPECT_TRUE(point->HasAttribute(ZXMLKey("Enabled")));  // off: written
  EXPECT_EQ(point->GetAttribute().GetInt(), 0);

  RecordGraph other(6);
  other.graph.Shapes.Store(Loading(stored));
  ZXMLItem again(ZString("Graph"));
  other.graph.Shapes.Store(Storing(again));
  EXPECT_EQ(again.SaveToText().ToUtf8(), stored.SaveToText().ToUtf8());
  EXPECT_EQ(other.Record(1).Type, kEqShapeBandPass);
  EXPECT_FALSE(other.Record(4).HarmonicItems[3]);
  EXPECT_EQ(other.Record(1).AppliedY, -4.25);
}

TEST(ZEqShapeList, ABrokenPointLeavesEveryRecordAsItWas) {
  RecordGraph g(6);
  ZXMLItem graph(ZString("Graph"));
  ZXMLItem* fine = graph.AddSubItem(ZString("point"));
  fine->SetAttribute(ZXMLKey("X"), ZVariant(2.0));
  fine->SetAttribute(ZXMLKey("Y"), ZVariant(5.0));
  ZXMLItem* broken = graph.AddSubItem(ZString("point"));
  broken->SetAttribute(ZXMLKey("X"), ZVariant(2.0));
  broken->GetOrAddSubItem(ZString("Harmonics"))->AddSubItem(ZString("Item2"));
  EXPECT_THROW(g.graph.Shapes.Store(Loading(graph)), ZException);
  EXPECT_EQ(g.Record(0).Y, 0.0);
  EXPECT_TRUE(g.Record(3).Enabled);
}

// A settings load builds its bands aside: a "Graph" that breaks after good bands were loaded keeps
// those bands, not the reset layout; a settings document without "Graph" leaves no band on.
TEST(ZEqShapeList, ASettingsLoadThatBreaksInsideGraphKeepsThePreviousBands) {
  RecordGraph g(6);
  ZXMLItem good(ZString("Settings"));
  ZXMLItem* point = good.GetOrAddSubItem(ZString("Graph"))->AddSubItem(ZString("point"));
  point->SetAttribute(ZXMLKey("X"), ZVariant(2.0));
  point->SetAttribute(ZXMLKey("Y"), ZVariant(-7.0));
  g.graph.StoreSettings(Loading(good));
  ASSERT_EQ(g.Record(0).AppliedY, -7.0);
  ASSERT_FALSE(g.Record(3).Enabled);

  ZXMLItem broken(ZString("Settings"));
  ZXMLItem* points = broken.GetOrAddSubItem(ZString("Graph"));
  ZXMLItem* fine = points->AddSubItem(ZString("point"));
  fine->SetAttribute(ZXMLKey("X"), ZVariant(2.5));
  fine->SetAttribute(ZXMLKey("Y"), ZVariant(4.0));
  ZXMLItem* bad = points->AddSubItem(ZString("point"));
  bad->SetAttribute(ZXMLKey("X"), ZVariant(2.0));
  bad->GetOrAddSubItem(ZString("Harmonics"))->AddSubItem(ZString("Item2"));
  EXPECT_THROW(g.graph.StoreSettings(Loading(broken)), ZException);
  EXPECT_EQ(g.Record(0).Y, -7.0);
  EXPECT_EQ(g.Record(0).X, 2.0);
  EXPECT_TRUE(g.Record(0).Enabled);
  for (int32_t j = 1; j < 6; ++j) EXPECT_FALSE(g.Record(j).Enabled) << j;
  EXPECT_EQ(g.parameters.Set(0).Gain.GetValue().Get(), -7.0);

  ZXMLItem none(ZString("Settings"));
  g.graph.StoreSettings(Loading(none));
  for (int32_t j = 0; j < 6; ++j) EXPECT_FALSE(g.Record(j).Enabled) << j;
  EXPECT_EQ(g.Record(0).Y, 0.0);
}

// Before the band records, the automatic equaliser wrote "Enabled" only for enabled bands and
// kept the width under "Q".
TEST(ZEqShapeList, TheOlderPointFormStillLoads) {
  RecordGraph g(10);
  ZXMLItem graph(ZString("Graph"));
  ZXMLItem* on = graph.AddSubItem(ZString("point"));
  on->SetAttribute(ZXMLKey("Enabled"), ZVariant(static_cast<int8_t>(1)));
  on->SetAttribute(ZXMLKey("X"), ZVariant(2.5));
  on->SetAttribute(ZXMLKey("Y"), ZVariant(-6.0));
  on->SetAttribute(ZXMLKey("Q"), ZVariant(0.25));
  on->SetAttribute(ZXMLKey("type"), ZVariant(ZString("HighShelf")));
  for (int32_t j = 1; j < 10; ++j) graph.AddSubItem(ZString("point"));
  g.graph.Shapes.Store(Loading(graph));
  EXPECT_TRUE(g.Record(0).Enabled);
  EXPECT_EQ(g.Record(0).Width, 0.25);
  EXPECT_EQ(g.Record(0).AppliedY, -6.0);
  EXPECT_EQ(g.Record(0).Type, kEqShapeHighShelf);
  for (int32_t j = 1; j < 10; ++j) {
    EXPECT_FALSE(g.Record(j).Enabled) << j;
    EXPECT_EQ(g.Record(j).X, 3.0) << j;
  }
}

}  // namespace
