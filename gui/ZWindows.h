#pragma once

// ZWindows: the process-wide GUI object, shared by every GUI module. It holds the window system,
// the open windows, the registered styles and the global GUI settings, and runs the GUI tick on
// the window system's GUI timers from the first open window to the last: posted events,
// invalidations that other threads asked for, and each window's dirty region handed to the
// window system.
//
// Threads: [main thread] everything but QueueInvalidate, which any thread calls (the audio
// thread included): it never waits, never allocates. The style list and the module count are
// also guarded by the GUI module lock (the library context's guiObjectLock).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZControl.h"
#include "gui/ZGuiSettings.h"
#include "gui/ZLayoutHooks.h"

class ZGuiPlatform;
class ZStyle;
class ZWindows;
class ZWindowsModule;
class ZWindowSystem;
class ZXMLItem;

struct ZGuiTickPayload {
  ZEventQueue* queue = nullptr;
  ZWindows* windows = nullptr;
};

class ZWindows : public ZEventLinks {
 public:
  // Reads the global GUI settings from settingsPath ("GPU.xml" in the user data folder; none
  // when empty). A missing or unreadable file leaves their start values. Throws ZException
  // while another instance exists.
  explicit ZWindows(const ZString& settingsPath = ZString());
  // The same with the window system attached (SetWindowSystem).
  explicit ZWindows(ZWindowSystem& system, const ZString& settingsPath = ZString());
  ZWindows(const ZWindows&) = delete;
  ZWindows& operator=(const ZWindows&) = delete;
  ~ZWindows() override;

  // [any thread] The one instance, null while none exists.
  static ZWindows* Instance() noexcept { return instance_.load(std::memory_order_acquire); }

  // --- The GUI modules' hold (under the GUI module lock) ---
  // One more module holds the instance, which the first makes (reading the settings file at
  // settingsPath); an instance made by its owner is joined, and stays its owner's.
  static ZWindows& AddModule(const ZString& settingsPath);
  // One module less; the last deletes the instance that the modules made.
  static void ReleaseModule(ZWindows& windows) noexcept;
  int32_t ModuleCount() const noexcept { return moduleCount_.load(std::memory_order_acquire); }

  // Nothing when a window system is attached already. Otherwise attaches the given one, else
  // the process's own over the display (made and owned here), and initialises it. A ZException
  // of the initialisation gives the window system up again and passes on.
  void SetWindowSystem(ZWindowSystem* system);
  bool HasWindowSystem() const noexcept { return system_ != nullptr; }
  // Whether the window system is the one of the windows that opened on it (a host's editor):
  // it is given up again when the last of them closes, so that a closed editor holds no display.
  bool BorrowsWindowSystem() const noexcept { return borrowed_; }
  // Throws ZException without a window system.
  ZWindowSystem& System() const;

  // 1000 / fps ms, with fps clamped to 1..240: 0 and negative rates would divide by zero, rates
  // above 1000 would give a timer that never rests.
  static uint32_t TickPeriodMs(int32_t fps) noexcept;
  // Restarts a running tick at the new rate.
  void SetFps(int32_t fps);
  uint32_t TickPeriod() const noexcept { return TickPeriodMs(settings.fps.load()); }
  // Writes the settings file and restarts a running tick at the rate it holds.
  void SaveSettings();
  // After settings.enable changed: every open window, on whichever window system it opened,
  // draws with the drawer the setting asks for.
  void ApplyDrawerSetting();
  ZGuiSettings settings;
  bool IsTicking() const noexcept { return timerId_ != 0; }

  // The GUI tick (ZGuiTick.h), run by the GUI timer, by the host's timer through the embedded
  // editor and inside every modal loop.
  void OnTimer();
  // The tick of a timer (the GUI timer's, a host's through each embedded editor): none when
  // another tick ran less than a period ago, so that every open editor of the process together
  // ticks the GUI once a period.
  void OnTimerDue();
  // The invalidations queued since the last tick, in queue order; the queue is left empty.
  void InvalidateQueued();
  // Delivered at the start of every tick, before the posted events.
  ZEvent<ZGuiTickPayload> tickEvent;

