#include "widgets/controls/ZTracker.h"

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/layouts/ZGridLayout.h"
#include "io/ZXMLItem.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZValueControlTypes.h"
#include "widgets/values/ZSkinValueTypes.h"

namespace {


class ZTrackerTest : public ZValueControlFixture {
 protected:
  // A tracker whose track runs over x = 0 .. 100 of its client rectangle, at (0, 50).
  ZTracker& Tracker(ZNormalizedValue* value, ZNormalizedValue* top = nullptr) {
    return Make<ZTracker>({0, 50}, {101, 20}, value, true, top, top != nullptr);
  }
  static ZIntValue* Percent(int32_t number) {
    auto* v = new ZIntValue(ZValueRef<int32_t>::Own(number), 0, 100);
    v->SetIncrements(1, 10);
    v->SetDefault(number);
    return v;
  }
  static int32_t Int(ZNormalizedValue* v) { return static_cast<ZIntValue*>(v)->Get(); }
};

TEST_F(ZTrackerTest, APressJumpsToThePointAndTheHandleFollowsHorizontally) {
  ZTracker& t = Tracker(Percent(0));
  for (const auto& [x, want] : {std::pair{50, 50}, std::pair{150, 100}, std::pair{-20, 0}}) {
    Send(t, ZInputEvent::kLeftDown, {x, 60});
    EXPECT_EQ(Int(t.GetValue()), want) << x;
    Send(t, ZInputEvent::kLeftUp, {x, 60});
  }
  Send(t, ZInputEvent::kLeftDown, {20, 60});
  Send(t, ZInputEvent::kMouseMove, {30, 0}, ZInputEvent::kLeftButton);
  EXPECT_EQ(Int(t.GetValue()), 30);
  Send(t, ZInputEvent::kLeftUp, {30, 0});
  EXPECT_EQ(t.dragState, 0);
}

TEST_F(ZTrackerTest, CtrlDragStepsIncrementsWithThePointerHeld) {
  ZTracker& t = Tracker(Percent(40));
  Send(t, ZInputEvent::kLeftDown, {50, 60}, kCtrl);
  EXPECT_EQ(Int(t.GetValue()), 40);
  fake.SetCursorScreenPos(50, 50);
  Send(t, ZInputEvent::kMouseMove, {50, 50}, kCtrl | ZInputEvent::kLeftButton);
  EXPECT_EQ(Int(t.GetValue()), 50);
  EXPECT_EQ(Warps().size(), 1u);
  Send(t, ZInputEvent::kLeftUp, {50, 60}, kCtrl);
  EXPECT_EQ(t.dragState, 0);
}

TEST_F(ZTrackerTest, WheelArrowsAndHomeEndWithTheTopValueUnderAlt) {
  auto* value = new ZProbeValue(500.0);
  ZTracker& t = Tracker(value, Percent(90));
  for (int32_t delta : {120, 60, 250}) Send(t, ZInputEvent::kMouseWheel, {50, 60}, 0, 0, delta);
  Send(t, ZInputEvent::kKeyDown, {}, 0, 39);
  Send(t, ZInputEvent::kKeyDown, {}, kCtrl, 40);
  EXPECT_EQ(value->steps, (std::vector<int32_t>{10, 10, 20, 10, -1}));
  Send(t, ZInputEvent::kKeyDown, {}, kAlt, 35);
  EXPECT_EQ(Int(t.GetMaxValue()), 100);
  Send(t, ZInputEvent::kKeyDown, {}, 0, 36);
  EXPECT_DOUBLE_EQ(value->Get(), 0.0);
}

TEST_F(ZTrackerTest, TheRightButtonMovesTheTopValueOrOpensTheMenu) {
  ZTracker& interval = Tracker(Percent(10), Percent(90));
  Send(interval, ZInputEvent::kRightDown, {70, 60});
  EXPECT_EQ(Int(interval.GetMaxValue()), 70);
  Send(interval, ZInputEvent::kMouseMove, {80, 60}, ZInputEvent::kRightButton);
  EXPECT_EQ(Int(interval.GetMaxValue()), 80);
  Send(interval, ZInputEvent::kRightUp, {80, 60});
  EXPECT_TRUE(popups.menus.empty());

  ZTracker& single = Make<ZTracker>({0, 100}, {101, 20}, Percent(30), true, nullptr, false);
  static_cast<ZIntValue*>(single.GetValue())->SetDefault(5);
  Send(single, ZInputEvent::kRightDown, {50, 110});
  EXPECT_EQ(popups.menus.size(), 1u);
  Send(single, ZInputEvent::kRightDown, {50, 110}, kCtrl);
  EXPECT_EQ(Int(single.GetValue()), 5);
  EXPECT_EQ(popups.menus.size(), 1u);
}

TEST_F(ZTrackerTest, AltTapAndEscapeOfAMiddleDragBeforeAnyLeftPress) {
  auto* value = new ZProbeValue(300.0);
  ZTracker& t = Tracker(value);
  Send(t, ZInputEvent::kLeftDown, {50, 60}, kAlt);
  fake.Advance(500);
  Send(t, ZInputEvent::kLeftUp, {50, 60}, kAlt);
  EXPECT_EQ(value->taps, (std::vector<double>{0.5}));
  EXPECT_DOUBLE_EQ(value->Get(), 300.0);

  Send(t, ZInputEvent::kMiddleDown, {50, 60});
  Send(t, ZInputEvent::kMouseMove, {50, 50}, ZInputEvent::kMiddleButton);
  EXPECT_DOUBLE_EQ(value->Get(), 340.0);
  Send(t, ZInputEvent::kKeyDown, {}, 0, 27);
  EXPECT_DOUBLE_EQ(value->Get(), 300.0);
  Send(t, ZInputEvent::kMiddleUp, {50, 50});

  ZXMLItem help;
  t.StoreHelp(help);
  EXPECT_EQ(help.GetAttributeText(ZXMLKey("controlname"), {}).ToUtf8(), "Tracker");
  EXPECT_EQ(help.CountSubItemsRecursive(ZString("controlitem")), 7);
}

TEST_F(ZTrackerTest, AKnobPressRightOfItsSquareTypesTheValue) {
  auto* value = new ZProbeValue();
  ZKnob& knob = Make<ZKnob>({0, 0}, {120, 40}, value, true);
  Send(knob, ZInputEvent::kLeftDown, {80, 20});
  Send(knob, ZInputEvent::kMouseMove, {80, 10}, ZInputEvent::kLeftButton);
  EXPECT_TRUE(value->steps.empty());
  Send(knob, ZInputEvent::kLeftUp, {80, 10});
  ASSERT_EQ(popups.requests.size(), 1u);
  Send(knob, ZInputEvent::kLeftDown, {20, 20});
  Send(knob, ZInputEvent::kMouseMove, {20, 10}, ZInputEvent::kLeftButton);
  EXPECT_EQ(value->steps, (std::vector<int32_t>{160}));
  EXPECT_EQ(knob.controlType, ZControl::kKnob);
}

TEST_F(ZTrackerTest, DescribedKnobsAndRotatorsGetTheirValueLaterAndKeepDivisorOne) {
  ZGuiTypeRegistry registry;
  RegisterSkinValueTypes(registry);
  RegisterValueControlTypes(registry);
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&registry);
  ZXMLItem panel(ZString("panel"));
  for (const char* tag : {"knob", "rotator"}) {
    ZXMLItem* element = panel.AddSubItem(ZString::FromUtf8(tag));
    element->SetAttribute(ZXMLKey("label"), ZVariant(ZString("Mode")));
    ZXMLItem* v = element->AddSubItem(ZString("value"));
    v->SetAttribute(ZXMLKey("type"), ZVariant(ZString("int")));
    v->SetAttribute(ZXMLKey("max"), ZVariant(9));
  }
  const size_t before = root->children.size();
  registry.CreateChildren(*root, panel, false);
  ZGuiTypeRegistry::Install(previous);
  ASSERT_EQ(root->children.size(), before + 2);
  auto* knob = dynamic_cast<ZKnob*>(root->children[before]);
  auto* rotator = dynamic_cast<ZKnob*>(root->children[before + 1]);
  ASSERT_TRUE(knob != nullptr && rotator != nullptr);
  EXPECT_EQ(knob->controlType, ZControl::kKnob);
  EXPECT_EQ(rotator->controlType, ZControl::kRotator);
  EXPECT_EQ(rotator->fontIndex, 4);
  ASSERT_NE(knob->GetValue(), nullptr);
  EXPECT_EQ(knob->GetValue()->GetStepCount(), 10);
  EXPECT_EQ(knob->StepsDivisor(), 1);
  EXPECT_EQ(knob->GetTitleText().ToUtf8(), "Mode");
  EXPECT_EQ(ZKnob(root.get(), ZString("Coded"), knob->GetValue(), false).StepsDivisor(), 100);
}

}  // namespace

