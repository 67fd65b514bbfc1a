#include "widgets/skin/ZSkinSlider.h"

#include <gtest/gtest.h>

#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZSkinSliderTest : public ZSkinFixture {
 protected:
  ZSkinSlider& Slider(ZProbeValue* value) {
    auto* slider = new ZSkinSlider(root.get(), ZString("Value"), value, true);
    Place(*slider, {10, 10}, {1, 1});
    return *slider;
  }
};

TEST_F(ZSkinSliderTest, SizeAndOrientationRules) {
  Strip("thumb", 20, 10);
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys;
    ZPoint size;
    bool vertical;
    const char* error;
  };
  const Case cases[] = {
      {"wide size", {{"size", "120;20"}}, {120, 20}, false, ""},
      {"tall size", {{"size", "20,120"}}, {20, 120}, true, ""},
      {"size, vertical forced", {{"size", "120;20"}, {"vertical", "1"}}, {120, 20}, true, ""},
      {"thumb and height", {{"image", "thumb"}, {"height", "100"}}, {20, 100}, true, ""},
      {"thumb and width", {{"image", "thumb"}, {"vertical", "0"}, {"width", "80px"}}, {80, 10}, false, ""},
      {"negative size", {{"size", "-5;-9"}}, {0, 0}, false, ""},
      {"nothing", {}, {}, true, "Slider requires size if there are no images."},
      {"thumb without height", {{"image", "thumb"}}, {}, true, "Could not find required attribute (height)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZSkinSlider& slider = Slider(nullptr);
    ZXMLItem& node = Element();
    for (const auto& [key, text] : c.keys) Set(node, key, text);
    ASSERT_EQ(LoadError(slider, node), c.error);
    if (*c.error == 0) {
      EXPECT_EQ(slider.size, c.size);
      EXPECT_EQ(slider.GetLook().vertical, c.vertical);
    }
    delete &slider;
  }
}

TEST_F(ZSkinSliderTest, FillsHighlightAndThumbFollowTheValue) {
  Strip("thumb", 10, 10);      // FrameColor(0)
  Strip("glow", 100, 10, 5);   // rows 0-4 FrameColor(0), 5-9 FrameColor(1)
  // Without a bound value: fill 0..0.5 and the thumb at 0.
  ZSkinSlider& unbound = Slider(nullptr);
  ZXMLItem& node = Element();
  Set(node, "size", "100;10");
  Set(node, "image", "thumb");
  Set(node, "color", "FF0000FF");
  ASSERT_EQ(LoadError(unbound, node), "");
  ZBitmap picture = Painted(unbound);
  EXPECT_EQ(At(picture, 5, 5), FrameColor(0));
  EXPECT_EQ(At(picture, 30, 5), 0xFFFF0000u);
  EXPECT_EQ(At(picture, 50, 5), 0xFFFF0000u);  // rint(0.5 * 99) = 50
  EXPECT_EQ(At(picture, 51, 5), 0xFFFFFFFFu);

  // At the origin: no highlight, a one-pixel colour line.
  auto* value = new ZProbeValue(0.0);
  ZSkinSlider& bound = Slider(value);
  ZXMLItem& lit = Element();
  Set(lit, "size", "100;10");
  Set(lit, "color", "FF0000FF");
  Set(lit, "imagehighlight", "glow");
  ASSERT_EQ(LoadError(bound, lit), "");
  picture = Painted(bound);
  EXPECT_EQ(At(picture, 0, 7), 0xFFFF0000u);
  EXPECT_EQ(At(picture, 1, 7), 0xFFFFFFFFu);
  value->SetNormalized(0.3);  // the highlight over columns 0..rint(0.3 * 99) = 30 only
  picture = Painted(bound);
  EXPECT_EQ(At(picture, 30, 7), FrameColor(1));
  EXPECT_EQ(At(picture, 31, 7), 0xFFFFFFFFu);

  // Disabled without disabled pictures: fills and pictures at alpha 30.
  bound.SetEnabled(false);
  picture = Painted(bound);
  EXPECT_EQ(At(picture, 30, 7), Over(Over(0xFFFFFFFFu, 0xFFFF0000u, 30), FrameColor(1), 30));
}

