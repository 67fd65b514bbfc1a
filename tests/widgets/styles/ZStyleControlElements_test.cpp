#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZInputEvent.h"
#include "gui/ZScrollBarTarget.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZStyleControlElements.h"

namespace {

constexpr uint32_t kItemBack = 0xFF000000u;

// A scroll bar that records the arrow lengths the style hands it.
class ZScriptedThumb : public ZScrollBarTarget {
 public:
  void HandleStyleMouse(int32_t arrowLength, const ZInputEvent&) override { mouseArrow = arrowLength; }
  int32_t GetStyleCursor(int32_t arrowLength, ZPoint point) const override {
    return point.x < arrowLength ? 4 : 0;
  }
  void UpdateThumb(int32_t, int32_t) override {}
  int32_t mouseArrow = -1;
};

}  // namespace

TEST_F(ZTexturedStyleTest, ScrollBarElementsSizeTheirPartsAndCopyTheDarkTrack) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(
      "", {{"loc", PngBytes(SolidBitmap({10, 40}, 0xFF808080u))}, {"track", PngBytes(SolidBitmap({8, 8}, 0xFF0000FFu))}});
  ZStyleScrollBarElement bar;
  bar.Load(*Item(R"(<s><image><normal><image id="track"/></normal></image>)"
                 R"(<locator><normal><image id="loc"/></normal></locator></s>)"),
           *style);
  EXPECT_EQ(bar.locatorMinSize, (ZPoint{16, 40}));
  EXPECT_EQ(bar.arrowSize, (ZPoint{16, 16}));
  EXPECT_EQ(bar.scrollBarSize, 12);
  bar.image.states[0].images.at(0)->bitmap.Fill(0xFFFF0000u);
  EXPECT_EQ(PixelAt(bar.imageDark.states[0].images.at(0)->bitmap, 3, 3), 0xFF0000FFu);

  std::unique_ptr<ZTexturedStyle> zoomed = ElementStyle(R"(Resize="1.5")");
  ZStyleScrollBarElement plain;
  plain.Load(*Item("<s/>"), *zoomed);
  EXPECT_EQ(plain.arrowSize, (ZPoint{24, 24}));
  EXPECT_EQ(plain.locatorMinSize, (ZPoint{24, 24}));

  // The style hands each bar its orientation's arrow length.
  zoomed->Description().hScrollBar.arrowSize = {11, 99};
  zoomed->Description().vScrollBar.arrowSize = {99, 13};
  ZControl control(nullptr, ZString("bar"));
  ZScriptedThumb thumb;
  control.controlType = ZControl::kHScrollBar;
  zoomed->HandleScrollBarMouse(control, thumb, ZInputEvent{});
  EXPECT_EQ(thumb.mouseArrow, 11);
  EXPECT_EQ(zoomed->GetScrollBarCursor(control, thumb, {10, 0}), 4);
  control.controlType = ZControl::kVScrollBar;
  zoomed->HandleScrollBarMouse(control, thumb, ZInputEvent{});
  EXPECT_EQ(thumb.mouseArrow, 13);
  EXPECT_EQ(zoomed->GetScrollBarCursor(control, thumb, {13, 0}), 0);
}

TEST_F(ZTexturedStyleTest, ButtonAndCheckBoxElementsReadTheirFields) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle();
  ZStyleButtonElement button;
  button.Load(*Item(R"(<b contentmovex="1" contentmovey="2"/>)"), *style);
  EXPECT_EQ(button.contentMoveX, 1);
  EXPECT_EQ(button.contentMoveY, 2);
  ZStyleCheckBoxElement box;
  box.Load(*Item(R"(<c/>)"), *style);
  EXPECT_EQ(box.contentSpace, 2);
  box.Load(*Item(R"(<c contentspace="5"/>)"), *style);
  EXPECT_EQ(box.contentSpace, 5);
}

