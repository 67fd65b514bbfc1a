#pragma once
// An envelope lock for thread tests that notes whether the rendering thread ever asked to wait.

#include <atomic>
#include <thread>

#include "core/ZReadWriteLock.h"

class ZWatchedLock final : public ZLockable {
 public:
  bool Lock(bool wait, bool exclusive, bool spin) override {
    if (wait && std::this_thread::get_id() == renderer.load()) renderWaited = true;
    return lock_.Lock(wait, exclusive, spin);
  }
  void Unlock(bool exclusive) override { lock_.Unlock(exclusive); }

  std::atomic<std::thread::id> renderer{};
  std::atomic<bool> renderWaited{false};

 private:
  ZReadWriteLock lock_;
};
