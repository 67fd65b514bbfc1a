#include "widgets/skin/ZSkinMenu.h"

#include <gtest/gtest.h>

#include "tests/widgets/skin/ZSkinFixture.h"
#include "values/ZChoiceValue.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

const char* const kAmps[] = {"Amp # Clean", "amp # Crunch", "Lead"};
const char* const kPlain[] = {"Clean", "Crunch", "Lead"};
const char* const kBlank[] = {""};

class ZSkinMenuTest : public ZSkinFixture {
 protected:
  ZSkinMenu& Menu(const Keys& keys, int32_t index = 0, const char* const* names = kAmps,
                  int32_t count = 3) {
    auto* value = new ZChoiceValue(ZValueRef<int32_t>::Own(index), count, names);
    return Loaded(Make<ZSkinMenu>({10, 10}, {1, 1}, value, true), keys);
  }
  static int32_t Index(const ZSkinMenu& menu) { return ZValueControl::CurrentIndex(*menu.GetValue()); }
  std::vector<ZTextRecord> Texts(ZSkinMenu& menu) {
    std::vector<ZTextRecord> texts;
    Painted(menu, &texts);
    return texts;
  }
};

TEST_F(ZSkinMenuTest, HideCategoryCutsTheCaptionBeforeTheSeparator) {
  struct Case {
    int32_t index;
    const char* hide;
    const char* shown;
  };
  for (const Case& c : {Case{0, "1", "Clean"}, {1, "1", "Crunch"}, {0, "0", "Amp Clean"},
                        {1, "0", "amp Crunch"}, {2, "1", "Lead"}}) {
    SCOPED_TRACE(c.shown);
    ZSkinMenu& menu = Menu({{"size", "100,20"}, {"hidecategory", c.hide}}, c.index);
    const std::vector<ZTextRecord> texts = Texts(menu);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.shown);
    delete &menu;
  }
}

TEST_F(ZSkinMenuTest, ClickSwitchCyclesForwardOnLeftAndBackOnRightPresses) {
  for (const auto& [type, order] : {std::pair{ZInputEvent::kLeftDown, std::vector{1, 2, 0}},
                                    {ZInputEvent::kRightDown, std::vector{2, 1, 0}}}) {
    ZSkinMenu& menu = Menu({{"size", "100,20"}, {"clickswitch", "1"}});
    for (int32_t expected : order) {
      Send(menu, type, {60, 20});
      EXPECT_EQ(Index(menu), expected);
      EXPECT_EQ(Changes(), 1u);
    }
    Send(menu, ZInputEvent::kRightUp, {60, 20});
    EXPECT_EQ(Index(menu), 0);
    EXPECT_TRUE(popups.shownMenus.empty());
    delete &menu;
  }
}