TEST_F(ZSkinSliderTest, ThumbRectangleAlongTracksAndPaths) {
  Strip("thumb", 10, 10);
  auto* value = new ZProbeValue(500.0);
  ZSkinSlider& path = Slider(value);
  ZXMLItem& node = Element();
  Set(node, "size", "100;40");
  Set(node, "image", "thumb");
  Set(node, "pos0", "10,10");
  Set(node, "pos1", "50,30");
  Set(node, "pos2", "90;10");
  ASSERT_EQ(LoadError(path, node), "");
  EXPECT_EQ(path.GetThumbRect(), (ZDoubleRect{45, 25, 55, 35}));
  value->SetNormalized(0.25);
  EXPECT_EQ(path.GetThumbRect(), (ZDoubleRect{25, 15, 35, 25}));
  path.scale = {2.0, 2.0};
  EXPECT_EQ(path.GetThumbRect(), (ZDoubleRect{50, 30, 70, 50}));

  // Vertical: value 0 at the bottom, the border kept at both ends, positions not rounded.
  auto* level = new ZProbeValue(250.0);
  ZSkinSlider& vertical = Slider(level);
  ZXMLItem& tall = Element();
  Set(tall, "size", "10;100");
  Set(tall, "image", "thumb");
  ASSERT_EQ(LoadError(vertical, tall), "");
  EXPECT_EQ(vertical.GetThumbRect(), (ZDoubleRect{0, 67.5, 9, 76.5}));
}

TEST_F(ZSkinSliderTest, VerticalDraggingZeroTakesLeftRightDrags) {
  auto* value = new ZProbeValue(500.0);
  ZSkinSlider& slider = Slider(value);
  ZXMLItem& node = Element();
  Set(node, "size", "120;20");
  Set(node, "verticaldragging", "0");
  ASSERT_EQ(LoadError(slider, node), "");
  Place(slider, {20, 20}, slider.size);
  EXPECT_NE(slider.trackerFlags & ZTrackerBase::kHorizontalDrag, 0);
  Send(slider, ZInputEvent::kLeftDown, {30, 30});
  fake.SetCursorScreenPos(40, 30);
  Send(slider, ZInputEvent::kMouseMove, {40, 30}, ZInputEvent::kLeftButton);
  Send(slider, ZInputEvent::kLeftUp, {40, 30});
  EXPECT_EQ(value->steps.size(), 1u);
  Set(node, "verticaldragging", "1");
  ASSERT_EQ(LoadError(slider, node), "");
  EXPECT_EQ(slider.trackerFlags & ZTrackerBase::kHorizontalDrag, 0);
}

}  // namespace

namespace {

// The rows of column x painted in the colour.
std::pair<int32_t, int32_t> RowsOf(const ZBitmap& bitmap, int32_t x, uint32_t color) {
  int32_t first = -1, last = -1;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    if (bitmap.Pixels()[int64_t{y} * bitmap.Width() + x] == color) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

TEST_F(ZSkinSliderTest, AShortTrackShrinksCornersAndStartMarginTogether) {
  Strip("track", 24, 200);
  struct Case {
    const char* size;
    std::pair<int32_t, int32_t> rows;
  };
  // 10 rows with 6-pixel corners: corner scale 9 / 12, start rint(4 * 0.75) = 3, so
  // L = 9 - 6 = 3 and the fill spans rows 3..6; a long track keeps the margin of 4.
  for (const Case& c : {Case{"24;10", {3, 6}}, Case{"24;40", {4, 35}}}) {
    SCOPED_TRACE(c.size);
    ZSkinSlider& slider = Slider(new ZProbeValue(1000.0));
    ZXMLItem& node = Element();
    Set(node, "size", c.size);
    Set(node, "vertical", "1");
    Set(node, "imagebg", "track");
    Set(node, "bgcorner", "6;6");
    Set(node, "start", "4");
    Set(node, "color", "FF0000FF");
    ASSERT_EQ(LoadError(slider, node), "");
    EXPECT_EQ(RowsOf(Painted(slider), 12, 0xFFFF0000u), c.rows);
    delete &slider;
  }
}

}  // namespace
