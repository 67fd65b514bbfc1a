#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>
#include <set>
#include <vector>

#include "core/ZColorHSV.h"
#include "core/ZEvent.h"
#include "io/ZXMLItem.h"
#include "plugin/containers/ZItemOrder.h"
#include "plugin/multiparameters/ZOrderControl.h"
#include "values/ZValue.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

class FakeControl : public ZMultiParameterControl {
 public:
  void SetEnabled(bool on) override { enabled = on; }
  bool SetVisible(bool on) override {
    const bool changed = on != visible;
    visible = on;
    return changed;
  }
  void Invalidate() override { ++invalidations; }
  void SetHelpText(const ZString& text) override { help = text; }

  bool enabled = true;
  bool visible = true;
  int invalidations = 0;
  ZString help;
};

class FakeSelection : public ZSelectionRecord {
 public:
  FakeSelection() { Selected = &index; }
  void Update() override { ++updates; }

  int32_t index = -1;
  int updates = 0;
};

class FakeOrderControl : public ZOrderControl {
 public:
  using ZOrderControl::ZOrderControl;
  void SetEnabled(bool) override {}
  bool SetVisible(bool) override { return false; }
  void Invalidate() override { ++invalidations; }
  void SetHelpText(const ZString& text) override { help = text; }
  bool FindCategoryColor(const ZString& name, uint32_t& color) const override {
    if (name.CompareNoCase(0, ZString("Dynamics"), 0, 9) != 0) return false;
    color = 0xFF7F5D00u;
    return true;
  }

  int invalidations = 0;
  ZString help;
};

class CountedItem : public ZSelectorItem {
 public:
  explicit CountedItem(int& deleted) : deleted_(deleted) {}
  ~CountedItem() override { ++deleted_; }

 private:
  int& deleted_;
};

class EditorRig : public ZMultiParameterRig {
 public:
  EditorRig() : ZMultiParameterRig(5) {}
  void RelayoutEditor() override { ++relayouts; }
  void RepaintEditor() override { ++repaints; }

  int relayouts = 0;
  int repaints = 0;
};

class ZMultiParameterControls : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }
  void TearDown() override { ZEventQueue::Global().ExecutePendingEvents(); }

  ZMultiParameter& Attach(int32_t index) {
    ZMultiParameter& mp = rig.MP(index);
    mp.EditorControls.push_back(&control);
    return mp;
  }

  EditorRig rig;
  FakeControl control;
};

TEST_F(ZMultiParameterControls, TriggerPressSetsTheValueAndStartsARisingTransition) {
  for (const bool randomizer : {false, true}) {
    ZMultiParameter& mp = rig.MP(0);
    mp.Mode = ZMultiParameter::kModeTrigger;
    // A randomizer with a switch time behaves as a plain trigger.
    mp.Randomizer = randomizer;
    mp.ActLikeRandomizer = randomizer;
    mp.SwitchTime.GetValue().Set(randomizer ? 0.5 : 0.0);
    mp.Value.GetValue().SetRange(0.0, 0.75);
    mp.Value.Assign(0.0);
    mp.OnButtonPressed();
    EXPECT_DOUBLE_EQ(mp.Value.GetValue().Get(), 0.75) << randomizer;
    EXPECT_TRUE(mp.IsTransitionRunning()) << randomizer;
    mp.SnapToValue();
  }
  EXPECT_EQ(rig.repaints, 2);
}

TEST_F(ZMultiParameterControls, SwitchPressToggles) {
  ZMultiParameter& mp = rig.MP(0);
  mp.Mode = ZMultiParameter::kModeSwitch;
  mp.Value.Assign(0.7);
  mp.OnButtonPressed();
  EXPECT_DOUBLE_EQ(mp.Value.GetValue().Get(), 0.0);
  mp.OnButtonPressed();
  EXPECT_DOUBLE_EQ(mp.Value.GetValue().Get(), 1.0);
}