  // [any thread] Puts the control on the invalidation queue once.
  void QueueInvalidate(ZControl& control) noexcept;
  // Takes the control off the queue (its destructor does).
  void UnqueueInvalidate(ZControl& control) noexcept;

  // Windows with a native window, in opening order; the first starts the tick, the last to go
  // stops it. Without a window system the first one's lends its own.
  void AddOpenWindow(ZControl& window);
  void RemoveOpenWindow(ZControl& window);
  const std::vector<ZControl*>& OpenWindows() const noexcept { return openWindows_; }
  // Whether the window system reports any open window visible.
  bool IsAnyWindowVisible();
  // When a window hides or closes: with quitWhenLastWindowHides set and no window visible any
  // more, the message loop is told to quit.
  void OnWindowHidden();
  bool quitWhenLastWindowHides = false;

  // --- Busy cursor ---
  // 1 busy, then -1 again; each lets the foreground window choose its cursor anew.
  void BeginBusyCursor();
  void EndBusyCursor();
  int32_t GetCursorOverride() const noexcept { return busyCursor_; }
  // Any forced cursor (-1 none); the foreground window chooses its cursor anew.
  void SetCursorOverride(int32_t state);

  // --- Styles (under the GUI module lock) ---
  // One more or one less holder; the last release deletes the style.
  void RegisterStyle(ZStyle& style);
  void ReleaseStyle(ZStyle* style);
  // The first registered style whose settings equal the document, with one more holder;
  // otherwise a new style made by styleFactory, registered, given the document and attached to
  // the module (released again when that throws).
  ZStyle* FindOrCreateStyle(ZWindowsModule& module, const ZXMLItem& settings);
  // The style itself when only one holds it; otherwise a private clone with its settings, and
  // the shared one keeps one holder less.
  ZStyle* UnshareStyle(ZStyle* style);
  // After a style's settings changed: the windows that paint with it are laid out again, the
  // others refreshed; pending messages are not pumped meanwhile.
  void UpdateStyle(ZStyle* style);
  const std::vector<ZStyle*>& Styles() const noexcept { return styles_; }
  // Makes the styles FindOrCreateStyle creates.
  std::function<std::unique_ptr<ZStyle>()> styleFactory;
  // The layout pass the style changes call.
  std::unique_ptr<ZLayoutHooks> layoutHooks = std::make_unique<ZLayoutHooks>();

  // Fired at once by the screenshot and help export when a control is ready for capture.
  ZControlEvent exportEvent;

  // The one drag of the process: the control it started from (null while none) and its
  // payload, which stays after the drag ends.
  ZControl* dragSource = nullptr;
  ZString dragPayload;

 private:
  void StartTimer();
  // Gives up a borrowed window system.
  void ReturnWindowSystem();
  // The queued controls in queue order; the queue is left empty.
  ZControl* TakeQueue() noexcept;
  void PushChain(ZControl* first, ZControl* last) noexcept;

  // Whether the window paints with the style (its own or its module's).
  static bool PaintsWith(const ZControl& window, const ZStyle& style) noexcept;

  static std::atomic<ZWindows*> instance_;
  std::atomic<int32_t> moduleCount_{0};
  ZWindowSystem* system_ = nullptr;
  int32_t busyCursor_ = -1;
  std::vector<ZStyle*> styles_;
  // The process's window system when none was given.
  std::shared_ptr<ZGuiPlatform> ownedPlatform_;
  ZString settingsPath_;
  int32_t timerId_ = 0;
  bool borrowed_ = false;
  // When the latest tick ran, by the window system's clock.
  uint64_t lastTickMs_ = 0;
  bool ticked_ = false;
  std::vector<ZControl*> openWindows_;
  // The window system each open window opened on, at the same index.
  std::vector<ZWindowSystem*> openSystems_;
  // A stack of posted controls linked through ZControl::nextPosted, newest first.
  std::atomic<ZControl*> posted_{nullptr};
};
