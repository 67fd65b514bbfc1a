#pragma once
// Holds a lock on another thread for as long as the object lives, so that code under test
// finds it busy (as the audio thread finds the second lock while the editor holds it).

#include <future>
#include <thread>

#include "core/ZLockable.h"

namespace moduletest {

class BusyLock {
 public:
  explicit BusyLock(ZLockable& lock)
      : holder_([this, &lock] {
          const ZLockGuard guard(lock, true, true);
          held_.set_value();
          release_.get_future().wait();
        }) {
    held_.get_future().wait();
  }
  ~BusyLock() {
    release_.set_value();
    holder_.join();
  }
  BusyLock(const BusyLock&) = delete;
  BusyLock& operator=(const BusyLock&) = delete;

 private:
  std::promise<void> held_;
  std::promise<void> release_;
  std::thread holder_;
};

}  // namespace moduletest
