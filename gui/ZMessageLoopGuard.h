#pragma once

// The message-loop guard: counts native calls that can dispatch messages re-entrantly, so that a
// window procedure on a foreign thread fails while one is in progress on the GUI thread.

#include <cstdint>
#include <mutex>
#include <thread>

class ZMessageLoopCounter {
 public:
  // [any thread]
  void EnterNativeCall();
  void LeaveNativeCall();
  // Throws ZException "MessageLoopCounter not available." when another thread is inside a
  // native call.
  void CheckWindowProcedure();
  int32_t Depth();

 private:
  std::mutex lock_;
  int32_t depth_ = 0;
  std::thread::id thread_;
};

// Scoped native call.
class ZMessageLoopGuard {
 public:
  explicit ZMessageLoopGuard(ZMessageLoopCounter& counter) : counter_(counter) {
    counter_.EnterNativeCall();
  }
  ~ZMessageLoopGuard() { counter_.LeaveNativeCall(); }
  ZMessageLoopGuard(const ZMessageLoopGuard&) = delete;
  ZMessageLoopGuard& operator=(const ZMessageLoopGuard&) = delete;

 private:
  ZMessageLoopCounter& counter_;
};