TEST_F(ZSkinMenuTest, ArrowZonesStepAndTheMiddleOpensTheMenu) {
  ZSkinMenu& menu = Menu({{"size", "100,20"}, {"arrowwidth", "20"}}, 1, kPlain);
  Send(menu, ZInputEvent::kLeftDown, {20, 20});  // x = 10
  EXPECT_EQ(Index(menu), 0);
  Send(menu, ZInputEvent::kLeftDown, {20, 20});  // stays at the first
  EXPECT_EQ(Index(menu), 0);
  EXPECT_EQ(Changes(), 2u);
  Send(menu, ZInputEvent::kLeftDown, {100, 20});  // x = 90
  EXPECT_EQ(Index(menu), 1);
  EXPECT_TRUE(popups.shownMenus.empty());
  Send(menu, ZInputEvent::kLeftDown, {60, 20});  // x = 50
  ASSERT_EQ(popups.shownMenus.size(), 1u);
  EXPECT_EQ(popups.shownMenus[0], (std::vector<std::string>{"Clean", "Crunch", "Lead"}));
  EXPECT_EQ(Index(menu), 1);
  for (const auto& [x, cursor] : {std::pair{10, ZSkinCursors::kHand}, {50, ZSkinCursors::kArrow},
                                  {90, ZSkinCursors::kHand}}) {
    EXPECT_EQ(menu.GetCursorAt({x, 10}, nullptr), cursor) << x;
  }
  // Wheel and keys step too; Enter opens the menu.
  Send(menu, ZInputEvent::kMouseWheel, {60, 20}, 0, 0, 120);
  EXPECT_EQ(Index(menu), 2);
  Send(menu, ZInputEvent::kKeyDown, {60, 20}, 0, ZListKeys::kDown);
  EXPECT_EQ(Index(menu), 1);
  Send(menu, ZInputEvent::kKeyDown, {60, 20}, 0, ZListKeys::kEnter);
  EXPECT_EQ(popups.shownMenus.size(), 2u);

  // Vertical zones: the bottom one steps back, the top one forward.
  ZSkinMenu& column = Menu({{"size", "100,40"}, {"arrowheight", "10"}}, 1, kPlain);
  Send(column, ZInputEvent::kLeftDown, {60, 48});  // 2 above the bottom edge
  EXPECT_EQ(Index(column), 0);
  Send(column, ZInputEvent::kLeftDown, {60, 12});
  EXPECT_EQ(Index(column), 1);
  Send(column, ZInputEvent::kLeftDown, {60, 30});
  EXPECT_EQ(popups.shownMenus.size(), 3u);
  EXPECT_EQ(column.GetCursorAt({50, 38}, nullptr), ZSkinCursors::kHand);
  EXPECT_EQ(column.GetCursorAt({50, 20}, nullptr), ZSkinCursors::kArrow);
}

TEST_F(ZSkinMenuTest, DisabledDrawsThePictureAndTheCaptionAtTheDisabledAlpha) {
  Strip("plate", 200, 30);
  ZSkinMenu& menu = Menu({{"image", "plate"}, {"color", "FF0000FF"}, {"size", "10,10"}}, 2);
  EXPECT_EQ(menu.size, (ZPoint{200, 30}));
  std::vector<ZTextRecord> texts;
  EXPECT_EQ(At(Painted(menu, &texts), 1, 1), FrameColor(0));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].color, 0xFFFF0000u);

  menu.SetEnabled(false);
  EXPECT_EQ(At(Painted(menu, &texts), 1, 1), Over(0xFFFFFFFFu, FrameColor(0), 30));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].color, 0x1EFF0000u);
}

TEST_F(ZSkinMenuTest, AnEmptyCaptionDrawsNeitherCaptionNorArrows) {
  const Keys keys = {{"size", "100,21"}, {"showarrows", "1"}, {"arrowcolor", "000000"},
                     {"arrowfillcolor", "00FF00"}, {"arrowx", "2"}, {"arroww", "8"}, {"arrowh", "5"}};
  std::vector<ZTextRecord> texts;
  ZSkinMenu& shown = Menu(keys, 2);
  const ZBitmap arrows = Painted(shown, &texts);
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(At(arrows, 2, 10), 0xFF000000u);   // the left tip
  EXPECT_EQ(At(arrows, 8, 10), 0xFF00FF00u);   // inside the left arrow
  EXPECT_EQ(At(arrows, 97, 10), 0xFF000000u);  // the right tip

  ZSkinMenu& blank = Menu(keys, 0, kBlank, 1);
  const ZBitmap nothing = Painted(blank, &texts);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(At(nothing, 2, 10), 0xFFFFFFFFu);
  EXPECT_EQ(At(nothing, 8, 10), 0xFFFFFFFFu);
}

TEST_F(ZSkinMenuTest, WithoutAPictureSizeIsRequired) {
  auto& menu = Make<ZSkinMenu>({0, 0}, {5, 5}, new ZChoiceValue(ZValueRef<int32_t>::Own(0), 3, kAmps), true);
  ZXMLItem& node = Element();
  Set(node, "arrowwidth", "20");
  EXPECT_EQ(LoadError(menu, node), "Could not find required attribute (size).");
  EXPECT_EQ(menu.GetLook().arrowWidth, 0);
  Set(node, "image", "absent");
  EXPECT_EQ(LoadError(menu, node), "Could not find required attribute (size).");
}

}  // namespace
