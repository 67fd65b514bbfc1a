#pragma once

// ZWindows: the process-wide GUI object. It keeps the open windows and runs the GUI tick on the
// window system's GUI timers from the first open window to the last: posted events, invalidations
// that other threads asked for, and each window's dirty region handed to the window system.
//
// Threads: [main thread] everything but QueueInvalidate, which any thread calls (the audio
// thread included): it never waits, never allocates.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZGuiSettings.h"

class ZControl;
class ZWindows;
class ZWindowSystem;

struct ZGuiTickPayload {
  ZEventQueue* queue = nullptr;
  ZWindows* windows = nullptr;
};

class ZWindows : public ZEventLinks {
 public:
  // Reads the global GUI settings from settingsPath ("GPU.xml" in the user data folder; none
  // when empty). A missing or unreadable file leaves their start values.
  explicit ZWindows(ZWindowSystem& system, const ZString& settingsPath = ZString());
  ZWindows(const ZWindows&) = delete;
  ZWindows& operator=(const ZWindows&) = delete;
  ~ZWindows() override;

  // [any thread] The one instance, null while none exists.
  static ZWindows* Instance() noexcept { return instance_.load(std::memory_order_acquire); }
  ZWindowSystem& System() noexcept { return system_; }

  // 1000 / fps ms, with fps clamped to 1..240: 0 and negative rates would divide by zero, rates
  // above 1000 would give a timer that never rests.
  static uint32_t TickPeriodMs(int32_t fps) noexcept;
  // Restarts a running tick at the new rate.
  void SetFps(int32_t fps);
  uint32_t TickPeriod() const noexcept { return TickPeriodMs(settings.fps.load()); }
  // Writes the settings file and restarts a running tick at the rate it holds.
  void SaveSettings();
  ZGuiSettings settings;
  bool IsTicking() const noexcept { return timerId_ != 0; }

  // The GUI tick.
  void OnTimer();
  // Delivered at the start of every tick, before the posted events.
  ZEvent<ZGuiTickPayload> tickEvent;

  // [any thread] Puts the control on the invalidation queue once.
  void QueueInvalidate(ZControl& control) noexcept;
  // Takes the control off the queue (its destructor does).
  void UnqueueInvalidate(ZControl& control) noexcept;

  // Windows with a native window, in opening order; the first starts the tick, the last to go
  // stops it.
  void AddOpenWindow(ZControl& window);
  void RemoveOpenWindow(ZControl& window);
  const std::vector<ZControl*>& OpenWindows() const noexcept { return openWindows_; }

  // The one drag of the process: the control it started from (null while none) and its
  // payload, which stays after the drag ends.
  ZControl* dragSource = nullptr;
  ZString dragPayload;
  // The busy-cursor state: -1 normal, 1 busy; every window shows it while it is set.
  int32_t GetCursorOverride() const noexcept { return busyCursorState; }
  int32_t busyCursorState = -1;

 private:
  void RunTick();
  // The queued controls in queue order; the queue is left empty.
  ZControl* TakeQueue() noexcept;
  void PushChain(ZControl* first, ZControl* last) noexcept;

  static std::atomic<ZWindows*> instance_;
  ZWindowSystem& system_;
  ZString settingsPath_;
  int32_t timerId_ = 0;
  std::vector<ZControl*> openWindows_;
  // A stack of posted controls linked through ZControl::nextPosted, newest first.
  std::atomic<ZControl*> posted_{nullptr};
};
