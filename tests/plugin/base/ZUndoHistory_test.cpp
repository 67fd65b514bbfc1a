// Undo merging by time, the step limit, the anchor and redo, against a plug-in stand-in whose
// parameters are plain numbers and whose settings are one attribute per parameter.

#include "plugin/base/ZUndoHistory.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ZException.h"
#include "core/ZVariant.h"

namespace {

class FakeUndoTarget : public ZUndoTarget {
 public:
  explicit FakeUndoTarget(int32_t count) : values(static_cast<size_t>(count), 0.0) {}

  // An edit as the editor makes it: the old value goes to the history.
  void Edit(ZUndoHistory& history, int32_t index, double value) {
    const double old = values[static_cast<size_t>(index)];
    values[static_cast<size_t>(index)] = value;
    history.UndoStore(index, old);
  }

  int32_t GetUndoParameterCount() const override { return static_cast<int32_t>(values.size()); }
  double GetUndoParameterValue(int32_t index) const override {
    return values[static_cast<size_t>(index)];
  }
  void ApplyUndoParameter(int32_t index, double value) override {
    values[static_cast<size_t>(index)] = value;
    ++applied;
  }
  void StoreUndoSettings(ZXMLItem& document) override {
    for (size_t i = 0; i < values.size(); ++i)
      document.SetAttribute(ZXMLKey(ZString::FromInteger(static_cast<int64_t>(i), 10, 0, u' ')),
                            ZVariant(values[i]));
  }
  void LoadUndoSettings(ZXMLItem& document) override {
    EXPECT_TRUE(document.GetFlags() & ZXMLItem::kFlagPreset);
    for (size_t i = 0; i < values.size(); ++i)
      values[i] = document
                      .GetRequiredAttribute(
                          ZXMLKey(ZString::FromInteger(static_cast<int64_t>(i), 10, 0, u' ')))
                      .GetDouble();
    ++settingsLoads;
  }
  void OnUndoSettingsRecorded() override { ++settingsRecorded; }
  void OnUndoAvailabilityChanged(bool undo, bool redo) override {
    undoEnabled = undo;
    redoEnabled = redo;
  }

  std::vector<double> values;
  int applied = 0;
  int settingsLoads = 0;
  int settingsRecorded = 0;
  bool undoEnabled = false;
  bool redoEnabled = false;
};

class UndoHistory : public ::testing::Test {
 protected:
  UndoHistory() : plugin(4), history(plugin, [this] { return now; }) {
    history.SetLockCounter(0);
  }

  int64_t now = 10000;
  FakeUndoTarget plugin;
  ZUndoHistory history;
};

TEST_F(UndoHistory, EditsCloseInTimeShareOneStepAndOneUndoRestoresAll) {
  plugin.Edit(history, 0, 0.5);
  now += 100;
  plugin.Edit(history, 1, 0.7);
  ASSERT_EQ(history.GetList().GetCount(), 1);
  EXPECT_EQ(history.GetList().At(0).GetEntries().size(), 2u);

  history.Undo();
  EXPECT_EQ(plugin.values[0], 0.0);
  EXPECT_EQ(plugin.values[1], 0.0);
  EXPECT_TRUE(plugin.redoEnabled);
  history.Redo();
  EXPECT_EQ(plugin.values[0], 0.5);
  EXPECT_EQ(plugin.values[1], 0.7);
}

TEST_F(UndoHistory, MergeRulesFollowTheTimeSinceTheLastChange) {
  struct Case {
    int64_t gap;
    int32_t secondIndex;
    int32_t steps;
  } cases[] = {
      {100, 1, 1},   // another parameter within 200 ms joins
      {500, 1, 2},   // another parameter after 200 ms starts a step
      {500, 0, 1},   // the same parameter within 2000 ms joins
      {1999, 0, 1},
      {2000, 0, 2},  // 2000 ms or more always starts a step
  };
  for (const Case& c : cases) {
    history.Clear();
    plugin.Edit(history, 0, 0.1);
    now += c.gap;
    plugin.Edit(history, c.secondIndex, 0.2);
    EXPECT_EQ(history.GetList().GetCount(), c.steps) << "gap " << c.gap;
  }
}

TEST_F(UndoHistory, ADragKeepsOneStepWithTheValueFromBeforeIt) {
  for (int i = 1; i <= 75; ++i) {
    plugin.Edit(history, 2, i / 100.0);
    now += 20;
  }
  ASSERT_EQ(history.GetList().GetCount(), 1);
  history.Undo();
  EXPECT_EQ(plugin.values[2], 0.0);
}

TEST_F(UndoHistory, AStepCarriesTheEarlierParametersValuesAfterTheirChange) {
  plugin.Edit(history, 0, 0.5);
  now += 3000;
  plugin.Edit(history, 1, 0.6);
  ASSERT_EQ(history.GetList().GetCount(), 2);
  const auto& entries = history.GetList().At(1).GetEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].index, 0);
  EXPECT_EQ(entries[0].value, 0.5);
  EXPECT_EQ(entries[1].index, 1);
  EXPECT_EQ(entries[1].value, 0.0);

  history.Undo();
  EXPECT_EQ(plugin.values[0], 0.5);
  EXPECT_EQ(plugin.values[1], 0.0);
  history.Undo();
  EXPECT_EQ(plugin.values[0], 0.0);
  history.Redo();
  history.Redo();
  EXPECT_EQ(plugin.values[0], 0.5);
  EXPECT_EQ(plugin.values[1], 0.6);
}

