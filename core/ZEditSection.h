#pragma once

// A re-entrant critical section that tells its two holds apart by what they keep out: a shared
// hold is the section alone, as a block takes it; an exclusive hold, as an edit takes it, also
// takes an edit lock. A thread that must keep edits out but not the blocks (one that builds
// from what only edits change, beside the blocks) holds the edit lock alone.

#include "core/ZLockable.h"

class ZEditSection final : public ZLockable {
 public:
  ZEditSection() = default;
  ZEditSection(const ZEditSection&) = delete;
  ZEditSection& operator=(const ZEditSection&) = delete;

  // Exclusive: the section, then the edit lock; a try that misses the edit lock lets the
  // section go again and holds nothing.
  bool Lock(bool wait, bool exclusive, bool spin) override;
  void Unlock(bool exclusive) override;

  // Held alone, it keeps the exclusive holds out and lets the shared ones in. A holder must
  // not wait for the section meanwhile: an edit that has the section waits for this lock.
  ZLockable& EditLock() { return edits_; }

 private:
  ZCriticalSection section_;
  ZCriticalSection edits_;
};
