#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "tests/draw/ZRecordingDrawer.h"

namespace M = ZBlendModes;
namespace L = ZBitmapLayouts;

namespace placementtest {

// Keeps every call of the image and fill operations in order.
class SequenceDrawer : public ZRecordingDrawer {
 public:
  SequenceDrawer() : ZRecordingDrawer(200, 100) {}
  std::vector<std::string> calls;

  using ZRecordingDrawer::BitBlt;
  using ZRecordingDrawer::StretchBlt;
  void PatBlt(const ZRect& t, const ZBitmap& b, const ZRect& s, uint8_t a, ZBlendMode m) override {
    ZRecordingDrawer::PatBlt(t, b, s, a, m);
    Keep(a, m);
  }
  void BitBlt(const ZRect& t, const ZBitmap& b, ZPoint p, uint8_t a, ZBlendMode m) override {
    ZRecordingDrawer::BitBlt(t, b, p, a, m);
    calls.push_back(last);
  }
  void StretchBlt(const ZRect& t, const ZBitmap& b, const ZRect& s, uint8_t a,
                  ZBlendMode m) override {
    ZRecordingDrawer::StretchBlt(t, b, s, a, m);
    Keep(a, m);
  }
  void StretchBltH(const ZRect& t, const ZBitmap& b, const ZRect& s, uint8_t a,
                   ZBlendMode m) override {
    ZRecordingDrawer::StretchBltH(t, b, s, a, m);
    Keep(a, m);
  }
  void StretchBltV(const ZRect& t, const ZBitmap& b, const ZRect& s, uint8_t a,
                   ZBlendMode m) override {
    ZRecordingDrawer::StretchBltV(t, b, s, a, m);
    Keep(a, m);
  }
  void FillRectangle(ZRect& r, uint32_t color, ZBlendMode m) override {
    ZRecordingDrawer::FillRectangle(r, color, m);
    char text[32];
    std::snprintf(text, sizeof text, " %08X", color);
    calls.push_back(last + text + " " + std::to_string(m));
  }

 private:
  void Keep(uint8_t a, ZBlendMode m) {
    calls.push_back(last + " " + std::to_string(a) + " " + std::to_string(m));
  }
};

using Calls = std::vector<std::string>;

}  // namespace placementtest

TEST(ZBitmapPlacement, LayoutPicksTheOperation) {
  const ZBitmap image(ZSize{8, 6});
  placementtest::SequenceDrawer d;
  const ZRect t{1, 2, 30, 40};
  const ZRect s{0, 0, 7, 5};
  for (ZBitmapLayout layout : {L::Stretch, L::HPattern, L::VPattern, L::Pattern})
    d.DrawBitmapByLayout(t, image, s, layout, 200, M::Add);
  for (ZBitmapLayout layout = 4; layout <= 7; ++layout)
    d.DrawBitmapByLayout(t, image, s, layout, 200, M::Add);
  d.DrawBitmapByLayout(t, ZBitmap(), s, L::Stretch, 200, M::Add);
  EXPECT_EQ(d.calls, (placementtest::Calls{"StretchBlt (1,2,30,40) (0,0,7,5) 200 15",
                                           "StretchBltV (1,2,30,40) (0,0,7,5) 200 15",
                                           "StretchBltH (1,2,30,40) (0,0,7,5) 200 15",
                                           "PatBlt (1,2,30,40) (0,0,7,5) 200 15"}));
  try {
    d.DrawBitmapByLayout(t, image, s, 8, 200, M::Add);
    FAIL() << "layout 8 was accepted";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Invalid bitmap layout flags specified for processing.");
  }
  EXPECT_STREQ(ZBitmapLayoutNames[1], "HPattern");
  EXPECT_STREQ(ZBitmapLayoutNames[4], "Disabled");
  EXPECT_EQ(ZBitmapLayoutNames[5], nullptr);
}

