#include "widgets/controls/ZValueControl.h"

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/menus/ZMenu.h"

namespace {

class ZValueControlTest : public ZValueControlFixture {
 protected:
  ZValueControl& Range(double low, double high) {
    auto* a = new ZIntValue(ZValueRef<int32_t>::Own(static_cast<int32_t>(low)), 0, 100);
    auto* b = new ZIntValue(ZValueRef<int32_t>::Own(static_cast<int32_t>(high)), 0, 100);
    a->SetDefault(10);
    b->SetDefault(90);
    return Make<ZValueControl>({0, 0}, {100, 20}, a, true, b, true);
  }
  static std::string Text(ZValueControl& c) {
    c.UpdateText();
    return c.GetCaptionRef().GetText().ToUtf8();
  }
  static int32_t Int(ZNormalizedValue* v) { return static_cast<ZIntValue*>(v)->Get(); }
};

TEST_F(ZValueControlTest, AMaximumBelowTheValueIsSwappedUnlessKeptAndBothAreShown) {
  ZValueControl& c = Range(20, 30);
  static_cast<ZIntValue*>(c.GetValue())->Set(70);
  EXPECT_EQ(Text(c), "30 .. 70");
  EXPECT_EQ(Int(c.GetValue()), 30);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(c.GetCaptionRef().Get().TextFlags, 25);

  c.options |= ZValueControl::kKeepOrder;
  static_cast<ZIntValue*>(c.GetValue())->Set(80);
  EXPECT_EQ(Text(c), "80 .. 70");
  EXPECT_EQ(Changes(), 0u);
}

TEST_F(ZValueControlTest, CycleItemWrapsBothWaysAndLeavesRangesAlone) {
  struct Case {
    int32_t from, direction, want;
  };
  ZValueControl& c = Make<ZValueControl>({0, 0}, {100, 20},
                                         new ZListValue({"a", "b", "c", "d", "e"}), true,
                                         nullptr, false);
  for (const Case& k : {Case{0, -1, 4}, Case{4, 1, 0}, Case{2, 1, 3}}) {
    c.GetValue()->SetStep(k.from);
    c.CycleItem(k.direction);
    EXPECT_EQ(Int(c.GetValue()), k.want) << k.from << " " << k.direction;
  }
  EXPECT_EQ(Changes(), 3u);
  ZValueControl& range = Range(10, 20);
  Changes();
  range.CycleItem(1);
  EXPECT_EQ(Int(range.GetValue()), 10);
  EXPECT_EQ(Changes(), 0u);
}

TEST_F(ZValueControlTest, CtrlRightClickResetsBothAndOtherModifiersOpenTheMenu) {
  ZValueControl& c = Range(30, 40);
  ZInputEvent ctrl = Event(ZInputEvent::kRightUp, {}, ZInputEvent::kCtrl | ZInputEvent::kRightButton);
  EXPECT_TRUE(c.ResetOrShowMenu(&ctrl));
  EXPECT_EQ(Int(c.GetValue()), 10);
  EXPECT_EQ(Int(c.GetMaxValue()), 90);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_TRUE(popups.menus.empty());

  ZInputEvent ctrlShift = Event(ZInputEvent::kRightUp, {}, ZInputEvent::kCtrl | ZInputEvent::kShift);
  static_cast<ZIntValue*>(c.GetValue())->Set(30);
  EXPECT_TRUE(c.ResetOrShowMenu(&ctrlShift));
  ASSERT_EQ(popups.menus.size(), 1u);
  EXPECT_EQ(popups.menus[0], (std::vector<std::string>{"Default value"}));
  EXPECT_EQ(Int(c.GetValue()), 30);

  c.SetHelpText(ZString("Gain of the band."));
  popups.menuAnswer = ZValueControl::kDefaultValueCommand;
  EXPECT_TRUE(c.ShowContextMenu());
  EXPECT_EQ(popups.menus[1], (std::vector<std::string>{"Default value", "Help"}));
  EXPECT_EQ(Int(c.GetValue()), 10);
  popups.menuAnswer = -1;
  EXPECT_FALSE(c.ShowContextMenu());
}

TEST_F(ZValueControlTest, StateRoundTripAndTheSelectedAndMaxValueRules) {
  ZValueControl& c = Range(30, 60);
  ZXMLItem node(ZString("Value"));
  EXPECT_TRUE(c.StoreControlState(node));
  static_cast<ZIntValue*>(c.GetValue())->Set(50);
  static_cast<ZIntValue*>(c.GetMaxValue())->Set(55);
  c.LoadControlState(node);
  EXPECT_EQ(Int(c.GetValue()), 30);
  EXPECT_EQ(Int(c.GetMaxValue()), 60);

  ZXMLItem selected(ZString("Value"));
  selected.SetAttribute(ZXMLKey("selected"), ZVariant(2));
  c.LoadControlState(selected);
  EXPECT_EQ(Int(c.GetValue()), 2);
  EXPECT_EQ(Int(c.GetMaxValue()), 60);

  ZXMLItem withoutMax(ZString("Value"));
  withoutMax.GetOrAddSubItem(ZString("Value"))->SetAttribute(ZXMLKey("value"), ZVariant(5));
  c.LoadControlState(withoutMax);
  EXPECT_EQ(Int(c.GetMaxValue()), 90);
  EXPECT_EQ(withoutMax.FindSubItem(ZString("MaxValue")), nullptr);  // the state read is untouched
}

TEST_F(ZValueControlTest, AValueElementWithoutATypeThrowsAndKeepsTheValue) {
  ZValueControl& c = Range(30, 60);
  ZNormalizedValue* before = c.GetValue();
  ZXMLItem element(ZString("valuebutton"));
  element.AddSubItem(ZString("value"));
  EXPECT_THROW(c.LoadFromDescription(element), ZException);
  EXPECT_EQ(c.GetValue(), before);
}

TEST_F(ZValueControlTest, TextEntryPromptsAndTheEnteredTextIsClampedAndAnnounced) {
  ZValueControl& c = Range(30, 60);
  Changes();
  c.EnterValueAsText(ZValueControl::kValue);
  c.EnterValueAsText(ZValueControl::kMaxValue);
  ASSERT_EQ(popups.requests.size(), 2u);
  EXPECT_EQ(popups.requests[0].name.ToUtf8(), "ValueByText");
  EXPECT_EQ(popups.requests[0].prompt.ToUtf8(), "Enter new value");
  EXPECT_EQ(popups.requests[0].initialText.ToUtf8(), "30");
  EXPECT_EQ(popups.requests[1].name.ToUtf8(), "EditDialog");
  EXPECT_EQ(popups.requests[1].prompt.ToUtf8(), "Enter new maximum value");
  popups.requests[1].entered(ZString("500"));
  EXPECT_EQ(Int(c.GetMaxValue()), 100);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(Text(c), "30 .. 100");
}

TEST_F(ZValueControlTest, ATapAppliesOnlyToTheControlThatWasPressed) {
  auto* va = new ZProbeValue();
  auto* vb = new ZProbeValue();
  ZValueControl& a = Make<ZValueControl>({0, 0}, {50, 20}, va, true, nullptr, false);
  ZValueControl& b = Make<ZValueControl>({0, 30}, {50, 20}, vb, true, nullptr, false);
  a.TapTime(true, ZValueControl::kValue);
  fake.Advance(500);
  a.TapTime(false, ZValueControl::kValue);
  EXPECT_EQ(va->taps, (std::vector<double>{0.5}));
  a.TapTime(true, ZValueControl::kValue);
  b.TapTime(false, ZValueControl::kValue);
  a.TapTime(false, ZValueControl::kValue);  // discarded by the release on b
  EXPECT_TRUE(vb->taps.empty());
  EXPECT_EQ(va->taps.size(), 1u);
}

}  // namespace

