// The equaliser's channel-state list: which owner callback runs on which states, and what
// happens to the saturator states alongside; the state rows of its band instances.

#include "dsp/eq/ZEqChannelState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ZFilterState EqTableMark(double v) { return ZFilterState{v, v + 1, v + 2, v + 3}; }

class CountingOwner final : public ZEqChannelStateOwner {
 public:
  void ResetChannelState(ZEqChannelState& state) override {
    state.ClearFilters();
    reset.push_back(&state);
  }
  void AttachChannelState(ZEqChannelState& state) override { attached.push_back(&state); }
  std::vector<ZEqChannelState*> reset, attached;
};

TEST(ZEqChannelStateList, ResizingResetsOrAttachesEveryStateItKeeps) {
  CountingOwner owner;
  ZEqChannelStateList list;
  list.Resize(owner, 3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(owner.reset.size(), 3u);
  ZEqChannelState* first = &list[0];
  first->HighPassStates[4].y1 = 1.0;
  first->InstanceStates.Reserve(2);
  first->InstanceStates[1].Fit(3);
  first->InstanceStates[1][2] = ZFilterState{1, 2, 3, 4};
  list.SaturatorStates()[2].lastOutput = 0.5;

  // Attaching leaves filter and saturator states alone.
  list.ResizeAttached(owner, 3);
  EXPECT_EQ(owner.attached.size(), 3u);
  EXPECT_EQ(list.SaturatorStates()[2].lastOutput, 0.5);
  EXPECT_EQ(first->HighPassStates[4].y1, 1.0);

  // The same count still resets every state and zeroes the saturators.
  owner.reset.clear();
  list.Resize(owner, 3);
  EXPECT_EQ(owner.reset.size(), 3u);
  EXPECT_EQ(&list[0], first);
  EXPECT_EQ(first->HighPassStates[4].y1, 0.0);
  EXPECT_EQ(first->InstanceStates[1][2].x2, 0.0);
  EXPECT_EQ(list.SaturatorStates()[2].lastOutput, 0.0);

  list.Truncate(5);
  EXPECT_EQ(list.Count(), 3);
  list.Resize(owner, 1);
  EXPECT_EQ(list.Count(), 1);
  list.Truncate(-2);
  EXPECT_EQ(list.Count(), 0);
}

TEST(ZEqStateTable, ARowIsZeroedOnlyWhenItsSectionCountChanges) {
  ZEqStateTable table;
  table.Reserve(3);
  ZEqStateRow& row = table[2];
  row.Fit(4);
  for (size_t s = 0; s < 4; ++s) EXPECT_EQ(row[s].y1, 0.0) << s;
  row[3] = EqTableMark(7);
  row.Fit(4);
  EXPECT_EQ(row[3].x2, 10.0);
  row.Fit(ZEqStateTable::kRowRoom);
  EXPECT_EQ(row.Count(), ZEqStateTable::kRowRoom);
  EXPECT_EQ(row[3].x2, 0.0);
  row[0] = EqTableMark(1);
  row.Zero();
  EXPECT_EQ(row[0].y1, 0.0);
  row.Clear();
  EXPECT_EQ(row.Count(), 0);
  EXPECT_EQ(row.Data(), table[2].Data());
}

TEST(ZEqStateTable, GrowingKeepsTheStatesOfRowsInUse) {
  ZEqStateTable table;
  table.Reserve(2);
  table[0].Fit(2);
  table[0][1] = EqTableMark(5);
  table[1].Fit(ZEqStateTable::kRowRoom);
  table[1][ZEqStateTable::kRowRoom - 1] = EqTableMark(9);
  const ZFilterState* kept = table[0].Data();
  table.Reserve(1);
  EXPECT_EQ(table[0].Data(), kept);

  table.Reserve(40);
  ASSERT_EQ(table.size(), 40u);
  EXPECT_EQ(table[0].Count(), 2);
  EXPECT_EQ(table[0][1].x2, 8.0);
  EXPECT_EQ(table[1][ZEqStateTable::kRowRoom - 1].y1, 9.0);
  // Rows do not overlap: filling the last one leaves its neighbour alone.
  table[39].Fit(ZEqStateTable::kRowRoom);
  table[38].Fit(ZEqStateTable::kRowRoom);
  table[39][0] = EqTableMark(3);
  EXPECT_EQ(table[38][ZEqStateTable::kRowRoom - 1].y1, 0.0);
  EXPECT_EQ(table[39].Count(), ZEqStateTable::kRowRoom);
  EXPECT_EQ(table[2].Count(), 0);
}

}  // namespace
