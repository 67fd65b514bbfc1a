#include "plugin/base/ZUndoHistory.h"

#include <cmath>

#include "core/ZException.h"

std::atomic<int32_t> ZUndoHistory::processLockCounter_{0};

namespace {

constexpr double kParameterTolerance = 1e-6;

// Lowers a counter without letting it go below 0.
void LowerCounter(std::atomic<int32_t>& counter) noexcept {
  if (counter.fetch_sub(1) <= 0) counter.store(0);
}

// Raises both lock counters for a scope.
class SuspendRecording {
 public:
  explicit SuspendRecording(ZUndoHistory& history) : history_(history) {
    history_.RaiseLock();
    ZUndoHistory::RaiseProcessLock();
  }
  ~SuspendRecording() {
    ZUndoHistory::LowerProcessLock();
    history_.LowerLock();
  }
  SuspendRecording(const SuspendRecording&) = delete;
  SuspendRecording& operator=(const SuspendRecording&) = delete;

 private:
  ZUndoHistory& history_;
};

}  // namespace

ZUndoHistory::ZUndoHistory(ZUndoTarget& target, ZMillisecondClock clock)
    : target_(target), clock_(std::move(clock)) {
  list_.SetAnchorReplacement(false);
}

void ZUndoHistory::LowerLock() noexcept { LowerCounter(lockCounter_); }

void ZUndoHistory::LowerProcessLock() noexcept { LowerCounter(processLockCounter_); }

bool ZUndoHistory::IsRecording() const noexcept {
  return lockCounter_.load() <= 0 && processLockCounter_.load() <= 0;
}

bool ZUndoHistory::IsUndoAvailable() const noexcept {
  const int32_t position = list_.GetPosition();
  return position > 1 || (position == 1 && list_.GetCount() == 1);
}

bool ZUndoHistory::IsRedoAvailable() const noexcept {
  return list_.GetPosition() < list_.GetCount();
}

void ZUndoHistory::UpdateButtons() {
  target_.OnUndoAvailabilityChanged(IsUndoAvailable(), IsRedoAvailable());
}

void ZUndoHistory::Forget() noexcept {
  current_ = nullptr;
  lastChange_ = 0;
}

void ZUndoHistory::CloseUndoStep() noexcept { current_ = nullptr; }

void ZUndoHistory::Clear() noexcept {
  list_.Clear();
  Forget();
}

std::unique_ptr<ZUndoStep> ZUndoHistory::MakeParameterStep(int32_t index, double oldValue) {
  auto step = std::make_unique<ZUndoStep>(ZUndoStep::kParameters);
  bool added = false;
  if (IsUndoAvailable()) {
    const ZUndoStep& previous = list_.At(list_.GetPosition() - 1);
    if (previous.GetKind() == ZUndoStep::kParameters) {
      // Carry the values the previous step's parameters have now, so that restoring this step
      // recreates the whole state between the two changes.
      const int32_t count = target_.GetUndoParameterCount();
      for (const ZUndoStep::Entry& entry : previous.GetEntries()) {
        if (entry.index == index && !added) {
          step->AddEntry(index, oldValue);
          added = true;
        } else if (entry.index >= 0 && entry.index < count) {
          const double now = target_.GetUndoParameterValue(entry.index);
          if (std::fabs(entry.value - now) >= kParameterTolerance) step->AddEntry(entry.index, now);
        }
      }
    }
  }
  if (!added) step->AddEntry(index, oldValue);
  return step;
}

void ZUndoHistory::UndoStore(int32_t index, double oldValue) {
  try {
    if (!IsRecording()) return;
    const int64_t now = clock_();
    const bool merging = current_ != nullptr && now < lastChange_ + kMergeWindowMs;
    if (merging && current_->HasEntry(index)) {
      // Already holds the value from before this burst.
    } else if (merging && now < lastChange_ + kMergeAnyMs) {
      current_->AddEntry(index, oldValue);
    } else {
      std::unique_ptr<ZUndoStep> step = MakeParameterStep(index, oldValue);
      current_ = step.get();
      list_.Push(std::move(step), false, kStepLimit);
    }
    lastChange_ = now;
    UpdateButtons();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::UndoStore");
  }
}

void ZUndoHistory::UndoStoreSettings(bool noMerge) {
  try {
    if (!IsRecording()) return;
    auto step = std::make_unique<ZUndoStep>(ZUndoStep::kSettings);
    target_.StoreUndoSettings(step->GetDocument());
    list_.Push(std::move(step), !noMerge, kStepLimit);
    Forget();
    UpdateButtons();
    target_.OnUndoSettingsRecorded();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::UndoStoreSettings");
  }
}

void ZUndoHistory::PushAnchor() {
  const ZUndoStep& top = list_.At(list_.GetPosition() - 1);
  if (top.GetKind() != ZUndoStep::kParameters) {
    UndoStoreSettings(true);
    return;
  }
  auto anchor = std::make_unique<ZUndoStep>(ZUndoStep::kParameters);
  const int32_t count = target_.GetUndoParameterCount();
  for (const ZUndoStep::Entry& entry : top.GetEntries()) {
    const bool inList = entry.index >= 0 && entry.index < count;
    anchor->AddEntry(entry.index, inList ? target_.GetUndoParameterValue(entry.index) : 0.0);
  }
  list_.Push(std::move(anchor), true, kStepLimit);
}

void ZUndoHistory::Undo() {
  try {
    if (!IsUndoAvailable()) return;
    if (list_.GetPosition() == list_.GetCount()) PushAnchor();
    list_.SetRedoMark(false);
    const int32_t position = list_.GetPosition() - 1;
    if (position < 1)
      throw ZException(ZString(), ZString("Undo is not available."), ZException::kGeneral);
    list_.SetPosition(position);
    ApplyStep(position - 1);
    Forget();
    UpdateButtons();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::Undo");
  }
}

void ZUndoHistory::Redo() {
  try {
    const int32_t position = list_.GetPosition();
    if (position >= list_.GetCount()) return;
    if (position < 0)
      throw ZException(ZString(), ZString("Redo is not available."), ZException::kGeneral);
    list_.SetRedoMark(true);
    ApplyStep(position);
    list_.SetPosition(position + 1);
    Forget();
    UpdateButtons();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::Redo");
  }
}

void ZUndoHistory::ApplyStep(int32_t index) {
  if (lockCounter_.load() >= 1 || processLockCounter_.load() >= 1) return;
  SuspendRecording suspend(*this);
  ZUndoStep& step = list_.At(index);
  if (step.GetKind() == ZUndoStep::kSettings) {
    step.GetDocument().SetFlags(step.GetDocument().GetFlags() | ZXMLItem::kFlagPreset);
    target_.LoadUndoSettings(step.GetDocument());
    return;
  }
  const int32_t count = target_.GetUndoParameterCount();
  for (const ZUndoStep::Entry& entry : step.GetEntries())
    if (entry.index >= 0 && entry.index < count) target_.ApplyUndoParameter(entry.index, entry.value);
}
