#pragma once
// Runs an audio block on a thread of its own while the calling thread holds a lock exclusively,
// as an editor, a loader or a parameter edit does on another thread.

#include <atomic>
#include <chrono>
#include <thread>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"

// True when block ended before the lock was let go: a block that waited on it would still be
// waiting. Bounded only so that such a block fails the test instead of hanging it; the block's
// results are for reading once this returns.
template <class Block>
bool RunBlockWhileHeld(ZLockable& lock, Block&& block) {
  std::atomic<bool> done{false};
  lock.Lock(true, true, false);
  std::thread audio([&] {
    {
      const ZAudioThreadScope scope;
      block();
    }
    done.store(true);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  const bool ended = done.load();
  lock.Unlock(true);
  audio.join();
  return ended;
}
