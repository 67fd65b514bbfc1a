#pragma once
// The timer thread's schedule: which timer ticks next, and when. Kept apart from the thread so
// that its rule can be followed on a clock of the caller's.
//
// A periodic timer ticks every period, on the grid of its start; ticks missed while the thread
// was busy are dropped. A timer that ticks on request ticks only after a request, a period after
// it, as the periodic tick it replaces would have come at the latest: the thread sleeps while no
// request waits, a burst of requests comes to one tick, and what asked has the period to itself
// before the tick takes its locks.

#include <chrono>
#include <vector>

class ZTimer;

class ZTimerSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  // The due time of a schedule without a tick to come.
  static constexpr Clock::time_point kNever = Clock::time_point::max();

  enum class Kind { kPeriodic, kOnRequest };

  // (Re)places the timer. A periodic one first ticks a period from now; one on request a period
  // after it is asked.
  void Add(ZTimer* timer, Clock::duration period, Kind kind, Clock::time_point now);
  void Remove(const ZTimer* timer);
  bool Contains(const ZTimer* timer) const;
  bool Empty() const { return entries_.empty(); }

  // A request for the timer's tick: due a period from now, unless a tick is due sooner. A
  // periodic timer or one not in the schedule ignores it.
  void Request(const ZTimer* timer, Clock::time_point now);
  // When the next tick is due; kNever while no timer waits for one.
  Clock::time_point NextDue() const;
  // The timer of the earliest tick due at now, its next tick scheduled; null when none is due.
  ZTimer* TakeDue(Clock::time_point now);

  // Calls take(timer) for every timer on request, and Request for those it answers true.
  template <typename Take>
  void RequestEach(Take take, Clock::time_point now) {
    for (Entry& entry : entries_)
      if (entry.kind == Kind::kOnRequest && take(*entry.timer)) Ask(entry, now);
  }

 private:
  struct Entry {
    ZTimer* timer;
    Clock::duration period;
    Kind kind;
    Clock::time_point due;
  };

  static void Ask(Entry& entry, Clock::time_point now);

  std::vector<Entry> entries_;
};