// Sees, from another thread, whether the plug-in's processing lock is free when a posted
// change of the value is delivered.
class LockProbe : public ZEventLinks {
 public:
  explicit LockProbe(ZAudioPlugin& plugin) : plugin_(plugin) {}
  void OnPosted(ZParameterEvent*) {
    ++deliveries;
    const bool free = std::async(std::launch::async, [this] {
                        if (!plugin_.GetProcessingLock().Lock(false, true, false)) return false;
                        plugin_.GetProcessingLock().Unlock(true);
                        return true;
                      }).get();
    if (!free) ++whileLocked;
  }

  int deliveries = 0;
  int whileLocked = 0;

 private:
  ZAudioPlugin& plugin_;
};

TEST_F(ZMultiParameterControls, RandomizerPulseRecordsOneUndoStepAndDeliversEventsAfterTheLocks) {
  ZMultiParameter& mp = rig.MP(0);
  rig.AddLink(0, "Gain");
  mp.Mode = ZMultiParameter::kModeTrigger;
  mp.ActLikeRandomizer = true;
  mp.SwitchTime.GetValue().Set(0.0);
  LockProbe probe(rig);
  mp.Value.OnChangePosted.AddListener(&probe, &LockProbe::OnPosted);
  ZEventQueue::Global().ExecutePendingEvents();
  const int32_t steps = rig.GetUndoHistory().GetList().GetCount();
  rig.gain.SetNormalized(0.25);
  mp.OnButtonPressed();
  EXPECT_DOUBLE_EQ(mp.Value.GetValue().Get(), 0.0);
  EXPECT_EQ(rig.GetUndoHistory().GetList().GetCount(), steps + 1);
  EXPECT_EQ(rig.SettingsUndoDepth.load(), 0);
  EXPECT_GE(probe.deliveries, 1);
  EXPECT_EQ(probe.whileLocked, 0);
  EXPECT_FALSE(mp.IsTransitionRunning());
  EXPECT_EQ(rig.repaints, 1);
}

TEST_F(ZMultiParameterControls, SelectorFollowsAndSetsTheValue) {
  struct Case {
    int32_t mode;
    int32_t bankCount;
    bool cyclic;
    int32_t items;
    double value;
    int32_t shownIndex;
    int32_t chosen;
    double chosenValue;
  };
  const Case cases[] = {
      {ZMultiParameter::kModeBanks, 4, false, 4, 1.0, 3, 2, 2.0 / 3.0},
      {ZMultiParameter::kModeBanks, 4, true, 4, 1.0, 0, 2, 0.5},
      {ZMultiParameter::kModeNormal, 4, false, 5, 0.5, 2, 1, 0.25},
      // A single entry, or a single bank without cycling: its choice is the range's top.
      {ZMultiParameter::kModeNormal, 4, false, 1, 0.3, 0, 0, 0.9},
      {ZMultiParameter::kModeBanks, 1, false, 1, 0.3, 0, 0, 0.9},
  };
  for (const Case& c : cases) {
    ZMultiParameter& mp = Attach(0);
    FakeSelection selection;
    mp.SelectorValue = &selection;
    mp.Mode = c.mode;
    mp.SetBankCount(c.bankCount);
    mp.CyclicMode = c.cyclic;
    int deleted = 0;
    for (int32_t i = 0; i < c.items; ++i)
      mp.SelectorItems.push_back(std::make_unique<CountedItem>(deleted));
    mp.Value.GetValue().SetRange(0.0, c.value == 0.3 ? 0.9 : 1.0);
    mp.Value.Assign(c.value);
    mp.UpdateControls();
    EXPECT_EQ(selection.index, c.shownIndex) << c.mode << c.cyclic << c.items;
    EXPECT_TRUE(selection.Changed);
    EXPECT_EQ(selection.updates, 1);
    selection.index = c.chosen;
    mp.OnSelectorChanged();
    EXPECT_NEAR(mp.Value.GetValue().Get(), c.chosenValue, 1e-12) << c.mode << c.cyclic;
    mp.ClearControls();
    EXPECT_EQ(deleted, c.items);
    EXPECT_TRUE(mp.EditorControls.empty());
    EXPECT_EQ(mp.SelectorValue, nullptr);
  }
}

