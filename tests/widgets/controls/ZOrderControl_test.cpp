#include "widgets/controls/ZOrderControl.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControlDrawer.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"
#include "tests/widgets/skin/ZSkinFixture.h"
#include "widgets/lists/ZListKeys.h"

namespace {

class EditorRig : public ZMultiParameterRig {
 public:
  void RebuildEditor() override { ++rebuilds; }
  int rebuilds = 0;
};

// The order a permutation number picks, read lowest digit first: digit k (radix count - k)
// chooses among the items not yet placed.
std::vector<int32_t> LowestDigitFirstOrder(int32_t count, int32_t number) {
  std::vector<int32_t> left;
  for (int32_t i = 0; i < count; ++i) left.push_back(i);
  std::vector<int32_t> order;
  for (int32_t radix = count; radix > 0; --radix) {
    const int32_t digit = number % radix;
    number /= radix;
    order.push_back(left[static_cast<size_t>(digit)]);
    left.erase(left.begin() + digit);
  }
  return order;
}

class ZOrderControlTest : public ZSkinFixture {
 protected:
  // n items "A", "B", ... in a control at (0, 0), bound to rig.gain, laid out by a paint.
  ZOrderControl& Control(int32_t n, ZPoint extent) {
    ZOrderControl& c = Make<ZOrderControl>({0, 0}, extent, &rig.gain);
    c.SetItemCount(n);
    for (int32_t i = 0; i < n; ++i) c.AddItem(ZString(std::u16string(1, char16_t(u'A' + i)).c_str()), 0xFF2060A0u);
    c.Order().SetCount(n);
    Paint(c);
    return c;
  }
  // Through the control's drawer, which knows its style and fonts.
  void Paint(ZOrderControl& c) {
    ZDrawerToZBitmap target(&picture);
    ZControlDrawer drawer(target, c);
    c.Paint(drawer);
  }
  static std::vector<int32_t> Shown(ZOrderControl& c) {
    return std::vector<int32_t>(c.Order().Order, c.Order().Order + c.Order().Count);
  }
  std::vector<int32_t> Spans(const ZOrderControl& c) {
    std::vector<int32_t> out;
    for (const ZOrderControl::Item& item : c.Items()) {
      out.push_back(item.box.x1);
      out.push_back(item.box.x2);
    }
    return out;
  }

