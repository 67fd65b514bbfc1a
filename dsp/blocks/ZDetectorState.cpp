#include "dsp/blocks/ZDetectorState.h"

#include <memory>
#include <new>

ZDetectorState::ZDetectorState() {
  RMSWindow.Free();
  RMSWindow.SetLength(1.0);
  HoldWindow.Reset(1, false);
  RMSWindow.Clear();
}

void ZDetectorState::Clear() noexcept {
  Power = Envelope = 0.0;
  BlockPeak = AttackCoefficient = ReleaseCoefficient = AutoReleaseLength = 0.0;
  SettleMark = kIdle;
  RMSWindow.Free();
  HoldWindow.Free();
  GainCopy.Free();
  EnvelopeCopy.Free();
}

void ZDetectorState::Reset() {
  Envelope = 0.0;
  Power = 0.0;
  SettleMark = kIdle;
  BlockPeak = AttackCoefficient = ReleaseCoefficient = AutoReleaseLength = 0.0;
  UpdateCounter = 0;
  RMSWindow.Clear();
  HoldWindow.Reset(HoldWindow.GetCount(), true);
}

void ZDetectorChannelStates::RepointAll() noexcept {
  for (ZDetectorChannelState& channel : states_) channel.state.RepointInline();
}

void ZDetectorChannelStates::SetCapacity(int32_t n) {
  // Elements beyond the new room are released before their bytes would be dropped.
  if (n < states_.Count()) states_.Truncate(n, false);
  states_.SetCapacity(n);
  RepointAll();
}

void ZDetectorChannelStates::Resize(int32_t count, bool keep) {
  const int32_t old = states_.Count();
  if (count < old) {
    states_.Truncate(count, keep);
  } else {
    states_.SetCount(count);
    for (int32_t i = old; i < count; ++i) new (&states_[i]) ZDetectorChannelState();
  }
  RepointAll();
}

void ZDetectorChannelStates::Clear(bool keep, bool release) {
  if (release) {
    states_.Clear(keep);
    return;
  }
  if (!keep) std::destroy(states_.begin(), states_.end());
  states_.ForgetAll();
}