TEST_F(ZMultiParameterControls, EnabledAndShownFollowTheStateAndThePlugin) {
  ZMultiParameter& mp = Attach(1);
  mp.GUIAdvanced = true;
  mp.UpdateControls();
  EXPECT_FALSE(control.enabled);
  EXPECT_FALSE(control.visible);
  EXPECT_EQ(rig.relayouts, 1);
  rig.ShowAdvancedMultiParameters = true;
  mp.UpdateControls();
  EXPECT_TRUE(control.enabled);
  EXPECT_TRUE(control.visible);
  EXPECT_EQ(rig.relayouts, 2);
  mp.UpdateControls();
  EXPECT_EQ(rig.relayouts, 2);

  // 0.4 on a five-step grid shows as 0.5: the title enables.
  ZMultiParameter& title = rig.MP(0);
  title.StepCount.GetValue().Set(5);
  title.Value.Assign(0.4);
  mp.TitleEnableSource = &title;
  mp.UpdateControls();
  EXPECT_TRUE(control.enabled);
  title.Value.Assign(0.2);
  mp.UpdateControls();
  EXPECT_FALSE(control.enabled);

  mp.TitleEnableSource = nullptr;
  mp.HideOnBypass = true;
  rig.Bypass.SetOn(true);
  mp.UpdateControls();
  EXPECT_TRUE(control.enabled);
  EXPECT_FALSE(control.visible);
}

TEST_F(ZMultiParameterControls, TitleEnableSourcesCoverTheGroupUpToANamedStranger) {
  const char* names[] = {"A", "Title", "", "B", "C"};
  const char* groups[] = {"x#Mix", "MIX", "Other", "Mix", "Drive"};
  for (int32_t i = 0; i < 5; ++i) {
    rig.MP(i).Name = ZString::FromCString(names[i]);
    rig.MP(i).Group = ZString::FromCString(groups[i]);
  }
  rig.MP(1).GUIEditorMode2 = ZMultiParameter::kEditorModeTitleEnable;
  rig.MP(4).TitleEnableSource = &rig.MP(0);
  ZMultiParameter::AssignTitleEnableSources(rig);
  const ZMultiParameter* expected[] = {&rig.MP(1), nullptr, &rig.MP(1), &rig.MP(1), nullptr};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(rig.MP(i).TitleEnableSource, expected[i]) << i;
}

TEST_F(ZMultiParameterControls, OrderControlTakesItemsColoursSwitchesAndHelp) {
  ZMultiParameter& mp = rig.MP(0);
  FakeOrderControl order(mp.Value, rig);
  EXPECT_FALSE(mp.FillOrderControl(order));

  mp.Info = ZString(" Low #Dynamics*2; Mid #FF0000; High*9<p>Help</p>");
  ASSERT_TRUE(mp.FillOrderControl(order));
  ASSERT_EQ(order.ItemCount(), 3);
  ASSERT_EQ(order.Items().size(), 3u);
  EXPECT_EQ(order.Items()[0].Caption, ZString("Low "));
  EXPECT_EQ(order.Items()[0].Color, 0xFF7F5D00u);
  EXPECT_EQ(order.Items()[1].Caption, ZString("Mid "));
  EXPECT_EQ(order.Items()[1].Color, 0xFFFF0000u);
  EXPECT_EQ(order.Items()[2].Caption, ZString("High"));
  EXPECT_EQ(order.Items()[2].Color, ColorFromIndex(2, 128, 128));
  ASSERT_EQ(order.ItemSwitches().size(), 3u);
  EXPECT_EQ(order.ItemSwitches()[0], &rig.MP(1).Value);
  EXPECT_EQ(order.ItemSwitches()[1], nullptr);
  EXPECT_EQ(order.ItemSwitches()[2], nullptr);  // 9 names no multiparameter
  EXPECT_EQ(order.help, ZString("<p>Help</p>"));

  // The switch's change repaints the control; toggling it flips the value.
  rig.MP(1).Value.Assign(0.0);
  EXPECT_TRUE(order.ToggleItemSwitch(0));
  EXPECT_DOUBLE_EQ(rig.MP(1).Value.GetValue().Get(), 1.0);
  EXPECT_FALSE(order.ToggleItemSwitch(1));
  EXPECT_EQ(rig.repaints, 1);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_GE(order.invalidations, 1);

  mp.Info = ZString("A;B*1;C*2");
  ASSERT_TRUE(mp.FillOrderControl(order));
  EXPECT_EQ(order.ItemCount(), 3);
  EXPECT_TRUE(order.ItemSwitches().empty());

  mp.Info = ZString("<b>Only help</b>;x");
  ASSERT_TRUE(mp.FillOrderControl(order));
  EXPECT_EQ(order.ItemCount(), 0);
  EXPECT_TRUE(order.Items().empty());
  EXPECT_EQ(order.help, mp.Info);
}