TEST(ZBitmapPlacement, NinePartImages) {
  const ZBitmap image(ZSize{64, 64});
  const ZRect whole{0, 0, 63, 63};
  {
    // At its own size with scale 1: one transfer of the whole source.
    placementtest::SequenceDrawer d;
    EXPECT_EQ(d.DrawBitmapWithBorders(ZRect{10, 20, 73, 83}, image, whole, ZSize{10, 10}, L::Stretch,
                                      L::VPattern, L::HPattern, 90, M::AlphaBlend, 1.0),
              1.0);
    EXPECT_EQ(d.calls, (placementtest::Calls{"BitBlt (10,20,73,83) (0,0) 90 1"}));
  }
  {
    // 15 x 40 is narrower than two corners: g' = min(1, 14 / 20, 39 / 20) = 0.7, corners 7 x 7.
    placementtest::SequenceDrawer d;
    EXPECT_EQ(d.DrawBitmapWithBorders(ZRect{0, 0, 14, 39}, image, whole, ZSize{10, 10},
                                      L::Pattern, L::VPattern, L::HPattern, 255, M::Copy, 1.0),
              0.7);
    EXPECT_EQ(d.calls, (placementtest::Calls{
                           "StretchBltH (7,0,7,6) (10,0,53,9) 255 12",
                           "StretchBltH (7,33,7,39) (10,54,53,63) 255 12",
                           "StretchBlt (0,0,6,6) (0,0,9,9) 255 12",
                           "StretchBlt (0,33,6,39) (0,54,9,63) 255 12",
                           "StretchBlt (8,0,14,6) (54,0,63,9) 255 12",
                           "StretchBlt (8,33,14,39) (54,54,63,63) 255 12",
                           "StretchBltV (0,7,6,32) (0,10,9,53) 255 12",
                           "StretchBltV (8,7,14,32) (54,10,63,53) 255 12",
                           "PatBlt (7,7,7,32) (10,10,53,53) 255 12"}));
  }
  {
    // Exact corners at scale 1 are copied from the source's corners.
    placementtest::SequenceDrawer d;
    EXPECT_EQ(d.DrawBitmapWithBorders(ZRect{0, 0, 99, 79}, image, whole, ZSize{10, 12},
                                      L::Stretch, L::Stretch, L::Stretch, 255, M::Copy, 1.0),
              1.0);
    EXPECT_EQ(d.calls, (placementtest::Calls{
                           "StretchBlt (10,0,89,11) (10,0,53,11) 255 12",
                           "StretchBlt (10,68,89,79) (10,52,53,63) 255 12",
                           "BitBlt (0,0,9,11) (0,0) 255 12",
                           "BitBlt (0,68,9,79) (0,52) 255 12",
                           "BitBlt (90,0,99,11) (54,0) 255 12",
                           "BitBlt (90,68,99,79) (54,52) 255 12",
                           "StretchBlt (0,12,9,67) (0,12,9,51) 255 12",
                           "StretchBlt (90,12,99,67) (54,12,63,51) 255 12",
                           "StretchBlt (10,12,89,67) (10,12,53,51) 255 12"}));
  }
  {
    // Corner width 40 on a 50-wide image is cut to 24; corner height 0 draws no top or bottom
    // edge and no corners.
    const ZBitmap wide(ZSize{50, 30});
    placementtest::SequenceDrawer d;
    d.DrawBitmapWithBorders(ZRect{0, 0, 119, 59}, wide, ZRect{0, 0, 49, 29}, ZSize{40, 0},
                            L::Stretch, L::Stretch, L::Stretch, 255, M::Copy, 1.0);
    EXPECT_EQ(d.calls, (placementtest::Calls{"StretchBlt (0,0,23,59) (0,0,23,29) 255 12",
                                             "StretchBlt (96,0,119,59) (26,0,49,29) 255 12",
                                             "StretchBlt (24,0,95,59) (24,0,25,29) 255 12"}));
  }
  {
    // Without corners the centre layout fills the target; an empty target draws nothing
    // beyond it (the shrunk corners never grow the centre).
    placementtest::SequenceDrawer d;
    d.DrawBitmapWithBorders(ZRect{0, 0, 9, 9}, image, whole, ZSize{0, 0}, L::VPattern,
                            L::Stretch, L::Stretch, 255, M::Copy, 2.0);
    EXPECT_EQ(d.calls, (placementtest::Calls{"StretchBltH (0,0,9,9) (0,0,63,63) 255 12"}));
    d.calls.clear();
    d.DrawBitmapWithBorders(ZRect{10, 0, 8, 30}, image, whole, ZSize{10, 0}, L::Stretch,
                            L::Stretch, L::Stretch, 255, M::Copy, 1.0);
    EXPECT_EQ(d.calls, (placementtest::Calls{"StretchBlt (10,0,8,30) (10,0,53,63) 255 12"}));
    EXPECT_EQ(d.DrawBitmapWithBorders(ZRect{0, 0, 9, 9}, ZBitmap(), whole, ZSize{4, 4},
                                      L::Stretch, L::Stretch, L::Stretch, 255, M::Copy, 0.5),
              1.0);
  }
}

TEST(ZBitmapPlacement, CentredAndFitToWidth) {
  placementtest::SequenceDrawer d;
  const ZBitmap small(ZSize{3, 2});
  d.StretchBltCentered(ZPoint{10, 10}, small, ZSize{5, 4}, 255, M::AlphaBlend);
  EXPECT_EQ(d.calls, (placementtest::Calls{"StretchBlt (8,8,12,11) (0,0,2,1) 255 1"}));

  // 200 x 100 across 400 x 300: the image fills 200 rows, the colour (alpha 128 scaled by
  // 200: (129 x 200) >> 8 = 100) the other 100.
  const ZBitmap image(ZSize{200, 100});
  d.calls.clear();
  d.StretchBltFitWidth(ZRect{0, 0, 399, 299}, image, 0, 0x80102030u, 200, M::AlphaBlend);
  EXPECT_EQ(d.calls, (placementtest::Calls{"StretchBlt (0,0,399,199) (0,0,199,99) 200 1",
                                           "FillRectangle (0,200,399,299) 64102030 1"}));
  // Rows 10: the first 90 rows fill 180 rows, the last 10 stretch over the other 120.
  d.calls.clear();
  d.StretchBltFitWidth(ZRect{0, 0, 399, 299}, image, 10, 0x80102030u, 200, M::AlphaBlend);
  EXPECT_EQ(d.calls, (placementtest::Calls{"StretchBlt (0,0,399,179) (0,0,199,89) 200 1",
                                           "StretchBlt (0,180,399,299) (0,90,199,99) 200 1"}));
  // A transparent fill colour fills nothing; an image without pixels draws nothing.
  d.calls.clear();
  d.StretchBltFitWidth(ZRect{0, 0, 399, 299}, image, 0, 0x00102030u, 200, M::AlphaBlend);
  d.StretchBltFitWidth(ZRect{0, 0, 399, 299}, ZBitmap(), 0, 0xFF102030u, 200, M::AlphaBlend);
  d.StretchBltCentered(ZPoint{10, 10}, ZBitmap(), ZSize{5, 4}, 255, M::AlphaBlend);
  EXPECT_EQ(d.calls, (placementtest::Calls{"StretchBlt (0,0,399,199) (0,0,199,99) 200 1"}));
}
