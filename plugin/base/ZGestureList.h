#pragma once

// The host edit gestures that are open: a parameter's gesture begins with its first edit and
// ends on mouse release, or by the interface's timer once it has gone 1000 ms without a refresh.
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
  // A gesture opened: the list's time-outs want looking at from now on.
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

  // Refreshes the index's open gesture, or opens one and calls BeginEdit.
  void BeginGesture(int32_t index);
  // Calls EndEdit and forgets the gesture when the index has one open.
  void EndGesture(int32_t index);
  // Ends every open gesture.
  void EndAllGestures();
  // Ends the gestures whose time lies more than the time-out from now, either way.
  void EndExpiredGestures();

  bool HasOpenGestures() const noexcept { return open_.load(std::memory_order_acquire) > 0; }
  bool IsOpen(int32_t index);
  void SetClock(ZMillisecondClock clock) { clock_ = std::move(clock); }

 private:
  struct Gesture {
    int32_t index;
    int64_t time;
  };

  std::vector<Gesture>::iterator FindLocked(int32_t index);
  void Publish() noexcept { open_.store(static_cast<int32_t>(gestures_.size()), std::memory_order_release); }

  ZGestureHost& host_;
  ZMillisecondClock clock_;
  ZCriticalSection lock_;
  std::vector<Gesture> gestures_;
  std::atomic<int32_t> open_{0};
};
