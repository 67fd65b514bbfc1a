#include <gtest/gtest.h>

#include <cstdint>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "io/ZXMLItem.h"
#include "tests/views/graph/ZEnvelopeGraphFixture.h"
#include "views/graph/ZEnvelopeThumbnail.h"

namespace {

class ZEnvelopeGraphPresets : public ZEnvelopeGraphFixture {
 protected:
  // A preset stored from this layer's envelope, under a document root.
  ZXMLItem& StoreInto(ZXMLItem& root) {
    ZXMLItem& node = *root.AddSubItem(ZString("preset"));
    EXPECT_TRUE(graph.StorePreset(node, 0, nullptr, true, ZString()));
    return node;
  }
};

TEST_F(ZEnvelopeGraphPresets, AMarkedDocumentLandsOnTheNewRangeAndAnUnmarkedOneDoesNot) {
  SetPoints({{0.0, 0.2}, {0.25, 0.6}, {1.0, 0.9}});
  ZXMLItem document(ZString("root"));
  ZXMLItem& node = StoreInto(document);
  EXPECT_DOUBLE_EQ(node.GetRequiredAttribute(ZXMLKey("maxx")).GetDouble(), 1.0);
  EXPECT_DOUBLE_EQ(node.GetRequiredAttribute(ZXMLKey("miny")).GetDouble(), 0.0);

  struct Case {
    bool marked;
    double secondX;
  };
  for (const Case c : {Case{true, 0.5}, Case{false, 0.25}}) {
    Env().MaxX = 2.0;
    SetPoints({{0.0, 0.0}, {2.0, 0.0}});
    document.SetFlags(c.marked ? ZXMLItem::kFlagPreset : 0);
    const int32_t revision = Env().GetRevision();
    EXPECT_TRUE(graph.LoadPreset(node, nullptr));
    EXPECT_NE(Env().GetRevision(), revision);
    ASSERT_EQ(Env().GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(Env().GetPoint(1).x, c.secondX) << c.marked;
    EXPECT_DOUBLE_EQ(Env().GetPoint(1).y, 0.6);
    Env().MaxX = 1.0;
  }
}

TEST_F(ZEnvelopeGraphPresets, APictureIsDrawnOnceAndLeavesTheDocumentUnmarked) {
  // Stored flat at MaxY over x 0..1, shown for an envelope of x 0..2: the whole width is drawn.
  SetPoints({{0.0, 1.0}, {0.5, 1.0}, {1.0, 1.0}});
  ZXMLItem document(ZString("root"));
  ZXMLItem& node = StoreInto(document);
  Env().MaxX = 2.0;
  const ZBitmap& picture = graph.GetPresetThumbnail(node, *editor);
  EXPECT_EQ(document.GetFlags() & ZXMLItem::kFlagPreset, 0);
  EXPECT_EQ(&picture, &graph.GetPresetThumbnail(node, *editor));
  ASSERT_EQ(picture.Width(), 48);
  ASSERT_EQ(picture.Height(), 48);
  const auto alpha = [&](int32_t x, int32_t y) { return picture.Pixels()[y * 48 + x] >> 24; };
  // The outline at an eighth of the colour's alpha, transparent inside, the line on row 0 from
  // column 1 to 46 above the outline.
  const uint32_t outline = alpha(0, 20);
  EXPECT_EQ(outline, ((editor->GetColor(4) >> 24) + 1) / 8);
  EXPECT_EQ(alpha(20, 20), 0u);
  for (int32_t x = 1; x <= 46; ++x) EXPECT_GT(alpha(x, 0), outline) << x;
  EXPECT_EQ(alpha(47, 0), outline);
  for (int32_t x = 2; x <= 45; ++x) EXPECT_EQ(alpha(x, 2), 0u) << x;
  Env().MaxX = 1.0;
}

TEST_F(ZEnvelopeGraphPresets, ADrawerOfTwoPixelsGetsNoLine) {
  SetPoints({{0.0, 0.0}, {1.0, 1.0}});
  for (const ZSize size : {ZSize{2, 40}, ZSize{40, 2}}) {
    ZBitmap bitmap(size);
    bitmap.Fill(0);
    ZDrawerToZBitmap drawer(&bitmap);
    DrawEnvelopeThumbnail(Env(), drawer, ZBlendModes::Overlay);
    for (int32_t i = 0; i < size.width * size.height; ++i) EXPECT_EQ(bitmap.Pixels()[i], 0u);
  }
}

}  // namespace
