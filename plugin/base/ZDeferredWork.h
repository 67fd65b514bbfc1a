#pragma once
// Work that a plug-in's part leaves for a thread that may allocate and wait (a redesign that a
// block asked for). The plug-in keeps a list of its parts' deferred work, so that an offline
// block can have it done first: offline, when a change takes effect must not depend on the clock.

class ZDeferredWork {
 public:
  // Does what is marked, now. [not inside the owner's block]
  virtual void RunMarked() = 0;

 protected:
  ZDeferredWork() = default;
  ~ZDeferredWork() = default;
  ZDeferredWork(const ZDeferredWork&) = delete;
  ZDeferredWork& operator=(const ZDeferredWork&) = delete;
};
