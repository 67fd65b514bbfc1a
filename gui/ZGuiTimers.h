#pragma once

// ZGuiTimers: the GUI thread's timers. Whoever drives the GUI thread runs them: a host's run-loop
// timer or idle call inside a host, the message loop in a tool, the fake clock in tests. No
// thread of their own.

#include <cstdint>
#include <functional>
#include <vector>

class ZGuiTimers {
 public:
  using Callback = std::function<void()>;

  // [main thread] The first tick comes one period after now. Returns the timer's id (> 0).
  int32_t Add(uint32_t periodMs, Callback callback, uint64_t nowMs);
  // Removing a timer inside a tick is safe; a removed timer ticks no more.
  void Remove(int32_t id);
  // Ticks every timer due at nowMs once; a late timer's next tick is one period from now.
  // Returns the number of ticks.
  int32_t RunDue(uint64_t nowMs);
  // Milliseconds until the next tick is due (0 when one is due), -1 without timers.
  int32_t MsUntilNext(uint64_t nowMs) const;
  bool Empty() const noexcept { return timers_.empty(); }

 private:
  struct Timer {
    int32_t id;
    uint32_t periodMs;
    uint64_t dueMs;
    Callback callback;
  };
  Timer* Find(int32_t id);

  std::vector<Timer> timers_;
  int32_t nextId_ = 1;
};
