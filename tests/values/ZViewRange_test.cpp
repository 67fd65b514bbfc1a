#include "values/ZViewRange.h"

#include <gtest/gtest.h>

#include "io/ZXMLItem.h"
#include "values/ZValue.h"

namespace {

const ZString kZoom("Zoom");

ZStoreContext Storing(ZXMLItem& item) { return {ZStoreContext::kStoring, &item}; }
ZStoreContext Loading(ZXMLItem& item) { return {0, &item}; }

TEST(ZViewRange, OnlyWhatDiffersFromTheDefaultsIsStored) {
  ZXMLItem owner(ZString("settings"));
  ZViewRange range;
  range.Store(Storing(owner), kZoom);
  EXPECT_EQ(owner.FindSubItem(kZoom), nullptr);
  range.MinX = 0.25;
  range.MaxX = 0.5;
  range.LY = true;
  range.Store(Storing(owner), kZoom);
  ZXMLItem* node = owner.FindSubItem(kZoom);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Attributes().Count(), 3);
  EXPECT_EQ(node->GetAttributeText(ZXMLKey("MinX"), ZString()), ZString("0.25"));
  ASSERT_TRUE(node->HasAttribute(ZXMLKey("LY")));
  EXPECT_EQ(node->GetAttribute().GetType(), ZVariant::kInt8);
  // Back at the defaults, a store into the same settings leaves no node behind.
  ZViewRange defaults;
  defaults.Store(Storing(owner), kZoom);
  EXPECT_EQ(owner.FindSubItem(kZoom), nullptr);
}

TEST(ZViewRange, ALoadRoundTripsAndKeepsTheViewInsideTheRange) {
  ZXMLItem owner(ZString("settings"));
  ZViewRange stored;
  stored.MinX = 0.125;
  stored.MaxX = 0.75;
  stored.MinY = 0.5;
  stored.LX = true;
  stored.Store(Storing(owner), kZoom);
  ZViewRange loaded;
  loaded.Store(Loading(owner), kZoom);
  EXPECT_EQ(loaded.MinX, 0.125);
  EXPECT_EQ(loaded.MaxX, 0.75);
  EXPECT_EQ(loaded.MinY, 0.5);
  EXPECT_EQ(loaded.MaxY, 1.0);
  EXPECT_TRUE(loaded.LX);
  EXPECT_FALSE(loaded.LY);

  struct Case {
    double minX, maxX;
    double expectedMin, expectedMax;
  };
  const Case cases[] = {
      {1.5, 0.2, 0.9999999999, 1.0},
      {-0.5, 0.5, 0.0, 0.5},  // a document cannot move the view below the range
      {0.3, 7.0, 0.3, 1.0},
  };
  for (const Case& c : cases) {
    ZXMLItem document(ZString("settings"));
    ZXMLItem& node = *document.AddSubItem(kZoom);
    node.SetAttribute(ZXMLKey("MinX"), ZVariant(c.minX));
    node.SetAttribute(ZXMLKey("MaxX"), ZVariant(c.maxX));
    node.SetAttribute(ZXMLKey("MinY"), ZVariant(c.minX));
    node.SetAttribute(ZXMLKey("MaxY"), ZVariant(c.maxX));
    ZViewRange range;
    range.Store(Loading(document), kZoom);
    EXPECT_EQ(range.MinX, c.expectedMin) << c.minX;
    EXPECT_EQ(range.MaxX, c.expectedMax) << c.minX;
    EXPECT_EQ(range.MinY, c.expectedMin) << c.minX;
    EXPECT_EQ(range.MaxY, c.expectedMax) << c.minX;
    EXPECT_EQ(node.Attributes().Count(), 4);  // the document is read, not changed
  }
  // A missing node loads the defaults and adds none.
  ZXMLItem empty(ZString("settings"));
  ZViewRange range;
  range.MinX = 0.5;
  range.LX = true;
  range.Store(Loading(empty), kZoom);
  EXPECT_EQ(range.MinX, 0.0);
  EXPECT_FALSE(range.LX);
  EXPECT_EQ(empty.SubItemCount(), 0);
}

}  // namespace