TEST_F(ZTexturedStyleTest, TheCheckIconOfAStateIsDrawnCentred) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle();
  const int32_t sizes[3] = {4, 2, 6};  // on, off, greyed
  for (int32_t i = 0; i < 3; ++i) {
    style->Description().checkIcons[size_t(i)].SetSize({sizes[i], sizes[i]});
    style->Description().checkIcons[size_t(i)].Fill(255);
  }
  struct Case {
    int32_t state, size;
  };
  ZControl control(nullptr, ZString("c"));
  for (const Case& c : {Case{0, 2}, {1, 4}, {2, 6}, {3, 4}, {7, 4}}) {
    ZBitmap target = SolidBitmap({10, 10}, kItemBack);
    ZDrawerToZBitmap drawer(&target);
    drawer.SetPaintState(ZStyle::kEnabled);
    style->PaintCheckIcon(control, drawer, c.state, {0, 0, 9, 9});
    const int32_t first = (10 - c.size) / 2;
    EXPECT_NE(PixelAt(target, first, first), kItemBack) << c.state;
    EXPECT_NE(PixelAt(target, first + c.size - 1, first + c.size - 1), kItemBack) << c.state;
    EXPECT_EQ(PixelAt(target, first - 1, first - 1), kItemBack) << c.state;
  }
}

TEST_F(ZTexturedStyleTest, AListItemWithNothingToPaintStillSetsTheInversion) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle("", {{"sel", PngBytes(SolidBitmap({4, 4}, 0xFF00FF00u))}});
  style->Description().listSelectedItem.Load(*Item(R"(<e><normal inversion="Inverted"><image id="sel"/></normal></e>)"), *style, 0);
  ZControl control(nullptr, ZString("list"));
  ZBitmap target = SolidBitmap({8, 8}, kItemBack);
  ZDrawerToZBitmap drawer(&target);
  drawer.SetPaintState(ZStyle::kEnabled);

  control.styleBits = ZControl::kStyleSavedInversion;
  style->PaintListItem(control, drawer, {0, 0, 7, 7}, 4, false);
  EXPECT_NE(control.styleBits & ZControl::kStyleInverted, 0);
  EXPECT_EQ(PixelAt(target, 3, 3), kItemBack);

  control.styleBits = 0;
  style->PaintListItem(control, drawer, {0, 0, 7, 7}, 4 | 8, false);
  EXPECT_NE(control.styleBits & ZControl::kStyleInverted, 0);  // the selected item's mode
  EXPECT_NE(PixelAt(target, 3, 3), kItemBack);
}

TEST_F(ZTexturedStyleTest, TreeExpandersAreSizedByTheirRectangle) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle();
  ZControl control(nullptr, ZString("tree"));
  const auto paint = [&](bool expanded) {
    ZBitmap target = SolidBitmap({9, 9}, 0x00000000u);
    ZDrawerToZBitmap drawer(&target);
    style->PaintTreeExpander(control, drawer, {0, 0, 8, 8}, 4, 4, expanded);
    return target;
  };
  // Radius 2 around (4, 4): nothing at distance 3.
  const ZBitmap open = paint(true);
  EXPECT_NE(PixelAt(open, 4, 2), 0u);
  EXPECT_EQ(PixelAt(open, 4, 1), 0u);
  EXPECT_EQ(PixelAt(open, 1, 4), 0u);
  // Collapsed: the plus sign's arms end 3 inside the rectangle.
  const ZBitmap closed = paint(false);
  EXPECT_NE(PixelAt(closed, 3, 4), PixelAt(closed, 4, 2));  // the plus contrasts with the outline
  EXPECT_EQ(PixelAt(closed, 4, 0), 0u);
  EXPECT_EQ(PixelAt(closed, 0, 4), 0u);
  EXPECT_EQ(PixelAt(closed, 4, 3), PixelAt(closed, 3, 4));
  EXPECT_EQ(PixelAt(closed, 4, 3), PixelAt(closed, 4, 5));
}
