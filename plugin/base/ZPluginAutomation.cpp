#include "plugin/base/ZPluginAutomation.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "plugin/parameters/ZParameter.h"

namespace {

// Flags A of a parameter whose pending automation keeps sub-blocks short.
constexpr uint8_t kBlockLimitFlag = 0x01;

}  // namespace

// The three locks a host change is applied under, each only tried: the parameter list, the
// processing lock (shared) and the automation lock. All are re-entrant for a thread that
// already holds them, as the block does.
class ZPluginAutomationLocks {
 public:
  explicit ZPluginAutomationLocks(ZAutomationOwner& owner)
      : list_(owner.GetParameterListLock(), true),
        processing_(owner.GetProcessingLock(), false),
        automation_(owner.GetAutomationLock(), true) {}

  bool Held() const { return list_.Held() && processing_.Held() && automation_.Held(); }

 private:
  ZTryLockGuard list_;
  ZTryLockGuard processing_;
  ZTryLockGuard automation_;
};

ZPluginAutomation::ZPluginAutomation(ZAutomationOwner& owner, ZMillisecondClock clock)
    : owner_(owner), clock_(std::move(clock)) {}

int32_t ZPluginAutomation::ToPosition(int32_t offset) const noexcept {
  const int64_t position = int64_t{offset} * PositionScale + PositionBase;
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, kNoOffset - 1));
}

void ZPluginAutomation::ApplyAutomationValue(int32_t parameter, double value) {
  if (ZParameterBase* target = owner_.GetHostListParameter(parameter)) target->Changed(value);
}

void ZPluginAutomation::SetParameterFromHost(int32_t offset, int32_t index, double value) {
  try {
    const ZPluginAutomationLocks locks(owner_);
    if (!locks.Held()) {
      // Busy with a load, a set-up, a rebuild or an edit: keep the value for the next chance.
      pending_.Post(index, value);
      NoteBlockWork();
      owner_.RequestHostTick();
      return;
    }
    DrainPendingLocked();
    ApplyHostChangeLocked(offset, index, value);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::SetParameterFromHost");
  }
}

void ZPluginAutomation::ApplyPendingHostChanges() {
  if (!pending_.HasPending()) return;
  try {
    // Busy: the changes stay parked, in their order, for the next block or timer tick.
    const ZPluginAutomationLocks locks(owner_);
    if (locks.Held()) {
      DrainPendingLocked();
    } else {
      owner_.RequestHostTick();
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::SetParameterFromHost");
  }
}

void ZPluginAutomation::DrainPendingLocked() {
  // Held back for a while already: these take effect at once.
  pending_.Drain([this](int32_t index, double value) { ApplyHostChangeLocked(0, index, value); });
}

void ZPluginAutomation::ApplyHostChangeLocked(int32_t offset, int32_t index, double value) {
  const int32_t limit =
      owner_.HasHostInterface() ? owner_.GetHostParameterCount() : owner_.GetHostListCount();
  if (index < 0 || index >= std::min(limit, owner_.GetHostListCount())) return;
  if (owner_.ForwardHostChange(index, offset, value)) return;
  ZParameterBase* parameter = owner_.GetHostListParameter(index);
  if (parameter == nullptr || !parameter->SetNormalized(value)) return;
  const bool immediate = (parameter->GetFlagsA() & ZParameterBase::kImmediate) != 0;
  if (immediate || owner_.HasImmediateHostChanges()) {
    parameter->Changed(parameter->GetNormalized());
    parameter->PostChanged(parameter->GetNormalized());
  } else {
    EditLocked(offset, index, value);
  }
}

void ZPluginAutomation::SetParameterFromMIDI(int32_t index, double value) {
  try {
    const int64_t sinceBlock = clock_() - owner_.GetLastBlockTime();
    if (sinceBlock < kAudioRunningMs && sinceBlock > -kAudioRunningMs) {
      SetParameterEdited(owner_.GetEditDelay(), index, value);
      return;
    }
    // No audio is running to ramp it: the value takes effect now.
    DiscardAutomationEvents(index);
    if (ZParameterBase* parameter = owner_.GetHostListParameter(index)) parameter->Changed(value);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::SetParameterFromMIDI");
  }
}

void ZPluginAutomation::SetParameterEdited(int32_t offset, int32_t index, double value) {
  try {
    ZLockGuard guard(owner_.GetAutomationLock(), true, true);
    EditLocked(offset, index, value);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::SetParameterEdited");
  }
}

void ZPluginAutomation::EditLocked(int32_t offset, int32_t index, double value) {
  ZParameterBase* parameter = owner_.GetHostListParameter(index);
  if (parameter == nullptr) return;
  const double applied = parameter->GetAppliedNormalized();
  if (offset <= 0 || !SampleAccurateEvents || owner_.IsAsleep()) {
    if (std::fabs(applied - value) >= ZAutomationEventList::kValueTolerance)
      parameter->Changed(value);
    return;
  }
  const int32_t position = offset == kNoOffset ? kNoOffset : ToPosition(offset);
  try {
    events_.Schedule(index, position, value, applied,
                     (parameter->GetFlagsA() & kBlockLimitFlag) != 0);
    NoteBlockWork();
  } catch (...) {
    ZReportSystemException("ScheduleAutomationEvent");
  }
}

void ZPluginAutomation::SettleBlockWork() noexcept {
  // Acquire: the writes counted here are seen by the look below; a later one fails the exchange.
  uint64_t seen = blockWork_.load(std::memory_order_acquire);
  if (seen == 0) return;
  if (events_.GetCount() > 0 || events_.HasUnpositioned() || interpolator_.IsJumpRequested() ||
      pending_.HasPending())
    return;
  blockWork_.compare_exchange_strong(seen, 0, std::memory_order_relaxed);
}

void ZPluginAutomation::DiscardAutomationEvents(int32_t index) {
  ZLockGuard guard(owner_.GetAutomationLock(), true, true);
  events_.Discard(index);
}

void ZPluginAutomation::ClearAutomationEvents() {
  ZLockGuard guard(owner_.GetAutomationLock(), true, true);
  events_.Clear();
}

void ZPluginAutomation::ScheduleMIDIEvent(int32_t offset, uint32_t message) {
  try {
    if (MIDIThru) owner_.SendMIDIThrough(offset, message);
    midi_.Push(ToPosition(offset), message);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ScheduleMIDIEvent");
  }
}
