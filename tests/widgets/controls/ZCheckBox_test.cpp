#include "widgets/controls/ZCheckBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "io/ZXMLItem.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/widgets/menus/ZMenuFixture.h"
#include "widgets/lists/ZListKeys.h"

namespace {

class ZCheckBoxTest : public ZMenuFixture {
 protected:
  void SetUp() override {
    ZMenuFixture::SetUp();
    owner.ownStyle = &style;
    owner.InitAsWindow(nullptr, ZString("Owner"), false, {0, 0}, {300, 200}, false);
  }
  // A box of the window with a client area of 100 x 20.
  ZCheckBox& Box(ZCheckStateRef state = {}) {
    auto* box = new ZCheckBox(&owner, ZString("Box"), ZCaptionRef::FromText("Check", 24), state);
    box->clientRect = ZRect{0, 0, 99, 19};
    box->changeEvents[0].AddListener(&changes, &ZPostCounter::On<ZControlEventPayload>);
    return *box;
  }
  static void Press(ZCheckBox& box, int32_t type, uint8_t modifiers = 0) {
    ZInputEvent event;
    event.type = type;
    event.point = {box.windowPosition.x + 5, box.windowPosition.y + 5};
    event.modifiers = modifiers;
    box.OnEvent(event);
  }
  ZControl owner{nullptr, ZString("Owner")};
  ZPostCounter changes;
};

TEST_F(ZCheckBoxTest, TheStartingStateIsNormalisedAndIsTheDefault) {
  struct Case {
    int32_t given;
    int8_t expected;
  };
  for (const Case c : {Case{-1, 1}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}}) {
    ZCheckBox& box = Box(ZCheckStateRef::Of(c.given));
    EXPECT_EQ(box.GetState(), c.expected) << c.given;
    EXPECT_EQ(box.defaultState, c.expected) << c.given;
    EXPECT_EQ(box.changed, 1);
  }
  int8_t setting = 5;
  ZCheckBox& bound = Box(ZCheckStateRef::Bound(&setting));
  EXPECT_EQ(setting, 2);  // the owner's byte is normalised in place
  bound.Toggle();
  EXPECT_EQ(setting, 0);
  bound.SetState({});  // back to its own byte
  EXPECT_EQ(bound.GetState(), 0);
  EXPECT_EQ(bound.controlType, ZControl::kCheckBox);
  EXPECT_EQ(bound.captionAlpha, 180);
  EXPECT_EQ(bound.GetCursorAt(ZPoint{1, 1}, nullptr), 4);
}

TEST_F(ZCheckBoxTest, ClicksCycleTheStatesAndEveryClickNotifies) {
  ZCheckBox& three = Box();
  three.threeState = true;
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    Press(three, ZInputEvent::kLeftDown);
    seen.push_back(three.GetState());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(changes.Take(), 3);
  ZCheckBox& two = Box();
  ZInputEvent enter;
  enter.type = ZInputEvent::kKeyDown;
  enter.keyCode = ZListKeys::kEnter;
  two.OnEvent(enter);
  EXPECT_EQ(two.GetState(), 1);
  Press(two, ZInputEvent::kLeftDown);
  EXPECT_EQ(two.GetState(), 0);
  EXPECT_EQ(two.GetPaintState() & 8u, 0u);
  // A press outside the client area is taken but changes nothing.
  ZInputEvent outside;
  outside.type = ZInputEvent::kLeftDown;
  outside.point = {two.windowPosition.x + 150, two.windowPosition.y + 5};
  EXPECT_EQ(two.OnEvent(outside), 1);
  EXPECT_EQ(two.GetState(), 0);
  EXPECT_EQ(changes.Take(), 2);
}

TEST_F(ZCheckBoxTest, ARadioGroupKeepsOneMemberSet) {
  ZCheckBoxGroup group;
  ZCheckBox& a = Box(ZCheckStateRef::Of(1));
  ZCheckBox& b = Box(ZCheckStateRef::Of(1));
  ZCheckBox& c = Box();
  for (ZCheckBox* box : {&a, &b, &c}) group.AddMember(*box);
  EXPECT_EQ(group.selected, &a);
  EXPECT_EQ(b.GetState(), 0);  // a later member gives way to the selected one
  Press(b, ZInputEvent::kLeftDown);
  Press(b, ZInputEvent::kLeftDown);  // the set member clicked again stays set
  EXPECT_EQ(a.GetState(), 0);
  EXPECT_EQ(b.GetState(), 1);
  EXPECT_EQ(c.GetState(), 0);
  EXPECT_EQ(group.selected, &b);
  EXPECT_EQ(changes.Take(), 2);
  delete &b;  // leaves the group
  EXPECT_EQ(group.members.size(), 2u);
  EXPECT_EQ(group.selected, nullptr);
}