TEST_F(UndoHistory, KeepsThirtyTwoStepsAndTheAnchorTakesOnePlace) {
  for (int i = 1; i <= 33; ++i) {
    plugin.Edit(history, 0, i / 100.0);
    now += 5000;
  }
  EXPECT_EQ(history.GetList().GetCount(), 32);
  int undos = 0;
  while (history.IsUndoAvailable()) {
    history.Undo();
    ++undos;
  }
  EXPECT_EQ(undos, 31);
  EXPECT_NEAR(plugin.values[0], 0.02, 1e-12);
  EXPECT_FALSE(plugin.undoEnabled);
}

TEST_F(UndoHistory, ASingleStepCanBeUndoneAndRedone) {
  plugin.Edit(history, 3, 0.9);
  EXPECT_TRUE(history.IsUndoAvailable());
  history.Undo();
  EXPECT_EQ(plugin.values[3], 0.0);
  EXPECT_EQ(history.GetList().GetCount(), 2);  // the step and its anchor
  EXPECT_FALSE(history.IsUndoAvailable());
  history.Redo();
  EXPECT_EQ(plugin.values[3], 0.9);
  EXPECT_FALSE(history.IsRedoAvailable());
}

TEST_F(UndoHistory, ANewEditAfterUndoDropsTheRedoTargets) {
  plugin.Edit(history, 0, 0.3);
  now += 5000;
  plugin.Edit(history, 0, 0.4);
  history.Undo();
  ASSERT_TRUE(history.IsRedoAvailable());
  now += 5000;
  plugin.Edit(history, 1, 0.8);
  EXPECT_FALSE(history.IsRedoAvailable());
  EXPECT_FALSE(plugin.redoEnabled);
  history.Redo();
  EXPECT_EQ(plugin.values[0], 0.3);
  EXPECT_EQ(plugin.values[1], 0.8);
}

TEST_F(UndoHistory, ClosingTheStepEndsMergingAtOnce) {
  plugin.Edit(history, 0, 0.3);
  history.CloseUndoStep();
  now += 10;
  plugin.Edit(history, 0, 0.4);
  EXPECT_EQ(history.GetList().GetCount(), 2);
}

TEST_F(UndoHistory, NothingIsRecordedWhileALockCounterIsUp) {
  ZUndoHistory fresh(plugin, [this] { return now; });
  plugin.Edit(fresh, 0, 0.5);  // never initialised: counter 1
  EXPECT_EQ(fresh.GetList().GetCount(), 0);

  ZUndoHistory::RaiseProcessLock();
  plugin.Edit(history, 0, 0.6);
  ZUndoHistory::LowerProcessLock();
  EXPECT_EQ(history.GetList().GetCount(), 0);
  ZUndoHistory::LowerProcessLock();  // an unmatched release stays at 0
  plugin.Edit(history, 0, 0.7);
  EXPECT_EQ(history.GetList().GetCount(), 1);
}

TEST_F(UndoHistory, SettingsStepsMergeWhenEqualAndRestoreTheWholeState) {
  history.UndoStoreSettings(false);
  history.UndoStoreSettings(false);
  EXPECT_EQ(history.GetList().GetCount(), 1);
  EXPECT_EQ(plugin.settingsRecorded, 2);

  plugin.values = {0.1, 0.2, 0.3, 0.4};
  history.UndoStoreSettings(false);
  EXPECT_EQ(history.GetList().GetCount(), 2);
  plugin.values = {0.9, 0.9, 0.9, 0.9};
  history.Undo();  // the present becomes a settings anchor
  EXPECT_EQ(plugin.values, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_EQ(plugin.settingsLoads, 1);
  history.Redo();
  EXPECT_EQ(plugin.values, (std::vector<double>{0.9, 0.9, 0.9, 0.9}));
}

TEST_F(UndoHistory, ClearingMakesUndoUnavailable) {
  plugin.Edit(history, 0, 0.5);
  history.Clear();
  EXPECT_FALSE(history.IsUndoAvailable());
  history.Undo();
  EXPECT_EQ(plugin.values[0], 0.5);
}

TEST(UndoList, AStepKnowsEveryIndexItHoldsAndNoOther) {
  ZUndoStep step(ZUndoStep::kParameters);
  const std::vector<int32_t> held = {700, 5, 64, 63, 0, -3, 4095};
  for (const int32_t index : held) step.AddEntry(index, index * 0.5);
  for (const int32_t index : held) EXPECT_TRUE(step.HasEntry(index)) << index;
  for (const int32_t index : {1, 62, 65, 699, 701, 4094, 4096, 1 << 20, -1})
    EXPECT_FALSE(step.HasEntry(index)) << index;
  ASSERT_EQ(step.GetEntries().size(), held.size());
  for (size_t k = 0; k < held.size(); ++k) {
    EXPECT_EQ(step.GetEntries()[k].index, held[k]);
    EXPECT_EQ(step.GetEntries()[k].value, held[k] * 0.5);
  }
}

TEST(UndoList, RemovingChecksTheIndex) {
  ZUndoList list;
  list.Push(std::make_unique<ZUndoStep>(ZUndoStep::kParameters), false, 32);
  list.Push(std::make_unique<ZUndoStep>(ZUndoStep::kParameters), false, 32);
  EXPECT_THROW(list.RemoveAt(2), ZException);
  EXPECT_THROW(list.RemoveFrom(-1), ZException);
  list.RemoveFrom(1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetPosition(), 1);
  list.RemoveAt(0);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