namespace {

class ZAddKnobTest : public ZValueControlFixture {};

TEST_F(ZAddKnobTest, KnobsTakeTwoColumnsOfTheLastGridMadeWhenMissing) {
  ZControl panel(nullptr, ZString("Panel"));
  ZKnob& first = AddKnob(panel, ZCaptionRef::FromText("Gain", 24), ZString("Gain"),
                         new ZProbeValue(), true);
  ASSERT_EQ(panel.layouts.size(), 1u);
  ZKnob& second = AddKnob(panel, ZCaptionRef::FromText("Pan", 24), ZString("Pan"), nullptr, false);
  EXPECT_EQ(panel.layouts.size(), 1u);
  EXPECT_EQ(first.LayoutSpanX(), 2);
  EXPECT_EQ(second.LayoutSpanX(), 2);
  EXPECT_EQ(first.GetTitleText().ToUtf8(), "Gain");
  EXPECT_EQ(second.id.ToUtf8(), "Pan");
  EXPECT_EQ(first.GetLabelRef()->GetText().ToUtf8(), "Gain");
}

TEST_F(ZAddKnobTest, AKnobsLabelIsItsOwnCopyCentredOnOneLine) {
  ZControl panel(nullptr, ZString("Panel"));
  const ZCaptionRef shared = ZCaptionRef::FromText("Drive", 24);
  ZKnob& knob = AddKnob(panel, shared, ZString("Drive"), nullptr, false);
  EXPECT_EQ(knob.GetLabelRef()->Get().TextFlags, 25);
  EXPECT_EQ(shared.Get().TextFlags, 24) << "the caller's caption is left as it was";
  EXPECT_EQ(ZKnob::Create(panel, ZString("Mix"), ZString("Mix"), nullptr, false)
                .GetLabelRef()
                ->Get()
                .TextFlags,
            25);
}

TEST_F(ZAddKnobTest, AKnobWithTextJoinsTheLastLayoutWhichMustExist) {
  ZControl bare(nullptr, ZString("Bare"));
  EXPECT_THROW(AddKnobWithText(bare, ZString("Gain"), ZString("Gain"), nullptr, false), ZException);
  EXPECT_TRUE(bare.children.empty()) << "nothing is made";

  ZControl panel(nullptr, ZString("Panel"));
  auto* grid = new ZGridLayout(panel, 2);  // kept by the panel
  ZKnob& knob = AddKnobWithText(panel, ZString("Gain"), ZString("GainKnob"), nullptr, false);
  EXPECT_EQ(knob.placingLayout, grid);
  EXPECT_EQ(knob.LayoutSpanX(), 1) << "one cell, unlike AddKnob's two";
  EXPECT_EQ(knob.GetLabelRef()->GetText().ToUtf8(), "Gain");
  EXPECT_EQ(knob.id.ToUtf8(), "GainKnob");
}

}  // namespace
