#include "widgets/skin/ZSkinKnob.h"

#include <gtest/gtest.h>

#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZSkinKnobTest : public ZSkinFixture {
 protected:
  ZSkinKnob& Knob(ZProbeValue* value = new ZProbeValue(0.0)) {
    return Make<ZSkinKnob>({10, 10}, {1, 1}, value, true);
  }
};

TEST_F(ZSkinKnobTest, FrameCountAndHeightRules) {
  Strip("tall", 48, 2400);
  Strip("strip", 48, 1000);
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys;
    int32_t count;
    int32_t frameHeight;
    ZPoint size;
    const char* error;
  };
  const Case cases[] = {
      {"square frames", {{"image", "tall"}}, 50, 48, {48, 48}, ""},
      {"height", {{"image", "strip"}, {"height", "50"}}, 20, 50, {48, 50}, ""},
      {"count", {{"image", "strip"}, {"count", "4"}}, 4, 250, {48, 250}, ""},
      {"count 0", {{"image", "strip"}, {"count", "0"}}, 1, 1000, {48, 1000}, ""},
      {"size only", {{"size", "30;40"}}, 2, 40, {30, 40}, ""},
      {"size wins the width", {{"image", "tall"}, {"size", "64,10"}}, 50, 48, {64, 48}, ""},
      {"height not dividing", {{"image", "strip"}, {"height", "48"}}, 0, 0, {},
       "Incorrect image size 48,1000 not vertically divisible by ImageHeight 48."},
      {"negative height", {{"image", "strip"}, {"height", "-5"}}, 0, 0, {},
       "Incorrect image size 48,1000 not vertically divisible by ImageHeight -5."},
      {"zero height", {{"image", "strip"}, {"height", "0"}}, 0, 0, {},
       "Incorrect image size 48,1000 not vertically divisible by ImageHeight 0."},
      {"nothing", {}, 0, 0, {}, "Height not available."},
      {"missing image", {{"image", "absent"}}, 0, 0, {}, "Height not available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZSkinKnob& knob = Knob();
    ZXMLItem& node = Element();
    for (const auto& [key, text] : c.keys) Set(node, key, text);
    ASSERT_EQ(LoadError(knob, node), c.error);
    if (*c.error == 0) {
      EXPECT_EQ(knob.GetLook().frameCount, c.count);
      EXPECT_EQ(knob.GetLook().frameHeight, c.frameHeight);
      EXPECT_EQ(knob.size, c.size);
    } else {
      // A failed load leaves the knob as it was.
      EXPECT_EQ(knob.GetLook().frameHeight, 0);
    }
    delete &knob;
  }
}

TEST_F(ZSkinKnobTest, FramesFollowTheValueBlendAndFadeWhenDisabled) {
  Strip("strip", 20, 100, 20);  // five frames
  auto* value = new ZProbeValue(0.0);
  ZSkinKnob& knob = Knob(value);
  ZXMLItem& node = Element();
  Set(node, "image", "strip");
  Set(node, "count", "5");
  ASSERT_EQ(LoadError(knob, node), "");
  EXPECT_EQ(knob.size, (ZPoint{20, 20}));
  for (const auto& [number, frame] : {std::pair{0.0, 0}, {500.0, 2}, {620.0, 2}, {640.0, 3}, {1000.0, 4}}) {
    value->SetNormalized(number / 1000.0);
    EXPECT_EQ(At(Painted(knob), 0, 0), FrameColor(frame)) << number;
  }

  // Blend: x = 4 * 0.6 = 2.4 mixes frame 3 over frame 2 at rint(0.4 * 255) = 102.
  Set(node, "blend", "1");
  ASSERT_EQ(LoadError(knob, node), "");
  value->SetNormalized(0.6);
  EXPECT_EQ(At(Painted(knob), 3, 3), Over(FrameColor(2), FrameColor(3), 102));
  value->SetNormalized(1.0);
  EXPECT_EQ(At(Painted(knob), 3, 3), FrameColor(4));

  // A single frame is never blended.
  Set(node, "count", "1");
  ASSERT_EQ(LoadError(knob, node), "");
  value->SetNormalized(0.5);
  EXPECT_EQ(At(Painted(knob), 3, 3), FrameColor(0));

  // Disabled without a disabled picture: ((255 + 1) * 30) >> 8 = 30.
  knob.SetEnabled(false);
  EXPECT_EQ(At(Painted(knob), 3, 3), Over(0xFFFFFFFFu, FrameColor(0), 30));
  Strip("grey", 20, 100);
  Set(node, "imagedisabled", "grey");
  ASSERT_EQ(LoadError(knob, node), "");
  EXPECT_EQ(At(Painted(knob), 3, 3), FrameColor(0));
}

