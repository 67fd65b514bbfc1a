#include "widgets/skin/ZSkinSelector.h"

#include <gtest/gtest.h>

#include "tests/widgets/skin/ZSkinFixture.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

class ZSkinSelectorTest : public ZSkinFixture {
 protected:
  // A rectangle-look selector over a list value of count items.
  ZSkinSelector& Selector(ZListValue* value, const Keys& keys, ZPoint at = {10, 10}) {
    return Loaded(Make<ZSkinSelector>(at, {1, 1}, value, true), keys, at);
  }
  static ZListValue* List(int32_t count, int32_t index = 0) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back("s" + std::to_string(i));
    return new ZListValue(names, index);
  }
  static int32_t Index(const ZSkinSelector& selector) {
    return ZValueControl::CurrentIndex(*selector.GetValue());
  }
  ZEventLog on{fake};
};

TEST_F(ZSkinSelectorTest, ClickSwitchTogglesAndFiresSwitchedOnOnlyWhenTurningOn) {
  ZSkinSelector& selector = Selector(List(2), {{"rectenable", "1"}, {"size", "40,20"}, {"count", "2"}});
  selector.switchedOn.AddListener(&on, &ZEventLog::OnChange);
  EXPECT_EQ(selector.size, (ZPoint{40, 20}));
  for (int32_t expected : {1, 0, 1, 0}) {
    Send(selector, ZInputEvent::kLeftDown, {20, 20});
    Send(selector, ZInputEvent::kLeftUp, {20, 20});
    EXPECT_EQ(Index(selector), expected);
    EXPECT_EQ(on.Take().size(), expected == 1 ? 1u : 0u);
    EXPECT_EQ(Changes(), 1u);
  }
  // A right release steps back as well.
  Send(selector, ZInputEvent::kRightUp, {20, 20});
  EXPECT_EQ(Index(selector), 1);
}

TEST_F(ZSkinSelectorTest, AOneStateToggleFlipsAndResetsWithCtrlRightPress) {
  ZSkinSelector& toggle = Selector(List(2), {{"rectenable", "1"}, {"size", "20,20"}, {"count", "1"},
                                             {"rectcolor1", "00FF00"}, {"rectcolor0", "FF0000"}});
  toggle.switchedOn.AddListener(&on, &ZEventLog::OnChange);
  Send(toggle, ZInputEvent::kLeftDown, {15, 15});
  EXPECT_EQ(Index(toggle), 1);
  EXPECT_EQ(on.Take().size(), 1u);
  EXPECT_EQ(At(Painted(toggle), 10, 10), 0xFF00FF00u);
  Send(toggle, ZInputEvent::kRightDown, {15, 15});
  EXPECT_EQ(Index(toggle), 1);
  Send(toggle, ZInputEvent::kRightDown, {15, 15}, kCtrl);
  EXPECT_EQ(Index(toggle), 0);
  EXPECT_EQ(At(Painted(toggle), 10, 10), 0xFFFF0000u);
  EXPECT_TRUE(on.Take().empty());
  EXPECT_EQ(Changes(), 2u);

  // Without a value presses change nothing; the pressed state shows on.
  auto& command = Make<ZSkinSelector>({50, 10}, {1, 1}, nullptr, false);
  Loaded(command, {{"rectenable", "1"}, {"size", "20,20"}, {"count", "1"}, {"rectcolor0", "FF0000"}}, {50, 10});
  EXPECT_EQ(Send(command, ZInputEvent::kLeftDown, {55, 15}), 1);
  EXPECT_EQ(Changes(), 0u);
}

