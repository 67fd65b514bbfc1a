#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <vector>

#include "core/ZColorHSV.h"
#include "core/ZEvent.h"
#include "plugin/multiparameters/ZMultiParameterControls.h"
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

// Records what a multiparameter fills in.
class FakeOrderControl : public ZMultiParameterOrderControl {
 public:
  struct Item {
    ZString Caption;
    uint32_t Color = 0;
  };
  void SetEnabled(bool) override {}
  bool SetVisible(bool) override { return false; }
  void Invalidate() override { ++invalidations; }
  void SetHelpText(const ZString& text) override { help = text; }
  bool FindCategoryColor(const ZString& name, uint32_t& color) const override {
    if (name.CompareNoCase(0, ZString("Dynamics"), 0, 9) != 0) return false;
    color = 0xFF7F5D00u;
    return true;
  }
  void SetItemCount(int32_t n) override {
    count = std::min(n, kMaxItems);
    items.clear();
    switches.clear();
  }
  bool AddItem(const ZString& caption, uint32_t color) override {
    if (static_cast<int32_t>(items.size()) >= kMaxItems) return false;
    items.push_back({caption, color});
    return true;
  }
  bool AddItemSwitch(ZParameter* parameter) override {
    if (static_cast<int32_t>(switches.size()) >= kMaxItems) return false;
    switches.push_back(parameter);
    return true;
  }
  void ReadValue() override { ++reads; }
  void OnSwitchChanged(ZParameterEvent*) override { Invalidate(); }

  int32_t count = 0;
  std::vector<Item> items;
  std::vector<ZParameter*> switches;
  int reads = 0;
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

// The editor modes "Meter down horizontal" and "Meter down" pick the downward display.
TEST_F(ZMultiParameterControls, TheDownwardMeterModesPickTheDownwardDisplay) {
  ZMultiParameter& mp = rig.MP(0);
  for (const int32_t mode : {0, 24, 25, 26, 27}) {
    mp.GUIEditorMode2 = mode;
    EXPECT_EQ(&mp.MeterDisplay(), mode == 25 || mode == 27 ? &mp.DownwardMeter : &mp.UpwardMeter)
        << mode;
  }
}

TEST_F(ZMultiParameterControls, OrderControlTakesItemsColoursSwitchesAndHelp) {
  ZMultiParameter& mp = rig.MP(0);
  FakeOrderControl order;
  EXPECT_FALSE(mp.FillOrderControl(order));

  mp.Info = ZString(" Low #Dynamics*2; Mid #FF0000; High*9<p>Help</p>");
  ASSERT_TRUE(mp.FillOrderControl(order));
  ASSERT_EQ(order.count, 3);
  ASSERT_EQ(order.items.size(), 3u);
  EXPECT_EQ(order.reads, 1) << "the order follows the bound value";
  EXPECT_EQ(order.items[0].Caption, ZString("Low "));
  EXPECT_EQ(order.items[0].Color, 0xFF7F5D00u);
  EXPECT_EQ(order.items[1].Caption, ZString("Mid "));
  EXPECT_EQ(order.items[1].Color, 0xFFFF0000u);
  EXPECT_EQ(order.items[2].Caption, ZString("High"));
  EXPECT_EQ(order.items[2].Color, ColorFromIndex(2, 128, 128));
  ASSERT_EQ(order.switches.size(), 3u);
  EXPECT_EQ(order.switches[0], &rig.MP(1).Value);
  EXPECT_EQ(order.switches[1], nullptr);
  EXPECT_EQ(order.switches[2], nullptr);  // 9 names no multiparameter
  EXPECT_EQ(order.help, ZString("<p>Help</p>"));

  // The switch's posted change repaints the control.
  rig.MP(1).Value.PostChanged();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_GE(order.invalidations, 1);

  mp.Info = ZString("A;B*1;C*2");
  ASSERT_TRUE(mp.FillOrderControl(order));
  EXPECT_EQ(order.count, 3);
  EXPECT_TRUE(order.switches.empty());

  mp.Info = ZString("<b>Only help</b>;x");
  ASSERT_TRUE(mp.FillOrderControl(order));
  EXPECT_EQ(order.count, 0);
  EXPECT_TRUE(order.items.empty());
  EXPECT_EQ(order.help, mp.Info);
}

TEST_F(ZMultiParameterControls, OrderControlHoldsAtMostTwelveItems) {
  ZMultiParameter& mp = rig.MP(0);
  FakeOrderControl order;
  mp.Info = ZString("a*1;b;c;d;e;f;g;h;i;j;k;l;m;n");
  ASSERT_TRUE(mp.FillOrderControl(order));
  EXPECT_EQ(order.count, 12);
  EXPECT_EQ(order.items.size(), 12u);
  EXPECT_EQ(order.switches.size(), 12u);
  EXPECT_EQ(order.items.back().Caption, ZString("l"));
}

}  // namespace