namespace {

// A style whose shape colour, value button colour and metrics the test sets.
class ZScriptedLookStyle : public ZStyle {
 public:
  int32_t GetMetric(int32_t index) override { return index == 49 ? strength : ZStyle::GetMetric(index); }
  uint32_t GetColor(int32_t index, const ZControl* c, uint8_t state) override {
    return index == 1 ? 0x80102030u : ZStyle::GetColor(index, c, state);
  }
  uint32_t GetValueButtonColor(ZControl&) override { return buttonColor; }
  int32_t strength = 0;
  uint32_t buttonColor = 0xFFF0E0D0u;
};

class ZValueControlLookTest : public ZValueControlFixture {};

TEST_F(ZValueControlLookTest, TheTextColourBlendsTheShapeColourTowardsTheValueButtonColour) {
  ZScriptedLookStyle look;
  root->ownStyle = &look;
  ZValueControl& c = Make<ZValueControl>({0, 0}, {100, 20}, new ZProbeValue(), true, nullptr, false);
  c.colorMetric = 49;
  struct Case {
    int32_t strength;
    uint32_t button, want;
  };
  // weight = (alpha + 1) x strength >> 8; the shape colour's alpha stays.
  for (const Case& k : {Case{0, 0xFFF0E0D0u, 0x80102030u}, Case{255, 0xFFF0E0D0u, 0x80F0E0D0u},
                        Case{128, 0xFFF0E0D0u, 0x807F7F7Fu}, Case{255, 0x7FF0E0D0u, 0x807F7F7Fu}}) {
    look.strength = k.strength;
    look.buttonColor = k.button;
    c.UpdateText();
    EXPECT_EQ(c.GetCaptionRef().Get().ColorIndex, -1);
    EXPECT_EQ(c.GetCaptionRef().Get().ExplicitColor, k.want) << k.strength;
  }
  root->ownStyle = &style;
}

TEST_F(ZValueControlLookTest, TheValueBarRunsFromTheOriginToTheSnappedPosition) {
  auto* value = new ZProbeValue(750.0);
  ZValueControl& c = Make<ZValueControl>({0, 0}, {101, 41}, value, true, nullptr, false);
  const ZRect client{0, 0, 100, 40};
  struct Case {
    double origin;
    bool horizontal;
    ZRect want;
  };
  for (const Case& k : {Case{0.0, true, {0, 0, 75, 40}}, Case{0.5, true, {50, 0, 75, 40}},
                        Case{0.0, false, {0, 10, 100, 40}}, Case{1.0, false, {0, 0, 100, 10}}}) {
    value->SetOrigin(k.origin);
    c.options = static_cast<uint8_t>(k.horizontal ? c.options | ZValueControl::kHorizontalBar
                                                   : c.options & ~ZValueControl::kHorizontalBar);
    const ZRect r = c.ValueBarRect(client);
    EXPECT_EQ((std::vector<int32_t>{r.x1, r.y1, r.x2, r.y2}),
              (std::vector<int32_t>{k.want.x1, k.want.y1, k.want.x2, k.want.y2}))
        << k.origin << " " << k.horizontal;
  }
}

TEST_F(ZValueControlLookTest, TheStandardPopupsShowTheChooserMenuAndTakeTheChoice) {
  ZValuePopups::Install(nullptr);
  auto* value = new ZListValue({"Off", "Low", "High"});
  ZValueControl& c = Make<ZValueControl>({0, 0}, {100, 20}, value, true, nullptr, false);
  c.ShowValueChooser();
  auto* menu = dynamic_cast<ZMenu*>(c.openMenu.get());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetMenuItem(2)->GetCommandId(), 2);
  menu->SelectItem(2, false);
  menu->ActivateCurrentItem();
  EXPECT_EQ(Changes(), 1u);  // delivered on the tick after the menu closed
  EXPECT_EQ(value->Get(), 2);
  ZValuePopups::Install(&popups);
}

}  // namespace