TEST_F(ZSkinSelectorTest, PressesPickTheStateByMode) {
  struct Case {
    const char* name;
    int32_t states;   // of the value
    const char* count;
    Keys keys;
    bool items;       // areas x 0..29 for state 2 and x 30..59 for state 9
    int32_t start;
    int32_t x;        // of a 100-wide control
    int32_t expected;
  };
  const Case cases[] = {
      {"arrows, left half", 5, "5", {{"arrows", "1"}}, false, 0, 10, 4},
      {"arrows, right half", 5, "5", {{"arrows", "1"}}, false, 0, 50, 1},
      {"arrows wrap forward", 5, "5", {{"arrows", "1"}}, false, 4, 80, 0},
      {"direct, three quarters", 4, "4", {{"clickswitch", "0"}}, false, 0, 75, 3},
      {"direct, right edge", 4, "4", {{"clickswitch", "0"}}, false, 0, 99, 3},
      {"direct, left", 4, "4", {{"clickswitch", "0"}}, false, 3, 0, 0},
      {"item", 4, "4", {}, true, 0, 10, 2},
      {"item beyond the states", 4, "4", {}, true, 0, 40, 3},
      {"outside every item", 4, "4", {}, true, 2, 80, 0},
      // More states than the value has steps still step through the value.
      {"count above the steps", 2, "5", {}, false, 0, 10, 1},
      {"count above the steps, back", 2, "5", {}, false, 1, 10, 0},
      {"count above the steps, direct", 3, "6", {{"clickswitch", "0"}}, false, 0, 99, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys keys = c.keys;
    keys.push_back({"rectenable", "1"});
    keys.push_back({"size", "100,20"});
    keys.push_back({"count", c.count});
    auto& selector = Make<ZSkinSelector>({0, 0}, {1, 1}, List(c.states, c.start), true);
    ZXMLItem& node = Element(keys);
    if (c.items) {
      for (const auto& [value, pos] : {std::pair{"2", "0,0"}, {"9", "30,0"}}) {
        ZXMLItem& item = *node.AddSubItem(ZString("item"));
        Set(item, "value", value);
        Set(item, "pos", pos);
        Set(item, "size", "30,20");
      }
    }
    ASSERT_EQ(LoadError(selector, node), "");
    Place(selector, {0, 0}, selector.size);
    Send(selector, ZInputEvent::kLeftDown, {c.x, 10});
    EXPECT_EQ(Index(selector), c.expected);
    EXPECT_EQ(selector.GetCursorAt({c.x, 10}, nullptr),
              c.items && c.x >= 60 ? ZSkinCursors::kArrow : ZSkinCursors::kHand);
    delete &selector;
  }
}

TEST_F(ZSkinSelectorTest, AnItemMissingAKeyFailsTheLoadAndKeepsTheSelector) {
  auto& selector = Make<ZSkinSelector>({0, 0}, {1, 1}, List(3), true);
  ZXMLItem& node = Element();
  Set(node, "size", "30,10");
  Set(node, "count", "3");
  ASSERT_EQ(LoadError(selector, node), "");
  ZXMLItem& item = *node.AddSubItem(ZString("item"));
  Set(item, "value", "1");
  Set(item, "pos", "0,0");
  Set(node, "rectenable", "1");
  EXPECT_EQ(LoadError(selector, node), "Could not find required attribute (size).");
  EXPECT_FALSE(selector.GetOptions().rectangles);
  EXPECT_TRUE(selector.GetOptions().items.empty());
}

TEST_F(ZSkinSelectorTest, APressOnATransparentPixelReachesTheControlBehind) {
  // Two frames of 20 x 20 whose top-left 5 x 5 corner is transparent.
  ZBitmap strip(ZSize{20, 40});
  strip.Fill(0xFF336699u);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      if (y % 20 < 5) strip.Pixels()[y * 20 + x] = 0;
    }
  }
  Register("corner", strip);
  auto& front = Make<ZSkinSelector>({10, 10}, {1, 1}, List(2), true);
  ZXMLItem& node = Element();
  Set(node, "image", "corner");
  Set(node, "minclickalpha", "128");
  ASSERT_EQ(LoadError(front, node), "");
  Place(front, {10, 10}, front.size);
  EXPECT_EQ(front.size, (ZPoint{20, 20}));
  ZSkinSelector& behind = Selector(List(2), {{"rectenable", "1"}, {"size", "40,40"}}, {0, 0});

  Click({11, 11});
  EXPECT_EQ(Index(front), 0);
  EXPECT_EQ(Index(behind), 1);
  EXPECT_EQ(front.GetCursorAt({1, 1}, nullptr), ZSkinCursors::kNone);

  Click({20, 20});
  EXPECT_EQ(Index(front), 1);
  EXPECT_EQ(Index(behind), 1);
  EXPECT_EQ(front.GetCursorAt({10, 10}, nullptr), ZSkinCursors::kHand);
}

TEST_F(ZSkinSelectorTest, RectanglesSplitTheWidthFilledOrOutlined) {
  ZSkinSelector& selector = Selector(List(3, 1), {{"rectenable", "1"}, {"size", "92,20"}, {"count", "3"},
                                                  {"spacing", "4"}, {"rectcolor0", "FF0000"},
                                                  {"rectcolor1", "0000FF"}, {"rectfilled0", "0"},
                                                  {"rectfilled1", "255"}});
  const ZBitmap painted = Painted(selector);
  constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
  // Off states: outlines at x = 0..27 and 64..91; the on state filled at 32..59; gaps between.
  for (const auto& [x, color] : {std::pair{0, kRed}, {27, kRed}, {10, kWhite}, {28, kWhite},
                                 {31, kWhite}, {32, kBlue}, {45, kBlue}, {59, kBlue}, {60, kWhite},
                                 {64, kRed}, {80, kWhite}, {91, kRed}}) {
    EXPECT_EQ(At(painted, x, 10), color) << x;
  }
  EXPECT_EQ(At(painted, 10, 0), kRed);
  EXPECT_EQ(At(painted, 45, 0), kBlue);

  // Between 0 and 255: a fill at that alpha inside the outline.
  ZSkinSelector& half = Selector(List(3, 1), {{"rectenable", "1"}, {"size", "92,20"}, {"count", "3"},
                                              {"spacing", "4"}, {"rectcolor0", "FF0000"},
                                              {"rectfilled0", "128"}});
  const ZBitmap blended = Painted(half);
  EXPECT_EQ(At(blended, 10, 10), Over(kWhite, kRed, 128));
  EXPECT_EQ(At(blended, 0, 10), kRed);

  // A hostile count: more states than pixels draw nothing (and do not loop a billion times).
  ZSkinSelector& crowded = Selector(List(3, 1), {{"rectenable", "1"}, {"size", "92,20"},
                                                 {"count", "1000000000"}, {"rectcolor0", "FF0000"}});
  EXPECT_EQ(At(Painted(crowded), 10, 10), kWhite);
}

}  // namespace
