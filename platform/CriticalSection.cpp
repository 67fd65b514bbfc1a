#include "platform/CriticalSection.h"

namespace platform {

void CriticalSection::WaitForSection() {
  // Marked waited before sleeping, so the holder's leave wakes a sleeper; a thread that gets
  // the section this way keeps the mark, as others may still sleep.
  while (state_.exchange(kWaited, std::memory_order_acquire) != kFree)
    state_.wait(kWaited, std::memory_order_relaxed);
}

void CriticalSection::WakeWaiter() { state_.notify_one(); }

}  // namespace platform
