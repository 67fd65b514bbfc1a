#pragma once

// The host edit gestures that are open. A control's press holds its parameter's gesture until
// the release; an edit outside a held gesture (the wheel, a key) opens one that the interface's
// timer ends once it has gone 1000 ms without a refresh.
// [GUI thread]; the list is guarded by its own lock, independent of the plug-in's locks.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ZLockable.h"
#include "core/ZMillisecondClock.h"

// The host's side of a gesture.
class ZGestureHost {
 public:
  virtual void BeginEdit(int32_t index) = 0;
  virtual void EndEdit(int32_t index) = 0;
  // A gesture that times out opened: the list's time-outs want looking at from now on.
  virtual void OnGestureOpened() {}

 protected:
  ~ZGestureHost() = default;
};

class ZGestureList {
 public:
  static constexpr int64_t kTimeoutMs = 1000;

  explicit ZGestureList(ZGestureHost& host, ZMillisecondClock clock = ZSystemMillisecondClock());
  ZGestureList(const ZGestureList&) = delete;
  ZGestureList& operator=(const ZGestureList&) = delete;

  // Refreshes the index's open gesture, or opens one that times out and calls BeginEdit.
  void BeginGesture(int32_t index);
  // Opens the index's gesture (BeginEdit once) or takes over the open one, and holds it: no
  // time-out ends it, only EndGesture or EndAllGestures.
  void HoldGesture(int32_t index);
  // Calls EndEdit and forgets the gesture when the index has one open.
  void EndGesture(int32_t index);
  // Ends every open gesture.
  void EndAllGestures();
  // Ends the gestures that time out and whose time lies more than the time-out from now,
  // either way.
  void EndExpiredGestures();

  bool HasOpenGestures() const noexcept { return open_.load(std::memory_order_acquire) > 0; }
  // Open gestures that a time-out may end.
  bool HasTimedGestures() const noexcept { return timed_.load(std::memory_order_acquire) > 0; }
  bool IsOpen(int32_t index);
  void SetClock(ZMillisecondClock clock) { clock_ = std::move(clock); }

 private:
  struct Gesture {
    int32_t index;
    int64_t time;
    bool held;
  };

  std::vector<Gesture>::iterator FindLocked(int32_t index);
  // Opens the index's gesture when it has none; true when it opened.
  bool OpenLocked(int32_t index, bool held);
  void Publish() noexcept;

  ZGestureHost& host_;
  ZMillisecondClock clock_;
  ZCriticalSection lock_;
  std::vector<Gesture> gestures_;
  std::atomic<int32_t> open_{0};
  std::atomic<int32_t> timed_{0};
};
