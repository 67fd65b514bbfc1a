#pragma once

// Marks the stretch of a thread that runs an audio block (the host's process call and the
// plug-in's block): code below it that shares a lock with other threads only tries it, and what
// it cannot do without waiting it leaves for a thread that may wait. Scopes nest.
//
// Each plug-in instance remembers the thread that entered its last block (ZBlockThread),
// because some hosts call in from their audio thread between process calls too (a VST2 host's
// parameter changes outside its process call): OnAudioThread answers for those calls as well.
// The memory is the instance's own, so one instance's set-up or blocks on another thread say
// nothing about another instance's audio thread.

#include <atomic>
#include <thread>

#include "platform/RealtimeWatch.h"

class ZBlockThread {
 public:
  ZBlockThread() = default;
  ZBlockThread(const ZBlockThread&) = delete;
  ZBlockThread& operator=(const ZBlockThread&) = delete;

  // [any thread] True on the thread that entered the instance's last block.
  bool IsCurrent() const noexcept {
    return thread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  // [not the audio thread] Forgets the last block's thread: a set-up starts processing over,
  // and the host's next block names its thread again.
  void Forget() noexcept { thread_.store(std::thread::id(), std::memory_order_relaxed); }

 private:
  friend class ZAudioThreadScope;

  void Enter() noexcept {
    const std::thread::id self = std::this_thread::get_id();
    // Written only when the host moves the block to another thread: the line stays shared with
    // the threads that ask.
    if (thread_.load(std::memory_order_relaxed) != self)
      thread_.store(self, std::memory_order_relaxed);
  }

  // Default-constructed: no thread.
  std::atomic<std::thread::id> thread_{};
};

class ZAudioThreadScope {
 public:
  // A block of the instance, whose memory takes this thread.
  explicit ZAudioThreadScope(ZBlockThread& instance) noexcept : ZAudioThreadScope() {
    instance.Enter();
  }
  // Audio-thread work that belongs to no instance's block.
  // The depth lives with the platform's real-time watch, so that the locks below the framework
  // know a block when they see one. Inline: every module of a rack enters one per block.
  ZAudioThreadScope() noexcept { platform::realtime::EnterBlock(); }
  ~ZAudioThreadScope() { platform::realtime::LeaveBlock(); }
  ZAudioThreadScope(const ZAudioThreadScope&) = delete;
  ZAudioThreadScope& operator=(const ZAudioThreadScope&) = delete;

  // True on a thread inside at least one scope.
  static bool Active() noexcept;
  // [any thread] True inside a scope, and on the thread that entered the instance's last block
  // unless that thread is doing an offline render's work between blocks (ZOfflineWorkScope).
  static bool OnAudioThread(const ZBlockThread& instance) noexcept {
    return Active() || (instance.IsCurrent() && !InOfflineWork());
  }
  // True on a thread inside at least one ZOfflineWorkScope.
  static bool InOfflineWork() noexcept;
};