TEST_F(ZMultiParameterControls, OrderControlHoldsAtMostTwelveItems) {
  ZMultiParameter& mp = rig.MP(0);
  FakeOrderControl order(mp.Value, rig);
  mp.Info = ZString("a*1;b;c;d;e;f;g;h;i;j;k;l;m;n");
  ASSERT_TRUE(mp.FillOrderControl(order));
  EXPECT_EQ(order.ItemCount(), 12);
  EXPECT_EQ(order.Items().size(), 12u);
  EXPECT_EQ(order.ItemSwitches().size(), 12u);
  EXPECT_EQ(order.Items().back().Caption, ZString("l"));
}

TEST_F(ZMultiParameterControls, OrderFollowsThePermutationNumber) {
  ZMultiParameter& mp = rig.MP(0);
  FakeOrderControl order(mp.Value, rig);
  order.SetItemCount(12);
  mp.Value.Assign(1.0);
  order.ReadValue();
  EXPECT_EQ(order.PermutationNumber(), 479001599);
  // The last permutation is the reversed order.
  const std::vector<int32_t> reversed = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  EXPECT_EQ(order.Order(), reversed);
  order.SetItemCount(3);
  EXPECT_EQ(order.PermutationNumber(), 0);
  EXPECT_EQ(order.Order(), (std::vector<int32_t>{0, 1, 2}));
}

// The order a permutation number picks, read lowest digit first: digit k (radix count - k)
// chooses among the items not yet placed.
std::vector<int32_t> LowestDigitFirstOrder(int32_t count, int32_t number) {
  std::vector<int32_t> left(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) left[static_cast<size_t>(i)] = i;
  std::vector<int32_t> order;
  for (int32_t radix = count; radix > 0; --radix) {
    const int32_t digit = number % radix;
    number /= radix;
    order.push_back(left[static_cast<size_t>(digit)]);
    left.erase(left.begin() + digit);
  }
  return order;
}

TEST_F(ZMultiParameterControls, TheOrderControlTheListAndAStoredNumberAgreeOnEveryOrder) {
  ZMultiParameter& mp = rig.MP(0);
  FakeOrderControl control(mp.Value, rig);
  for (int32_t count = 2; count <= 6; ++count) {
    int32_t permutations = 1;
    for (int32_t k = 2; k <= count; ++k) permutations *= k;
    std::set<std::vector<int32_t>> seen;
    for (int32_t number = 0; number < permutations; ++number) {
      const std::vector<int32_t> expected = LowestDigitFirstOrder(count, number);
      seen.insert(expected);

      ZItemOrder list;
      list.SetCount(count);
      list.Index.store(number);
      list.Decode();
      ASSERT_EQ(std::vector<int32_t>(list.Order, list.Order + count), expected)
          << count << " items, number " << number;

      ZXMLItem item(ZString("List"));
      list.Serialize(ZStoreContext{ZStoreContext::kStoring, &item}, ZString("Order"));
      ZItemOrder loaded;
      loaded.SetCount(count);
      loaded.Serialize(ZStoreContext{0, &item}, ZString("Order"));
      ASSERT_EQ(std::vector<int32_t>(loaded.Order, loaded.Order + count), expected)
          << count << " items, number " << number;

      control.SetItemCount(count);
      mp.Value.Assign(number / ZOrderControl::kLastPermutation);
      control.ReadValue();
      ASSERT_EQ(control.PermutationNumber(), number);
      ASSERT_EQ(control.Order(), expected) << count << " items, number " << number;
    }
    EXPECT_EQ(static_cast<int32_t>(seen.size()), permutations) << count << " items";
  }
}

}  // namespace
