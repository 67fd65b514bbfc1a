#include "dsp/eq/ZEqChannelState.h"

#include <algorithm>

void ZEqChannelState::ClearFilters() noexcept {
  for (ZEqStateRow& row : InstanceStates) row.Zero();
  std::fill(std::begin(HighPassStates), std::end(HighPassStates), ZFilterState{});
  std::fill(std::begin(LowPassStates), std::end(LowPassStates), ZFilterState{});
  DetectorHighPassState = DetectorLowPassState = ZFilterState{};
}

void ZEqChannelStateList::SetCount(int32_t n) {
  const auto count = static_cast<size_t>(std::max(n, 0));
  if (count < states_.size()) {
    states_.resize(count);
    return;
  }
  while (states_.size() < count) states_.push_back(std::make_unique<ZEqChannelState>());
}

void ZEqChannelStateList::Resize(ZEqChannelStateOwner& owner, int32_t n) {
  SetCount(n);
  for (const std::unique_ptr<ZEqChannelState>& state : states_) owner.ResetChannelState(*state);
  saturators_.assign(states_.size(), ZShaperAntialiasState{});
}

void ZEqChannelStateList::ResizeAttached(ZEqChannelStateOwner& owner, int32_t n) {
  SetCount(n);
  for (const std::unique_ptr<ZEqChannelState>& state : states_) owner.AttachChannelState(*state);
}

void ZEqChannelStateList::Truncate(int32_t n) noexcept {
  if (n < Count()) states_.resize(static_cast<size_t>(std::max(n, 0)));
}

void ZEqChannelStateList::Clear() noexcept { states_.clear(); }
