#include "widgets/skin/ZSkinText.h"

#include <gtest/gtest.h>

#include "gui/ZDrawerProxy.h"
#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZSkinTextTest : public ZSkinFixture {
 protected:
  ZSkinText& Text(const Keys& keys) { return Loaded(*new ZSkinText(root.get(), ZString("text")), keys); }
  // The rows that hold any non-white pixel, as runs [first, last].
  static std::vector<std::pair<int32_t, int32_t>> InkedRows(const ZBitmap& bitmap) {
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
      bool inked = false;
      for (int32_t x = 0; x < bitmap.Width(); ++x) inked = inked || At(bitmap, x, y) != 0xFFFFFFFFu;
      if (!inked) continue;
      if (!runs.empty() && runs.back().second == y - 1) {
        runs.back().second = y;
      } else {
        runs.push_back({y, y});
      }
    }
    return runs;
  }
};

TEST_F(ZSkinTextTest, ACaretBreaksTheLine) {
  ZSkinText& two = Text({{"text", "Low^Cut"}, {"size", "120,80"}});
  EXPECT_EQ(two.GetText().ToUtf8(), "Low\nCut");
  EXPECT_EQ(InkedRows(Painted(two)).size(), 2u);
  ZSkinText& one = Text({{"text", "LowCut"}, {"size", "120,80"}});
  EXPECT_EQ(InkedRows(Painted(one)).size(), 1u);
}

TEST_F(ZSkinTextTest, TheFontShiftIsScaledAndAnEmptyTextDrawsNothing) {
  ZSkinText& text = Text({{"text", "Gain"}, {"size", "100,30"}, {"fontshift", "1,-1"}, {"color", "FF000080"}});
  text.scale = {2.0, 2.0};
  std::vector<ZTextRecord> texts;
  Painted(text, &texts);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rect, (ZRect{2, -2, 101, 27}));
  EXPECT_EQ(texts[0].color, 0x80FF0000u);
  text.SetEnabled(false);
  Painted(text, &texts);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].color, 0x0FFF0000u);  // ((128 + 1) * 30) >> 8

  ZSkinText& empty = Text({{"size", "100,30"}});
  Painted(empty, &texts);
  EXPECT_TRUE(texts.empty());
}

// A control paints through a drawer placed at its window position: the text goes there too.
TEST_F(ZSkinTextTest, TheTextIsDrawnAtTheDrawersOrigin) {
  ZSkinText& text = Text({{"text", "Gain"}, {"size", "60,20"}, {"color", "000000FF"}});
  ZBitmap window(ZSize{120, 60});
  window.Fill(0xFFFFFFFFu);
  ZRecordingDrawer windowDrawer(&window);
  ZDrawerProxy placed(windowDrawer, ZPoint{40, 30}, 60, 20);
  text.PaintStyleBackground(placed);
  ASSERT_EQ(windowDrawer.texts.size(), 1u);
  EXPECT_EQ(windowDrawer.texts[0].rect, (ZRect{40, 30, 99, 49}));
  bool inkOutside = false;
  bool inkInside = false;
  for (int32_t y = 0; y < window.Height(); ++y) {
    for (int32_t x = 0; x < window.Width(); ++x) {
      const bool inked = At(window, x, y) != 0xFFFFFFFFu;
      const bool inside = x >= 40 && y >= 30 && x < 100 && y < 50;
      (inside ? inkInside : inkOutside) |= inked;
    }
  }
  EXPECT_TRUE(inkInside);
  EXPECT_FALSE(inkOutside);
}

TEST_F(ZSkinTextTest, AClickReachesTheControlBehindAndSizeIsRequired) {
  Text({{"text", "Drive"}, {"size", "100,30"}});
  auto* behind = new ZPressCounter(root.get(), ZString("behind"));
  Place(*behind, {0, 0}, {200, 100});
  Click({30, 20});
  EXPECT_EQ(behind->presses, 1);

  ZSkinText text(nullptr, ZString("text"));
  ZXMLItem& node = Element();
  Set(node, "text", "Drive");
  EXPECT_EQ(LoadError(text, node), "Could not find required attribute (size).");
  EXPECT_TRUE(text.GetText().IsEmpty());
}

}  // namespace