// The rows (or columns) of a painted knob that are not white.
std::pair<int32_t, int32_t> Revealed(const ZBitmap& bitmap, bool rows) {
  int32_t first = -1, last = -1;
  const int32_t n = rows ? bitmap.Height() : bitmap.Width();
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t pixel = rows ? bitmap.Pixels()[int64_t{i} * bitmap.Width()] : bitmap.Pixels()[i];
    if (pixel != 0xFFFFFFFFu) {
      if (first < 0) first = i;
      last = i;
    }
  }
  return {first, last};
}

TEST_F(ZSkinKnobTest, FillersRevealPartOfThePicture) {
  Strip("bar", 40, 100);
  auto* value = new ZProbeValue(0.0);
  ZSkinKnob& knob = Knob(value);
  ZXMLItem& node = Element();
  Set(node, "image", "bar");
  Set(node, "count", "4");
  Set(node, "autofillery", "1");
  ASSERT_EQ(LoadError(knob, node), "");
  EXPECT_EQ(knob.GetLook().fillerY, (std::vector<int32_t>{100, 75, 50, 25, 0}));
  EXPECT_EQ(knob.GetLook().frameCount, 1);
  EXPECT_EQ(knob.size, (ZPoint{40, 100}));
  EXPECT_EQ(Revealed(Painted(knob), true), (std::pair{-1, -1}));
  value->SetNormalized(0.5);
  EXPECT_EQ(Revealed(Painted(knob), true), (std::pair{50, 99}));

  struct Case {
    const char* key;
    bool inverted;
    bool rows;
    std::pair<int32_t, int32_t> range;  // at v = 0.25: rint(99 * 0.75) = 74, rint(39 * 0.75) = 29
  };
  for (const Case& c : {Case{"autofillery", false, true, {74, 99}}, Case{"autofillery", true, true, {0, 74}},
                        Case{"autofillerx", false, false, {0, 29}}, Case{"autofillerx", true, false, {29, 39}}}) {
    SCOPED_TRACE(c.key);
    ZSkinKnob& other = Knob(new ZProbeValue(250.0));
    ZXMLItem& element = Element();
    Set(element, "image", "bar");
    Set(element, c.key, "2");
    if (c.inverted) Set(element, "fillerinverted", "1");
    ASSERT_EQ(LoadError(other, element), "");
    EXPECT_EQ(Revealed(Painted(other), c.rows), c.range);
    delete &other;
  }
}

TEST_F(ZSkinKnobTest, HostileFillersAndCountsNeitherCrashNorReadPastTheFrames) {
  Strip("bar", 40, 100);
  for (const char* count : {"2147483647", "-9", "0"}) {
    auto* value = new ZProbeValue(1000.0);
    ZSkinKnob& knob = Knob(value);
    ZXMLItem& node = Element();
    Set(node, "image", "bar");
    Set(node, "count", count);
    Set(node, "autofillery", "1");
    Set(node, "fillerx", "5,,x,-7,99999999999,3");
    Set(node, "corner", "-4;9");
    Set(node, "size", "-30;-2");
    // A count beyond the strip leaves frames under a pixel: refused unless "size" gives a height.
    const std::string error = LoadError(knob, node);
    if (!error.empty()) {
      EXPECT_EQ(error, "Height not available.") << count;
      delete &knob;
      continue;
    }
    EXPECT_LE(knob.GetLook().fillerY.size(), 101u);
    for (double v : {0.0, 0.3, 1.0}) {
      value->SetNormalized(v);
      Painted(knob);
    }
    delete &knob;
  }
}

