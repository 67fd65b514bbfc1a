#include "editor/rack/ZMacroControlsDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "plugin/multiparameters/ZMultiParameterMenuValue.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZValueButton.h"

namespace {

class ZMacroControlsDisplayTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    rig.Start();
    for (int32_t i = 0; i < 4; ++i) rig.MP(i).Name = ZString::FromCString(kNames[i]);
    rig.MP(1).Mode = ZMultiParameter::kModeSwitch;
    rig.MP(2).Visible.SetOn(false);
    rig.MP(3).Name = ZString();
  }
  void TearDown() override {
    rig.Uninitialize();
    ZControlsFixture::TearDown();
  }
  static constexpr const char* kNames[] = {"Drive", "Boost", "Hidden", ""};
  ZMultiParameterRig rig{4};
};

// One row per visible, named multiparameter: a knob for a continuous one, a menu over its own
// value list for a stepped one; a free or hidden slot gets none.
TEST_F(ZMacroControlsDisplayTest, ShowsVisibleNamedMacrosAsKnobsOrMenus) {
  std::unique_ptr<ZMacroControlsDisplay> display = ZMacroControlsDisplay::Create(*root, rig);
  ASSERT_NE(display, nullptr);
  auto* knob = dynamic_cast<ZKnob*>(display->ControlOf(rig.MP(0)));
  ASSERT_NE(knob, nullptr);
  // Over the multiparameter's own value, whose text entry offers the tool of its unit.
  EXPECT_EQ(knob->GetValue(), rig.MP(0).Value.GetValueObject());
  auto* menu = dynamic_cast<ZValueButton*>(display->ControlOf(rig.MP(1)));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(display->ControlOf(rig.MP(2)), nullptr);
  EXPECT_EQ(display->ControlOf(rig.MP(3)), nullptr);
  ASSERT_EQ(display->Menus().size(), 1u);
  EXPECT_EQ(display->Menus()[0]->items.size(), 2u);
  // The display's list is its own: the editor's selector stays free for the face's menu.
  EXPECT_EQ(rig.MP(1).SelectorValue, nullptr);
  EXPECT_TRUE(rig.MP(1).SelectorItems.empty());

  for (int32_t i = 0; i < 4; ++i) rig.MP(i).Name = ZString();
  EXPECT_EQ(ZMacroControlsDisplay::Create(*root, rig), nullptr);
}

// Choosing a menu entry sets the multiparameter; a value moved elsewhere moves the menu at the
// next tick.
TEST_F(ZMacroControlsDisplayTest, AMenuSetsItsMacroAndFollowsAHostChange) {
  std::unique_ptr<ZMacroControlsDisplay> display = ZMacroControlsDisplay::Create(*root, rig);
  ASSERT_NE(display, nullptr);
  ZMacroControlsDisplay::Menu& menu = *display->Menus()[0];
  ZMultiParameter& boost = rig.MP(1);
  ZMultiParameterRig::Move(boost, 0.0);
  display->Tick();
  EXPECT_EQ(menu.value->GetIndex(), 0);
  menu.value->SetIndex(1);
  menu.button->changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, menu.button, nullptr});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_DOUBLE_EQ(boost.Value.GetNormalized(), 1.0);
  ZMultiParameterRig::Move(boost, 0.0);
  display->Tick();
  EXPECT_EQ(menu.value->GetIndex(), 0);
}

}  // namespace
