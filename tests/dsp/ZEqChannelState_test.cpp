// The equaliser's channel-state list: which owner callback runs on which states, and what
// happens to the saturator states alongside.

#include "dsp/eq/ZEqChannelState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
  first->InstanceStates.assign(2, std::vector<ZFilterState>(3, ZFilterState{1, 2, 3, 4}));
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

}  // namespace