TEST_F(ZSkinKnobTest, VerticalDraggingAndTheDragEnd) {
  Strip("strip", 20, 40);
  ZSkinKnob& knob = Knob();
  ZXMLItem& node = Element();
  Set(node, "image", "strip");
  Set(node, "verticaldragging", "0");
  ASSERT_EQ(LoadError(knob, node), "");
  EXPECT_NE(knob.trackerFlags & ZTrackerBase::kHorizontalDrag, 0);
  Set(node, "verticaldragging", "1");
  ASSERT_EQ(LoadError(knob, node), "");
  EXPECT_EQ(knob.trackerFlags & ZTrackerBase::kHorizontalDrag, 0);

  // Units shown only while this knob or its leader drags.
  Set(node, "unitsinside", "1");
  Set(node, "unitsinsidewhendragging", "1");
  Set(node, "unitsinsidebgcolor", "FF0000FF");
  ASSERT_EQ(LoadError(knob, node), "");
  ZSkinKnob& leader = Knob();
  knob.leader = &leader;
  const uint32_t idle = At(Painted(knob), 0, 0);
  leader.trackerFlags |= ZTrackerBase::kDragging;
  EXPECT_EQ(At(Painted(knob), 0, 0), 0xFFFF0000u);
  leader.trackerFlags = 0;
  EXPECT_EQ(At(Painted(knob), 0, 0), idle);
  knob.trackerFlags |= ZTrackerBase::kDragging;
  knob.EndDrag();
  EXPECT_FALSE(knob.IsDragging());
}

}  // namespace

namespace {

int32_t CountNotWhite(const ZBitmap& bitmap) {
  int32_t count = 0;
  for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i) {
    count += bitmap.Pixels()[i] != 0xFFFFFFFFu ? 1 : 0;
  }
  return count;
}

TEST_F(ZSkinKnobTest, HighlightAndArcBetweenOriginAndValue) {
  Strip("bar", 100, 10);
  Strip("ring", 40, 40);
  auto* value = new ZProbeValue(0.0);
  ZSkinKnob& knob = Knob(value);
  ZXMLItem& node = Element();
  Set(node, "imagehighlight", "bar");
  ASSERT_EQ(LoadError(knob, node), "");
  EXPECT_EQ(CountNotWhite(Painted(knob)), 0);
  value->SetNormalized(0.0009);  // within 0.001 of the origin
  EXPECT_EQ(CountNotWhite(Painted(knob)), 0);
  value->SetNormalized(0.3);  // columns 0..rint(0.3 * 99) = 30
  EXPECT_EQ(Revealed(Painted(knob), false), (std::pair{0, 30}));

  // At its origin the arc shows nothing, unless "alwaysshowarc" keeps a sliver.
  auto* level = new ZProbeValue(0.0);
  ZSkinKnob& arc = Knob(level);
  ZXMLItem& ring = Element();
  Set(ring, "imagearc", "ring");
  ASSERT_EQ(LoadError(arc, ring), "");
  EXPECT_EQ(CountNotWhite(Painted(arc)), 0);
  Set(ring, "alwaysshowarc", "1");
  ASSERT_EQ(LoadError(arc, ring), "");
  const int32_t sliver = CountNotWhite(Painted(arc));
  EXPECT_GT(sliver, 0);
  level->SetNormalized(0.5);
  EXPECT_GT(CountNotWhite(Painted(arc)), 10 * sliver);
}

}  // namespace
