#include "gui/ZGuiTimers.h"

#include <algorithm>

int32_t ZGuiTimers::Add(uint32_t periodMs, Callback callback, uint64_t nowMs) {
  const uint32_t period = std::max<uint32_t>(periodMs, 1);
  timers_.push_back({nextId_, period, nowMs + period, std::move(callback)});
  return nextId_++;
}

void ZGuiTimers::Remove(int32_t id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

ZGuiTimers::Timer* ZGuiTimers::Find(int32_t id) {
  for (Timer& t : timers_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

int32_t ZGuiTimers::RunDue(uint64_t nowMs) {
  std::vector<int32_t> due;
  for (const Timer& t : timers_) {
    if (t.dueMs <= nowMs) due.push_back(t.id);
  }
  int32_t ticks = 0;
  for (int32_t id : due) {
    Timer* t = Find(id);  // an earlier tick may have removed it
    if (t == nullptr) continue;
    t->dueMs = nowMs + t->periodMs;
    // The tick may add or remove timers: call a copy, the record may move.
    const Callback callback = t->callback;
    callback();
    ++ticks;
  }
  return ticks;
}

int32_t ZGuiTimers::MsUntilNext(uint64_t nowMs) const {
  if (timers_.empty()) return -1;
  uint64_t next = timers_.front().dueMs;
  for (const Timer& t : timers_) next = std::min(next, t.dueMs);
  return next <= nowMs ? 0 : int32_t(std::min<uint64_t>(next - nowMs, 0x7FFFFFFF));
}
