#pragma once
// A module's redesign that a parameter change asks for and that may allocate (a filter design,
// a kernel build, a window of a new length). Off the audio thread it runs on the spot; asked for
// on the audio thread (inside a block, or from the thread of the owner's last block between
// blocks, unless an offline render's work runs there) it is only marked, and the mark asks the
// library's timer thread for a tick, which runs it within its period. Until then the module keeps
// its last design, so the block's sound never breaks off. Nothing marked, the timer never ticks.
//
// The reasons of the requests made before a run are joined into one call. Runs never overlap:
// a run that starts after a mark sees everything written before the mark, and a mark made while
// a run is under way stays for the next one. A redesign that finds the module busy returns false
// and stays marked for the next tick. One that throws a ZException goes to the diagnostic log
// and is not marked again: the next request runs it anew.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "core/ZLockable.h"
#include "core/ZTimer.h"
#include "plugin/base/ZDeferredWork.h"

class ZAudioPluginBase;

class ZDeferredRedesign final : private ZTimer, public ZDeferredWork {
 public:
  static constexpr int32_t kPeriodMs = 50;

  // redesign(reasons) does the work; false leaves the reasons marked. owner: the plug-in whose
  // blocks tell the audio thread, and whose offline blocks run what is marked first. A redesign
  // that never holds a lock the blocks try may ask for a shorter period.
  ZDeferredRedesign(ZAudioPluginBase& owner, std::function<bool(uint32_t)> redesign,
                    int32_t periodMs = kPeriodMs);
  ~ZDeferredRedesign() override;

  // [any thread] Runs the redesign now, or on the audio thread marks the reasons (non-zero).
  void Request(uint32_t reasons = 1);
  // [any thread] Only marks the reasons (non-zero) and asks for a tick: for code that belongs
  // to the audio thread whichever thread calls it. Takes no lock and allocates nothing.
  void Defer(uint32_t reasons = 1) noexcept {
    pending_.fetch_or(reasons, std::memory_order_acq_rel);
    RequestTick();
  }
  // [not the audio thread] Starts serving marked requests with ticks; the owner's set-up
  // calls it, and its destructor calls Disarm before the members the redesign reads go.
  void Arm();
  void Disarm() { Stop(); }
  // [not the audio thread] Runs what is marked after waiting out a run under way: on return
  // every mark made before the call has been served by a finished run, unless the module was
  // busy. Inside the redesign, or on the timer thread beside a run, it leaves them to a tick.
  void RunPending();
  // [inside the redesign] The redesign found lock busy: the reasons stay marked. Off the timer
  // thread the run's caller then waits, out of the run, until lock is free and runs them again
  // (the holder may be waiting for this run: a run that waited for it would wait for ever);
  // elsewhere a tick runs them.
  void DeferUntilFree(ZLockable& lock, uint32_t reasons = 1) noexcept;
  // [any thread] Whether the redesign may wait for a lock here: a thread that waits for its run
  // or its tick may hold it, so not inside the run and not on the timer thread.
  bool MayWaitForLocks() const noexcept {
    return !RunsOnThisThread() && !ZTimer::IsTimerThread();
  }
  // [an offline render, before its block] What is marked, after a run under way ends.
  void RunMarked() override;
  // [any thread]
  bool IsPending() const noexcept { return pending_.load(std::memory_order_acquire) != 0; }

 private:
  // The timer thread serves every timer of the library: it never waits for a run here, the
  // marks keep for a tick a period later.
  void OnTimer() override;
  // With run_ held.
  void RunLocked();
  // True inside the redesign.
  bool RunsOnThisThread() const noexcept {
    return runner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  // Runs what is marked, then, for as long as the run leaves a lock to wait for, waits for it
  // out of the run and runs again.
  void RunAndAwait();

  ZAudioPluginBase& owner_;
  std::function<bool(uint32_t)> redesign_;
  int32_t periodMs_;
  std::atomic<uint32_t> pending_{0};
  std::mutex run_;
  // The lock the last run found busy and its caller waits for (DeferUntilFree). [run_]
  ZLockable* awaited_ = nullptr;
  // The thread inside the redesign, so that a request it makes itself does not wait for itself.
  std::atomic<std::thread::id> runner_{};
};
