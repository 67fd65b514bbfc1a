#include "gui/ZMessageLoopGuard.h"

#include "core/ZException.h"

void ZMessageLoopCounter::EnterNativeCall() {
  std::lock_guard<std::mutex> hold(lock_);
  ++depth_;
  thread_ = std::this_thread::get_id();
}

void ZMessageLoopCounter::LeaveNativeCall() {
  std::lock_guard<std::mutex> hold(lock_);
  --depth_;
}

void ZMessageLoopCounter::CheckWindowProcedure() {
  std::lock_guard<std::mutex> hold(lock_);
  if (depth_ > 0 && thread_ != std::this_thread::get_id()) {
    throw ZException({}, "MessageLoopCounter not available.", ZException::kGeneral);
  }
}

int32_t ZMessageLoopCounter::Depth() {
  std::lock_guard<std::mutex> hold(lock_);
  return depth_;
}
