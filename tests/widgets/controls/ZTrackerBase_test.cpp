#include "widgets/controls/ZTrackerBase.h"

#include <gtest/gtest.h>

#include "io/ZXMLItem.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZValueButton.h"

namespace {


class ZTrackerBaseTest : public ZValueControlFixture {
 protected:
  // A value button over the probe, at (20, 20) of the window.
  ZValueButton& Button(ZNormalizedValue* value) {
    return Make<ZValueButton>({20, 20}, {60, 20}, value, true);
  }
  // Presses with the button, moves by dy pixels (negative: up), releases.
  void Drag(ZControl& c, int32_t type, uint8_t modifiers, std::initializer_list<int32_t> moves) {
    const uint8_t button = type == ZInputEvent::kMiddleDown ? ZInputEvent::kMiddleButton
                                                            : ZInputEvent::kLeftButton;
    Send(c, type, {30, 30}, modifiers);
    for (int32_t dy : moves) {
      fake.SetCursorScreenPos(30, 30 + dy);  // where the user's pointer went
      Send(c, ZInputEvent::kMouseMove, {30, 30 + dy}, modifiers | button);
    }
    Send(c, type + 3, {30, 30}, modifiers);
  }
};

TEST_F(ZTrackerBaseTest, DragSpeedsOfAContinuousValue) {
  struct Case {
    const char* name;
    int32_t press;
    uint8_t modifiers;
    uint8_t flags;
    int32_t dy;
    int32_t want;
  };
  for (const Case& k : {Case{"plain", ZInputEvent::kLeftDown, 0, 0, -10, 160},
                        Case{"ctrl", ZInputEvent::kLeftDown, kCtrl, 0, -10, 40},
                        Case{"middle", ZInputEvent::kMiddleDown, 0, 0, -10, 40},
                        Case{"half speed", ZInputEvent::kLeftDown, 0, ZTrackerBase::kHalfSpeed, -10, 80},
                        Case{"down", ZInputEvent::kLeftDown, 0, 0, 10, -160},
                        Case{"ctrl down", ZInputEvent::kLeftDown, kCtrl, 0, 10, -40}}) {
    SCOPED_TRACE(k.name);
    auto* value = new ZProbeValue();
    ZValueButton& c = Button(value);
    c.trackerFlags = k.flags;
    const size_t warps = Warps().size();
    Drag(c, k.press, k.modifiers, {k.dy, k.dy});
    // The pointer went back after the first move, so the second is measured from the anchor.
    EXPECT_EQ(value->steps, (std::vector<int32_t>{k.want, k.want}));
    EXPECT_EQ(Warps().size(), warps + 2);
    EXPECT_FALSE(c.IsDragging());
    delete &c;
  }
}

TEST_F(ZTrackerBaseTest, SteppedValuesNeedTheirDivisorAndKeepTheRemainder) {
  auto* ten = new ZProbeValue();
  ten->stepCount = 10;
  ZValueButton& c = Button(ten);
  EXPECT_EQ(c.StepsDivisor(), 100);
  Drag(c, ZInputEvent::kLeftDown, 0, {-30, -20, -4});
  // 120 units: one, 20 kept; 80 + 20: one; 16: none yet.
  EXPECT_EQ(ten->steps, (std::vector<int32_t>{1, 1}));

  auto* many = new ZProbeValue();
  many->stepCount = 600;
  ZValueButton& d = Button(many);
  EXPECT_EQ(d.StepsDivisor(), 1);
  Drag(d, ZInputEvent::kLeftDown, 0, {-10});
  EXPECT_EQ(many->steps, (std::vector<int32_t>{160}));
}

TEST_F(ZTrackerBaseTest, EscapeRestoresTheStartAndTheDragGoesOn) {
  auto* value = new ZProbeValue(500.0);
  ZValueButton& c = Button(value);
  Send(c, ZInputEvent::kLeftDown, {30, 30});
  Send(c, ZInputEvent::kMouseMove, {30, 20}, ZInputEvent::kLeftButton);
  EXPECT_DOUBLE_EQ(value->Get(), 660.0);
  Changes();
  EXPECT_EQ(Send(c, ZInputEvent::kKeyDown, {}, 0, 27), 1);
  EXPECT_DOUBLE_EQ(value->Get(), 500.0);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_TRUE(c.IsDragging());
  Send(c, ZInputEvent::kMouseMove, {30, 20}, ZInputEvent::kLeftButton);
  EXPECT_DOUBLE_EQ(value->Get(), 660.0);
  Send(c, ZInputEvent::kLeftUp, {30, 20});
  // Outside a drag Escape belongs to the base.
  Send(c, ZInputEvent::kKeyDown, {}, 0, 27);
  EXPECT_DOUBLE_EQ(value->Get(), 660.0);
}

TEST_F(ZTrackerBaseTest, TouchAndTabletModeNeverMoveThePointer) {
  for (bool tablet : {false, true}) {
    auto* value = new ZProbeValue();
    ZValueButton& c = Button(value);
    windows.settings.tabletMode = tablet;
    const size_t warps = Warps().size();
    ZInputEvent press = Event(ZInputEvent::kLeftDown, {30, 30});
    press.synthesized = tablet ? 0 : 1;
    c.DeliverEvent(press, false);
    for (int32_t y : {20, 10}) {
      ZInputEvent move = Event(ZInputEvent::kMouseMove, {30, y}, ZInputEvent::kLeftButton);
      move.synthesized = press.synthesized;
      c.DeliverEvent(move, false);
    }
    EXPECT_EQ(Warps().size(), warps) << tablet;
    // The anchor followed the pointer: both moves measured 10 pixels.
    EXPECT_EQ(value->steps, (std::vector<int32_t>{160, 160})) << tablet;
    windows.settings.tabletMode = false;
    delete &c;
  }
}

TEST_F(ZTrackerBaseTest, ClickFlagsAndShiftClick) {
  auto& cycling = Make<ZValueButton>({20, 20}, {60, 20}, new ZListValue({"a", "b", "c"}), true);
  cycling.trackerFlags = ZTrackerBase::kClickCycles;
  std::vector<int32_t> seen;
  for (int i = 0; i < 3; ++i) {
    Send(cycling, ZInputEvent::kLeftDown, {30, 30});
    Send(cycling, ZInputEvent::kMouseMove, {30, 10}, ZInputEvent::kLeftButton);
    Send(cycling, ZInputEvent::kLeftUp, {30, 10});
    seen.push_back(static_cast<ZIntValue*>(cycling.GetValue())->Get());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
  delete &cycling;

  auto* value = new ZProbeValue();
  ZValueButton& c = Button(value);
  Drag(c, ZInputEvent::kLeftDown, kShift, {});
  ASSERT_EQ(popups.requests.size(), 1u);  // text entry on the release, no drag
  EXPECT_TRUE(value->steps.empty());
  c.options &= static_cast<uint8_t>(~ZValueControl::kTextEntry);
  Drag(c, ZInputEvent::kLeftDown, kShift, {-10});
  EXPECT_EQ(value->steps, (std::vector<int32_t>{160}));
  EXPECT_EQ(popups.requests.size(), 1u);
}

TEST_F(ZTrackerBaseTest, WheelAndKeys) {
  auto* value = new ZProbeValue(500.0);
  ZValueButton& c = Button(value);
  for (int32_t delta : {120, 240, -360, 30, 0}) Send(c, ZInputEvent::kMouseWheel, {30, 30}, 0, 0, delta);
  EXPECT_EQ(Send(c, ZInputEvent::kMouseWheel, {30, 30}, kShift, 0, 120), 0);
  Send(c, ZInputEvent::kKeyDown, {}, 0, 38);
  Send(c, ZInputEvent::kKeyDown, {}, kCtrl, 38);
  Send(c, ZInputEvent::kKeyDown, {}, 0, 37);
  // A notch is an arrow key's increment.
  EXPECT_EQ(value->steps, (std::vector<int32_t>{10, 20, -30, 10, 10, 1, -10}));
  Send(c, ZInputEvent::kKeyDown, {}, 0, 35);
  EXPECT_DOUBLE_EQ(value->Get(), 1000.0);
  Send(c, ZInputEvent::kKeyDown, {}, 0, 36);
  EXPECT_DOUBLE_EQ(value->Get(), 0.0);
  EXPECT_EQ(Send(c, ZInputEvent::kKeyUp, {}, 0, 36), 1);
}

// On a value with steps a notch is one step, whatever the step count: five notches of a value
// of 11 steps move it by five, and the ends hold.
TEST_F(ZTrackerBaseTest, WheelNotchesMoveAValueWithStepsByWholeSteps) {
  auto* value = new ZListValue({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 2);
  ZValueButton& c = Button(value);
  for (int i = 0; i < 5; ++i) Send(c, ZInputEvent::kMouseWheel, {30, 30}, 0, 0, 120);
  EXPECT_EQ(value->Get(), 7);
  Send(c, ZInputEvent::kMouseWheel, {30, 30}, 0, 0, -240);
  EXPECT_EQ(value->Get(), 5);
  Send(c, ZInputEvent::kMouseWheel, {30, 30}, 0, 0, 1200);
  EXPECT_EQ(value->Get(), 10);
  Send(c, ZInputEvent::kMouseWheel, {30, 30}, 0, 0, -120 * 20);
  EXPECT_EQ(value->Get(), 0);
}

TEST_F(ZTrackerBaseTest, AltTapAndTheHints) {
  auto* value = new ZProbeValue();
  ZValueButton& c = Button(value);
  Send(c, ZInputEvent::kLeftDown, {30, 30}, ZInputEvent::kAlt);
  fake.Advance(500);
  Send(c, ZInputEvent::kLeftUp, {30, 30}, ZInputEvent::kAlt);
  EXPECT_EQ(value->taps, (std::vector<double>{0.5}));

  ZXMLItem help;
  c.StoreHelp(help);
  EXPECT_EQ(help.GetAttributeText(ZXMLKey("controlname"), {}).ToUtf8(), "Value button");
  EXPECT_TRUE(c.HasKindHelp());
  EXPECT_EQ(help.CountSubItemsRecursive(ZString("controlitem")), 7);
  c.options &= static_cast<uint8_t>(~ZValueControl::kTextEntry);
  ZXMLItem without;
  c.StoreHelp(without);
  EXPECT_EQ(without.CountSubItemsRecursive(ZString("controlitem")), 6);
}

}  // namespace

namespace {

class ZTrackerBaseCursorTest : public ZValueControlFixture {};

TEST_F(ZTrackerBaseCursorTest, CursorsFollowTheClickModeAndTheDrag) {
  ZValueButton& c = Make<ZValueButton>({20, 20}, {60, 20}, new ZProbeValue(), true);
  EXPECT_EQ(c.GetCursorAt({5, 5}, nullptr), 11);
  c.trackerFlags = ZTrackerBase::kHorizontalDrag;
  EXPECT_EQ(c.GetCursorAt({5, 5}, nullptr), 12);
  fake.SetModifierState(ZInputEvent::kShift);
  EXPECT_EQ(c.GetCursorAt({5, 5}, nullptr), 4);
  fake.SetModifierState(0);
  Send(c, ZInputEvent::kLeftDown, {30, 30});
  EXPECT_EQ(c.GetCursorAt({5, 5}, nullptr), 13);
  Send(c, ZInputEvent::kLeftUp, {30, 30});
  c.trackerFlags = ZTrackerBase::kClickShowsChooser;
  EXPECT_EQ(c.GetCursorAt({5, 5}, nullptr), 4);
}

}  // namespace
