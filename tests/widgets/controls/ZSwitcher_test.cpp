#include "widgets/controls/ZSwitcher.h"

#include <gtest/gtest.h>

#include "gui/layouts/ZLineLayout.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/controls/ZRepeaterButton.h"

namespace {

class ZSwitcherTest : public ZValueControlFixture {
 protected:
  static ZIntValue* Count(int32_t number, int32_t max) {
    auto* v = new ZIntValue(ZValueRef<int32_t>::Own(number), 0, max);
    v->SetIncrements(1, 10);
    return v;
  }
  static int32_t Int(ZNormalizedValue* v) { return static_cast<ZIntValue*>(v)->Get(); }
  static bool Dirty(ZControl& c) { return c.dirtyArea.dirty != 0 || c.window->dirtyArea.dirty != 0; }
  static void Clean(ZControl& c) { c.dirtyArea = {}; c.window->dirtyArea = {}; }
};

TEST_F(ZSwitcherTest, UpAtTheMaximumFiresNothingAndDoesNotRepaint) {
  ZSwitcher& s = Make<ZSwitcher>({10, 10}, {120, 20}, Count(5, 5), true);
  s.SetFlag(ZControlFlag::Visible, true);
  Clean(s);
  EXPECT_EQ(Send(s, ZInputEvent::kKeyDown, {}, 0, 38), 1);
  EXPECT_EQ(Int(s.GetValue()), 5);
  EXPECT_EQ(Changes(), 0u);
  EXPECT_FALSE(Dirty(s));
  Send(s, ZInputEvent::kKeyDown, {}, 0, 40);
  EXPECT_EQ(Int(s.GetValue()), 4);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_TRUE(Dirty(s));
  // Left and Right belong to the base (focus moves).
  Send(s, ZInputEvent::kKeyDown, {}, 0, 39);
  EXPECT_EQ(Int(s.GetValue()), 4);
}

TEST_F(ZSwitcherTest, WheelNotchesStepIntegersByTheirRuleAndRealsPerNotch) {
  struct Case {
    int32_t delta, want;
  };
  for (const Case& k : {Case{120, 11}, Case{360, 11}, Case{960, 12}, Case{40, 11}, Case{-120, 9}}) {
    ZSwitcher& s = Make<ZSwitcher>({10, 10}, {120, 20}, Count(10, 20), true);
    Send(s, ZInputEvent::kMouseWheel, {20, 20}, 0, 0, k.delta);
    EXPECT_EQ(Int(s.GetValue()), k.want) << k.delta;
    delete &s;
  }
  auto* real = new ZProbeValue(500.0);
  ZSwitcher& r = Make<ZSwitcher>({10, 10}, {120, 20}, real, true);
  Send(r, ZInputEvent::kMouseWheel, {20, 20}, 0, 0, 360);
  EXPECT_EQ(real->steps, (std::vector<int32_t>{3}));
  EXPECT_DOUBLE_EQ(real->Get(), 503.0);
  EXPECT_EQ(Send(r, ZInputEvent::kMouseWheel, {20, 20}, kShift, 0, 120), 0);
}

TEST_F(ZSwitcherTest, ArrowsSitAtTheRightEndAndStep) {
  ZSwitcher& s = Make<ZSwitcher>({10, 10}, {120, 20}, Count(3, 9), true);
  ASSERT_NE(s.RightArrow(), nullptr);
  EXPECT_EQ(s.RightArrow()->id.ToUtf8(), "Right");
  EXPECT_EQ(s.LeftArrow()->id.ToUtf8(), "Left");
  ASSERT_EQ(s.layouts.size(), 2u);
  for (const auto& layout : s.layouts) {
    EXPECT_EQ(static_cast<ZSideLayout*>(layout.get())->Side(), ZSideLayout::kRight);
  }
  EXPECT_EQ(s.controlType, ZControl::kSwitcher);
  EXPECT_TRUE(s.HasKindHelp());
  EXPECT_FALSE(ZValueControl(root.get(), ZString("Plain"), nullptr, false, nullptr, false).HasKindHelp());
  s.StepUp();
  s.StepUp();
  s.StepDown();
  EXPECT_EQ(Int(s.GetValue()), 4);
  ZSwitcher& bare = Make<ZSwitcher>({10, 40}, {120, 20}, Count(3, 9), true, false);
  EXPECT_EQ(bare.RightArrow(), nullptr);
  EXPECT_TRUE(bare.layouts.empty());
}

TEST_F(ZSwitcherTest, ClicksOpenTheChooserOnReleaseAndTheMenuOrResetOnTheRight) {
  auto* v = new ZListValue({"Off", "Low", "High"}, 1);
  v->SetDefault(0);
  ZSwitcher& s = Make<ZSwitcher>({10, 10}, {120, 20}, v, true);
  s.options &= static_cast<uint8_t>(~ZValueControl::kGroupedChooser);
  Send(s, ZInputEvent::kLeftDown, {20, 20});
  EXPECT_TRUE(popups.shownMenus.empty());
  Send(s, ZInputEvent::kLeftUp, {20, 20});
  ASSERT_EQ(popups.shownMenus.size(), 1u);
  EXPECT_EQ(popups.shownMenus[0], (std::vector<std::string>{"Off", "Low", "High"}));

  Send(s, ZInputEvent::kRightUp, {20, 20}, kCtrl | kAlt);
  EXPECT_EQ(popups.menus.size(), 1u);
  EXPECT_EQ(Int(s.GetValue()), 1);
  Send(s, ZInputEvent::kRightUp, {20, 20}, kCtrl);
  EXPECT_EQ(Int(s.GetValue()), 0);
  EXPECT_EQ(popups.menus.size(), 1u);
}

}  // namespace
