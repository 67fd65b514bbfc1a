#pragma once

// The undo and redo history of a top-level plug-in: parameter edits merged into steps by time,
// whole-settings steps, and stepping back and forth through them.
//
// A change joins the open step when it comes less than 2000 ms after the last recorded change;
// after the first 200 ms only parameters already in the step join it. At most 32 steps are kept.
// [GUI thread] throughout; the lock counters may be changed from any thread.

#include <atomic>
#include <cstdint>

#include "core/ZMillisecondClock.h"
#include "plugin/base/ZUndoList.h"

// What the history needs of its plug-in.
class ZUndoTarget {
 public:
  // The host parameter list's count and an entry's normalised value.
  virtual int32_t GetUndoParameterCount() const = 0;
  virtual double GetUndoParameterValue(int32_t index) const = 0;
  // Restores one value: the entry's last value, the parameter, the processing side, the host.
  virtual void ApplyUndoParameter(int32_t index, double value) = 0;
  // The whole state into an empty document, and back from one (the latter under the plug-in's
  // processing and automation locks, refreshing the editor afterwards).
  virtual void StoreUndoSettings(ZXMLItem& document) = 0;
  virtual void LoadUndoSettings(ZXMLItem& document) = 0;
  // After a settings step was recorded: every entry's last value follows its parameter.
  virtual void OnUndoSettingsRecorded() = 0;
  // The editor's undo and redo buttons.
  virtual void OnUndoAvailabilityChanged(bool undoAvailable, bool redoAvailable) = 0;

 protected:
  ~ZUndoTarget() = default;
};

class ZUndoHistory {
 public:
  static constexpr int32_t kStepLimit = 32;
  static constexpr int64_t kMergeWindowMs = 2000;
  static constexpr int64_t kMergeAnyMs = 200;

  // Recording starts suspended (lock counter 1) until the plug-in's initialisation ends it.
  explicit ZUndoHistory(ZUndoTarget& target, ZMillisecondClock clock = ZSystemMillisecondClock());
  ZUndoHistory(const ZUndoHistory&) = delete;
  ZUndoHistory& operator=(const ZUndoHistory&) = delete;

  // Records one parameter edit with the value from before it.
  void UndoStore(int32_t index, double oldValue);
  // Records the whole state; without noMerge a state equal to the last settings step is not
  // added again.
  void UndoStoreSettings(bool noMerge);
  void Undo();
  void Redo();
  // The next edit starts a new step.
  void CloseUndoStep() noexcept;
  // Deletes every step.
  void Clear() noexcept;

  bool IsUndoAvailable() const noexcept;
  bool IsRedoAvailable() const noexcept;
  // Tells the target the availability (the editor's buttons).
  void UpdateButtons();

  // The plug-in's lock counter and the process-wide one: nothing is recorded while either is
  // above 0.
  void RaiseLock() noexcept { lockCounter_.fetch_add(1); }
  void LowerLock() noexcept;
  void SetLockCounter(int32_t value) noexcept { lockCounter_.store(value); }
  int32_t GetLockCounter() const noexcept { return lockCounter_.load(); }
  static void RaiseProcessLock() noexcept { processLockCounter_.fetch_add(1); }
  static void LowerProcessLock() noexcept;
  // Above 0 while an undo or redo step is being applied anywhere in the process.
  static int32_t GetProcessLockCounter() noexcept { return processLockCounter_.load(); }
  bool IsRecording() const noexcept;

  const ZUndoList& GetList() const noexcept { return list_; }
  void SetClock(ZMillisecondClock clock) { clock_ = std::move(clock); }

 private:
  void Forget() noexcept;
  // Applies the step at index with both lock counters raised; nothing when one is already up.
  void ApplyStep(int32_t index);
  void PushAnchor();
  std::unique_ptr<ZUndoStep> MakeParameterStep(int32_t index, double oldValue);

  ZUndoTarget& target_;
  ZMillisecondClock clock_;
  ZUndoList list_;
  ZUndoStep* current_ = nullptr;
  int64_t lastChange_ = 0;
  std::atomic<int32_t> lockCounter_{1};
  static std::atomic<int32_t> processLockCounter_;
};

// Raises a history's lock counter for a scope: what runs meanwhile records no step of its own.
class ZUndoSuspension {
 public:
  explicit ZUndoSuspension(ZUndoHistory& history) noexcept : history_(history) {
    history_.RaiseLock();
  }
  ZUndoSuspension(const ZUndoSuspension&) = delete;
  ZUndoSuspension& operator=(const ZUndoSuspension&) = delete;
  ~ZUndoSuspension() { history_.LowerLock(); }

 private:
  ZUndoHistory& history_;
};