  EditorRig rig;
  ZBitmap picture{ZSize{120, 40}};
};

TEST_F(ZOrderControlTest, TheRemainderOfTheLengthGoesToTheLaterItems) {
  EXPECT_EQ(Spans(Control(3, {100, 20})), (std::vector<int32_t>{0, 31, 34, 65, 68, 99}));
  // Free 95: 23, 24, 24, 24.
  EXPECT_EQ(Spans(Control(4, {101, 20})), (std::vector<int32_t>{0, 22, 25, 48, 51, 74, 77, 100}));
}

TEST_F(ZOrderControlTest, DraggingReordersAndWritesTheNumber) {
  ZOrderControl& c = Control(3, {100, 20});
  int fired = 0;
  struct OrderEvents : ZEventLinks {
    int* count;
    void On(ZControlEventPayload*) { ++*count; }
  } counter;
  counter.count = &fired;
  c.orderChanged.AddListener(&counter, &OrderEvents::On);
  std::vector<int32_t> gestures;
  struct GestureEvents : ZEventLinks {
    std::vector<int32_t>* kinds;
    void On(ZControlEventPayload* payload) {
      kinds->push_back(static_cast<const ZParameterMouseEvent*>(payload->reserved)->kind);
    }
  } held;
  held.kinds = &gestures;
  c.gestureEvent.AddListener(&held, &GestureEvents::On);
  Send(c, ZInputEvent::kLeftDown, {10, 10});
  Send(c, ZInputEvent::kMouseMove, {40, 10}, ZInputEvent::kLeftButton);  // over B
  Send(c, ZInputEvent::kMouseMove, {80, 10}, ZInputEvent::kLeftButton);  // over C
  EXPECT_EQ(Shown(c), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(c.Order().Index.load(), 4);
  EXPECT_EQ(c.CurrentPosition(), 2);
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 4.0 / 479001599.0);
  EXPECT_EQ(fired, 2);
  Send(c, ZInputEvent::kLeftUp, {80, 10});
  // The drag was one edit gesture of the order value.
  EXPECT_EQ(gestures, (std::vector<int32_t>{ZParameterMouseEvent::kPress, ZParameterMouseEvent::kRelease}));
  // The shown order follows the value on the next paint.
  Paint(c);
  EXPECT_EQ(Shown(c), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(c.Items()[0].box.x1, 68);
}

TEST_F(ZOrderControlTest, TheArrowsMoveTheSelectionOnlyAndStopAtTheEnds) {
  ZOrderControl& c = Control(3, {100, 20});
  EXPECT_EQ(Send(c, ZInputEvent::kKeyDown, {}, 0, ZListKeys::kLeft), 1);
  EXPECT_EQ(c.CurrentPosition(), 0);
  Send(c, ZInputEvent::kKeyDown, {}, 0, ZListKeys::kRight);
  Send(c, ZInputEvent::kKeyDown, {}, 0, ZListKeys::kRight);
  EXPECT_EQ(c.CurrentPosition(), 2);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(Changes(), 2u);
  EXPECT_EQ(Send(c, ZInputEvent::kKeyDown, {}, 0, ZListKeys::kRight), 1);
  EXPECT_EQ(c.CurrentPosition(), 2);
  EXPECT_EQ(Send(c, ZInputEvent::kKeyUp, {}, 0, ZListKeys::kRight), 1);
  EXPECT_EQ(Shown(c), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ZOrderControlTest, ADoubleClickTogglesTheItemsSwitchAndFadesIt) {
  ZOrderControl& c = Control(3, {150, 20});  // boxes 0..47, 50..98, 101..149
  c.AddItemSwitch(&rig.mix);
  c.AddItemSwitch(nullptr);
  c.ownerPlugin = &rig;
  c.flags = 0;
  rig.mix.SetNormalized(1.0);
  picture = ZBitmap(ZSize{150, 20});
  picture.Fill(0xFFFFFFFFu);
  Paint(c);
  EXPECT_EQ(picture.Pixels()[8 + 150 * 10], Over(0xFFFFFFFFu, 0xFF2060A0u, (256 * 160) >> 8));

  Send(c, ZInputEvent::kLeftDoubleClick, {120, 10});  // C is beyond the switches: a press
  EXPECT_EQ(c.CurrentPosition(), 2);
  Send(c, ZInputEvent::kLeftUp, {120, 10});
  ZEventQueue::Global().ExecutePendingEvents();
  Changes();
  Send(c, ZInputEvent::kLeftDoubleClick, {60, 10});  // B has no switch: nothing to toggle
  EXPECT_EQ(c.CurrentPosition(), 2);
  EXPECT_EQ(rig.rebuilds, 0);
  Send(c, ZInputEvent::kLeftUp, {60, 10});

  Send(c, ZInputEvent::kLeftDoubleClick, {10, 10});
  EXPECT_DOUBLE_EQ(rig.mix.GetNormalized(), 0.0);
  EXPECT_FALSE(c.IsItemEnabled(0));
  EXPECT_EQ(rig.rebuilds, 1);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(Changes(), 2u);
  EXPECT_FALSE(c.SetItemEnabled(0, false)) << "already off";
  picture.Fill(0xFFFFFFFFu);
  Paint(c);
  // A's fill at alpha (255 * 80 + 80) >> 8 = 80, then by the background alpha 160.
  EXPECT_EQ(picture.Pixels()[8 + 150 * 10], Over(0xFFFFFFFFu, 0xFF2060A0u, ((80 + 1) * 160) >> 8));
}

TEST_F(ZOrderControlTest, GreyItemsTakeTheStylesColour) {
  ZOrderControl& c = Make<ZOrderControl>({0, 0}, {100, 20}, nullptr);
  c.AddItem(ZCaptionRef(), 0xFF808080u);
  c.AddItem(ZCaptionRef(), 0xFF102030u);
  c.Order().SetCount(2);
  c.flags = 0;
  picture.Fill(0xFFFFFFFFu);
  Paint(c);
  const uint32_t style = c.GetColor(1);
  EXPECT_EQ(picture.Pixels()[5 + 120 * 5], Over(0xFFFFFFFFu, style, (((style >> 24) + 1) * 160) >> 8));
  EXPECT_EQ(picture.Pixels()[60 + 120 * 5], Over(0xFFFFFFFFu, 0xFF102030u, (256 * 160) >> 8));
}

TEST_F(ZOrderControlTest, OrderFollowsThePermutationNumber) {
  ZOrderControl& c = Control(12, {120, 20});
  struct Case {
    int32_t count;
    double value;
    std::vector<int32_t> order;
  };
  const Case cases[] = {
      {12, 1.0, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {12, 0.5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10}},
      {3, 0.5, {0, 1, 2}},
      {3, 4.0 / 479001599.0, {1, 2, 0}},
      {3, 2.0 / 479001599.0, {2, 0, 1}},
      {4, 23.0 / 479001599.0, {3, 2, 1, 0}},
  };
  for (const Case& k : cases) {
    c.Order().SetCount(k.count);
    rig.gain.SetNormalized(k.value);
    c.ReadValue();
    EXPECT_EQ(Shown(c), k.order) << k.count << " items at " << k.value;
  }
}

TEST_F(ZOrderControlTest, TheListTheControlAndTheItemOrderAgreeOnEveryNumber) {
  ZOrderControl& c = Control(5, {100, 20});
  for (int32_t count = 2; count <= 5; ++count) {
    int32_t permutations = 1;
    for (int32_t k = 2; k <= count; ++k) permutations *= k;
    std::set<std::vector<int32_t>> seen;
    for (int32_t number = 0; number < permutations; ++number) {
      const std::vector<int32_t> expected = LowestDigitFirstOrder(count, number);
      seen.insert(expected);
      // The list container keeps its order in a ZItemOrder bound to its parameter.
      ZItemOrder list;
      list.SetCount(count);
      list.Index.store(number);
      list.Decode();
      ASSERT_EQ(std::vector<int32_t>(list.Order, list.Order + count), expected);
      const ZItemOrder::Arrangement played = list.Published();
      ASSERT_EQ(std::vector<int32_t>(played.order, played.order + count), expected);

      c.Order().SetCount(count);
      rig.gain.SetNormalized(ZItemOrder::IndexToValue(number));
      c.ReadValue();
      ASSERT_EQ(c.Order().Index.load(), number);
      ASSERT_EQ(Shown(c), expected) << count << " items, number " << number;
    }
    EXPECT_EQ(static_cast<int32_t>(seen.size()), permutations);
  }
}

TEST_F(ZOrderControlTest, AMultiParameterFillsTheItemsAndSwitches) {
  rig.Start();
  ZMultiParameter& mp = rig.MP(0);
  ZOrderControl& c = Make<ZOrderControl>({0, 0}, {100, 20}, &mp.Value);
  mp.Info = ZString("Low*2;Mid;High");
  ASSERT_TRUE(mp.FillOrderControl(c));
  ASSERT_EQ(c.Items().size(), 3u);
  EXPECT_EQ(c.Order().Count, 3);
  EXPECT_EQ(c.Items()[2].caption.GetText(), ZString("High"));
  ASSERT_EQ(c.ItemSwitches().size(), 3u);
  EXPECT_EQ(c.ItemSwitches()[0], &rig.MP(1).Value);
  uint32_t color = 0;
  EXPECT_FALSE(c.FindCategoryColor(ZString("no such category"), color));
}

}  // namespace
