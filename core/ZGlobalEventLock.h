#pragma once

// The global event lock: one process-wide critical section that guards every listener list,
// pending list, link list and event queue. It is honoured only while switched on (from the
// library context's start to its shutdown): before that, events built by static initialisers
// work unlocked, and after it, destructors do. The lock is re-entrant, so a listener that runs
// inside a locked region may add or remove listeners.

#include "core/ZLockable.h"

// Enters the lock when it is switched on; returns whether it did. Pass the result to
// GlobalEventUnlock, so that switching the lock off in between never unbalances it.
bool GlobalEventLock();
void GlobalEventUnlock(bool entered);
// Never waits: true when the caller may go on, having entered the lock or found it switched off
// (entered tells which, for GlobalEventUnlock); false when another thread holds it.
bool GlobalEventTryLock(bool& entered);

// Switches the lock on or off; the library context does this as the last step of its start and
// the first of its shutdown.
void SetGlobalEventLockEnabled(bool enabled);
bool IsGlobalEventLockEnabled();

// The process-wide critical section itself.
ZCriticalSection& GlobalEventCriticalSection();

// Holds the global event lock (when switched on) for a scope.
class ZGlobalEventGuard {
 public:
  ZGlobalEventGuard() : entered_(GlobalEventLock()) {}
  ZGlobalEventGuard(const ZGlobalEventGuard&) = delete;
  ZGlobalEventGuard& operator=(const ZGlobalEventGuard&) = delete;
  ~ZGlobalEventGuard() { GlobalEventUnlock(entered_); }

 private:
  bool entered_;
};

// Tries the global event lock for a scope without waiting; Held() tells whether the scope may
// touch what the lock guards.
class ZGlobalEventTryGuard {
 public:
  ZGlobalEventTryGuard() : held_(GlobalEventTryLock(entered_)) {}
  ZGlobalEventTryGuard(const ZGlobalEventTryGuard&) = delete;
  ZGlobalEventTryGuard& operator=(const ZGlobalEventTryGuard&) = delete;
  ~ZGlobalEventTryGuard() { GlobalEventUnlock(entered_); }

  bool Held() const { return held_; }

 private:
  bool entered_ = false;
  bool held_;
};

// Holds the global event lock for the post of a notice: waiting for it, or on the audio thread
// only trying it. Held() false (the lock busy while a block runs) skips the notice: its
// listeners learn of the change with the next one.
class ZGlobalEventNoticeGuard {
 public:
  ZGlobalEventNoticeGuard();
  ZGlobalEventNoticeGuard(const ZGlobalEventNoticeGuard&) = delete;
  ZGlobalEventNoticeGuard& operator=(const ZGlobalEventNoticeGuard&) = delete;
  ~ZGlobalEventNoticeGuard() { GlobalEventUnlock(entered_); }

  bool Held() const { return held_; }

 private:
  bool entered_ = false;
  bool held_ = true;
};
