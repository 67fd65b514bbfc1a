#include "core/ZTimerSchedule.h"

#include <algorithm>

void ZTimerSchedule::Add(ZTimer* timer, Clock::duration period, Kind kind,
                         Clock::time_point now) {
  Remove(timer);
  if (kind == Kind::kPeriodic) {
    entries_.push_back({timer, period, kind, now + period});
  } else {
    entries_.push_back({timer, period, kind, kNever});
  }
}

void ZTimerSchedule::Remove(const ZTimer* timer) {
  std::erase_if(entries_, [&](const Entry& e) { return e.timer == timer; });
}

bool ZTimerSchedule::Contains(const ZTimer* timer) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.timer == timer; });
}

void ZTimerSchedule::Ask(Entry& entry, Clock::time_point now) {
  entry.due = std::min(entry.due, now + entry.period);
}

void ZTimerSchedule::Request(const ZTimer* timer, Clock::time_point now) {
  for (Entry& entry : entries_)
    if (entry.timer == timer && entry.kind == Kind::kOnRequest) Ask(entry, now);
}

ZTimerSchedule::Clock::time_point ZTimerSchedule::NextDue() const {
  Clock::time_point next = kNever;
  for (const Entry& entry : entries_) next = std::min(next, entry.due);
  return next;
}

ZTimer* ZTimerSchedule::TakeDue(Clock::time_point now) {
  const auto next = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.due < b.due; });
  if (next == entries_.end() || next->due > now) return nullptr;
  next->due = next->kind == Kind::kPeriodic ? std::max(next->due + next->period, now) : kNever;
  return next->timer;
}
