#include "widgets/skin/ZSkinXYPad.h"

#include <gtest/gtest.h>

#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZSkinXYPadTest : public ZSkinFixture {
 protected:
  ZSkinXYPad& Pad(int32_t points = 4) {
    x = new ZProbeValue();
    y = new ZProbeValue();
    values.emplace_back(x);
    values.emplace_back(y);
    auto* pad = new ZSkinXYPad(root.get(), ZString("Pad"), x, y);
    Place(*pad, {0, 0}, {1, 1});
    pad->SetPointCount(points);
    return *pad;
  }
  // The handle picture's extent in row y over white: its first and last column.
  static std::pair<int32_t, int32_t> Columns(const ZBitmap& b, int32_t y) {
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < b.Width(); ++x) {
      if (At(b, x, y) == 0xFFFFFFFFu) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {first, last};
  }

  ZProbeValue* x = nullptr;
  ZProbeValue* y = nullptr;
  // The skin pad owns neither value.
  std::vector<std::unique_ptr<ZProbeValue>> values;
};

TEST_F(ZSkinXYPadTest, TheBorderAndHalfTheHandleShrinkThePad) {
  Strip("handle", 20, 20);
  struct Case {
    const char* name;
    const char* handleSize;
    const char* resize;
    ZPoint inset;
    int32_t drawn;
  };
  for (const Case& c : {Case{"picture", nullptr, nullptr, {20, 20}, 20},
                        Case{"handle size", "30", nullptr, {25, 25}, 20},
                        Case{"resize", nullptr, "1.5", {25, 25}, 30}}) {
    SCOPED_TRACE(c.name);
    ZSkinXYPad& pad = Pad();
    ZXMLItem& node = Element({{"image", "handle"}, {"size", "200,200"}, {"border", "10,10"}});
    if (c.handleSize != nullptr) Set(node, "handlesize", c.handleSize);
    if (c.resize != nullptr) Set(node, "resize", c.resize);
    ASSERT_EQ(LoadError(pad, node), "");
    EXPECT_EQ(pad.size, (ZPoint{200, 200}));
    pad.clientRect = ZRect{0, 0, 199, 199};
    EXPECT_EQ(pad.Inset(), (ZPoint{0, 0})) << "before the first paint";
    x->SetNormalized(1.0);
    y->SetNormalized(1.0);  // Y up: the top
    const ZBitmap picture = PaintedWhole(pad);
    EXPECT_EQ(pad.Inset(), c.inset);
    const ZRect r = pad.GetPadRect();
    EXPECT_EQ((std::vector<int32_t>{r.x1, r.y1, r.x2, r.y2}),
              (std::vector<int32_t>{c.inset.x, c.inset.y, 199 - c.inset.x, 199 - c.inset.y}));
    const ZDoublePoint h = pad.GetHandlePosition();
    EXPECT_EQ(h.x, 200.0 - c.inset.x);
    EXPECT_EQ(h.y, c.inset.y);
    const auto [first, last] = Columns(picture, c.inset.y);
    EXPECT_EQ(first, int32_t(h.x) - c.drawn / 2);
    EXPECT_EQ(last - first + 1, c.drawn);
    delete &pad;
  }
}

TEST_F(ZSkinXYPadTest, LoadFailuresLeaveThePadAsItWas) {
  Strip("handle", 20, 20);
  ZSkinXYPad& pad = Pad();
  ZXMLItem& none = Element({{"size", "100,100"}});
  EXPECT_EQ(LoadError(pad, none), ZSkinXYPad::kNoImagesMessage);
  ZXMLItem& unsized = Element({{"image", "handle"}, {"circle", "1"}});
  EXPECT_NE(LoadError(pad, unsized), "");
  EXPECT_EQ(pad.GetLook().slots[ZSkinXYPad::kHandle].Count(), 0);
  EXPECT_EQ(pad.layoutFlags & ZXYPad::kCircular, 0) << "the failed load changed nothing";
  EXPECT_EQ(none.HasSubItem(ZString("colorizebg")), false) << "the document is not changed";
}

TEST_F(ZSkinXYPadTest, TheStandardLinesPaintOnlyOnACircularPad) {
  Strip("handle", 10, 10);
  struct Case {
    const char* name;
    const char* circle;
    const char* colored;
    bool lines;
    bool colouredLines;
  };
  for (const Case& c : {Case{"point colours", nullptr, nullptr, true, true},
                        Case{"line colour", nullptr, "0", true, false},
                        Case{"circle 0", "0", nullptr, false, false}}) {
    SCOPED_TRACE(c.name);
    ZSkinXYPad& pad = Pad(5);
    EXPECT_NE(pad.layoutFlags & ZXYPad::kCircular, 0);
    ZXMLItem& node =
        Element({{"image", "handle"}, {"size", "100,100"}, {"paintlines", "1"}, {"colorlines", "FF0000"}});
    if (c.circle != nullptr) Set(node, "circle", c.circle);
    if (c.colored != nullptr) Set(node, "coloredlines", c.colored);
    ASSERT_EQ(LoadError(pad, node), "");
    const ZBitmap picture = PaintedWhole(pad);
    // Point 0 sits at the middle of the right edge, its dot in its own colour or the line colour.
    const uint32_t dot = At(picture, 100 - 6, 50);
    if (!c.lines) {
      EXPECT_EQ(dot, 0xFFFFFFFFu);
    } else if (c.colouredLines) {
      EXPECT_EQ(dot, pad.pointColors[0]);
    } else {
      EXPECT_EQ(dot, 0xFFFF0000u);
    }
    delete &pad;
  }
}

TEST_F(ZSkinXYPadTest, ADisabledPadFadesItsHandleAndFillsItsBackground) {
  Strip("handle", 20, 20);
  ZSkinXYPad& pad = Pad();
  ZXMLItem& node = Element({{"image", "handle"}, {"size", "100,100"}, {"colorbg", "00FF0080"}});
  ASSERT_EQ(LoadError(pad, node), "");
  const ZBitmap on = PaintedWhole(pad);
  const uint32_t background = Over(0xFFFFFFFFu, 0xFF00FF00u, (0x81 * 255) >> 8);
  EXPECT_EQ(At(on, 2, 2), background);
  EXPECT_EQ(At(on, 50, 50), FrameColor(0));
  pad.SetEnabled(false);
  const ZBitmap off = PaintedWhole(pad);
  EXPECT_EQ(At(off, 2, 2), Over(0xFFFFFFFFu, 0xFF00FF00u, (0x81 * 30) >> 8));
  EXPECT_EQ(At(off, 50, 50), Over(At(off, 30, 30), FrameColor(0), ((255 + 1) * 30) >> 8));
}

}  // namespace