TEST_F(ZCheckBoxTest, CtrlRightClickResetsOnlyAwayFromTheDefault) {
  ZCheckBox& box = Box();
  ZInputEvent right;
  right.type = ZInputEvent::kRightUp;
  right.modifiers = ZInputEvent::kCtrl;
  EXPECT_FALSE(box.ResetOrShowMenu(&right));
  EXPECT_EQ(changes.Take(), 0);
  box.Toggle();
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_TRUE(box.ResetOrShowMenu(&right));
  EXPECT_EQ(box.GetState(), 0);
  EXPECT_EQ(changes.Take(), 1);
  box.Toggle();
  EXPECT_TRUE(box.ResetOrShowMenu(nullptr));
  EXPECT_EQ(box.GetState(), 0);
}

TEST_F(ZCheckBoxTest, APlainRightClickOffersTheResetMenu) {
  ZCheckBox& box = Box(ZCheckStateRef::Of(1));
  box.defaultState = 0;
  fake.SetCursorScreenPos(30, 40);
  // The menu's window is the next one made.
  platform::NativeEvent key;
  key.kind = platform::NativeEventKind::KeyDown;
  key.window = system.GetNativeHandle(owner) + 1;
  for (uint32_t code : {ZListKeys::kDown, ZListKeys::kEnter}) {
    key.key = code;
    fake.Queue(key);
  }
  ZInputEvent right;
  right.type = ZInputEvent::kRightUp;
  EXPECT_TRUE(box.ResetOrShowMenu(&right));
  EXPECT_EQ(box.GetState(), 0);
  EXPECT_TRUE(owner.ownedWindows.empty());
}

TEST_F(ZCheckBoxTest, DescriptionsAndSavedStates) {
  ZCheckBox& box = Box();
  box.LoadFromDescription(*ParseDescription(
      "<checkbox text=\"x\" default=\"1\" threestate=\"1\" radiobutton=\"1\"/>"));
  EXPECT_EQ(box.GetState(), 0);  // "default" alone does not switch it on
  EXPECT_EQ(box.defaultState, 1);
  EXPECT_TRUE(box.threeState);
  EXPECT_TRUE(box.radioButton);
  box.LoadFromDescription(*ParseDescription("<checkbox check=\"1\"/>"));
  EXPECT_EQ(box.GetState(), 1);

  ZXMLItem saved(ZString("state"));
  box.Toggle();
  EXPECT_TRUE(box.StoreControlState(saved));
  EXPECT_EQ(saved.GetAttributeText(ZXMLKey("check"), ZString()).ToUtf8(), "2");
  ZXMLItem none(ZString("state"));
  box.LoadControlState(none);
  EXPECT_EQ(box.GetState(), 1);  // the default
  box.LoadControlState(saved);
  EXPECT_EQ(box.GetState(), 2);
  box.UpdateSubControlStates();
  EXPECT_EQ(box.GetState(), 1);
  EXPECT_EQ(changes.Take(), 1);  // loading notifies nothing
}

TEST_F(ZCheckBoxTest, AnOddByteOfItsOwnerPaintsAsOn) {
  int8_t setting = 0;
  ZCheckBox& box = Box(ZCheckStateRef::Bound(&setting));
  EXPECT_EQ(box.GetStateImage(0), nullptr);  // the style's own mark
  box.onImage = ZCaptionRef::FromIcon(1, 0);
  box.hasOnImage = true;
  setting = 9;
  EXPECT_EQ(box.GetStateImage(box.GetState()), &box.onImage);
  EXPECT_NE(box.GetPaintState() & 8u, 0u);
}

TEST_F(ZCheckBoxTest, TheTitleAndDescriptionFormOneLeftAlignedRichCaption) {
  auto* box = new ZCheckBox(&owner, ZString("Rich"), ZString("Title"), ZString("What it does"));
  const ZCaption& shown = box->GetCaptionRef().Get();
  EXPECT_TRUE(shown.HasRichText());
  EXPECT_EQ(shown.Alignment, ZCaption::kAlignLeft);
}

}  // namespace
