#pragma once

// ZWindowSystem: the window layer of the GUI toolkit, the only place where controls meet native
// windows. It keeps each window's record, turns native events into control events by one set of
// rules for every backend, paints from the back buffer, runs the message loops and the GUI
// timers. The native side is a platform::WindowServices (X11, or the scripted one of the tests).
//
// Threads: [main thread] everything, on the GUI thread, except ShowNormal and PostEndModal, which
// any thread may call: they post to the GUI thread's loop.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/ZString.h"
#include "gui/ZGeometry.h"
#include "gui/ZGuiTimers.h"
#include "gui/ZInputEvent.h"
#include "gui/ZMessageLoopGuard.h"
#include "gui/ZWindowGraphics.h"
#include "platform/WindowServices.h"

class ZBitmap;
class ZDrawer;
class ZCursorImage;
class ZNativeWindow;
class ZWindowClient;

// The global GUI settings the window system reads.
struct ZWindowSystemSettings {
  bool hdpi = true;                        // "HDPI"
  bool enablePluginKeyboardInput = true;   // "EnablePluginKeyboardInput"
  bool forwardPluginKeyboardInput = true;  // "ForwardPluginKeyboardInput"
  // Set by the plug-in core for hosts that want keys kept in the plug-in.
  bool keepKeysInPlugin = false;
  // GPU drawing, "Enable" of the GUI settings (0 off, 1 on, 2 on without the off-screen
  // framebuffer); a failed OpenGL window sets it to 0. Null: off.
  std::atomic<int32_t>* gpuEnable = nullptr;
};

struct ZWindowSystemInfo {
  ZString name;
  ZString notice;
};

class ZWindowSystem {
 public:
  static constexpr int32_t kVersion = 3;
  static constexpr int32_t kMaxMessagesPerPump = 1024;
  static constexpr int32_t kMaxPaintOrTimerRun = 11;
  static constexpr uint32_t kScaleTimerMs = 200;
  static constexpr uint64_t kSuppressAfterHideMs = 100;
  static constexpr uint64_t kDoubleTapMs = 399;
  static constexpr uint64_t kTwoFingerTapMs = 199;
  static constexpr double kDoubleTapDistance = 16.0;
  static constexpr double kTwoFingerDistance = 150.0;
  static constexpr int32_t kCursorNone = 13;

  explicit ZWindowSystem(platform::WindowServices& services);
  ZWindowSystem(const ZWindowSystem&) = delete;
  ZWindowSystem& operator=(const ZWindowSystem&) = delete;
  // Windows still open lose their native windows first.
  ~ZWindowSystem();

  platform::WindowServices& Services() noexcept { return services_; }
  ZWindowSystemSettings& Settings() noexcept { return settings_; }
  ZGuiTimers& Timers() noexcept { return timers_; }
  // A timer on the GUI thread's timer service, its first tick one period from now; 0 when the
  // service refuses it: a call before Initialize or off the GUI thread, whose timer list only
  // the GUI thread may touch.
  int32_t SetTimer(uint32_t periodMs, ZGuiTimers::Callback callback);
  // Id 0 and ids gone already are ignored.
  void KillTimer(int32_t id);
  ZMessageLoopCounter& LoopCounter() noexcept { return loopCounter_; }

  // --- the operations of the window layer ---
  void GetVersion(int32_t& version) const { version = kVersion; }
  void GetInfo(ZWindowSystemInfo& info) const;
  void Initialize();
  void GetWorkArea(ZRect& area, ZWindowClient& window);
  // Without a point, the primary monitor's.
  void GetWorkAreaAt(ZRect& area, const ZPoint* point);
  void SetOptions(bool mouseInput, bool keyboardInput);
  // A popup (a menu) has no window-manager decoration or placement.
  void CreateNativeWindow(ZWindowClient& window, const ZString& title, bool showInTaskbar,
                          ZPoint position, ZPoint size, bool embedded, bool popup = false);
  void DestroyNativeWindow(ZWindowClient& window);
  // After GPU drawing was switched: every window whose drawer differs from the setting takes
  // the other one (OpenGL where a context can be made, else the software drawer) and is
  // repainted whole.
  void ApplyDrawerSetting();
  // Whether the window paints with the OpenGL drawer now.
  bool DrawsWithOpenGL(const ZWindowClient& window);
  void RefreshScaleFactor(ZWindowClient& window) { UpdateScaleFactor(window); }
  double GetScaleFactor(ZWindowClient& window);
  // The primary monitor's scale.
  double GetDefaultScaleFactor() const { return defaultScale_; }
  void UpdateScaleFactor(ZWindowClient& window);
  void NotifyStyleChange(ZWindowClient& /*control*/) {}
  void SetOwner(ZWindowClient& window, ZWindowClient* owner, bool makeChild);
  void SetNativeParent(ZWindowClient& window, platform::WindowHandle parent);
  platform::WindowHandle GetNativeHandle(ZWindowClient& window);
  void* Reserved() { return nullptr; }
  bool IsVisible(ZWindowClient& window);
  void SetTitle(ZWindowClient& window);
  void SetPosition(ZWindowClient& window, ZPoint point);
  void SetSize(ZWindowClient& window, const ZRect& rect);
  void GetRect(ZRect& rect, ZWindowClient& window);
  bool HandlesCapture(ZWindowClient& /*control*/) { return false; }
  void Maximize(ZWindowClient& window);
  void RestoreFromMaximized(ZWindowClient& window);
  void Minimize(ZWindowClient& window);
  bool IsMaximized(ZWindowClient& window);
  bool IsMinimized(ZWindowClient& window);
  // [any thread]
  void ShowNormal(ZWindowClient& window);
  void Hide(ZWindowClient& window);
  void Activate(ZWindowClient& window);
  ZWindowClient* GetForegroundControl();
  // Nothing while the message-pumping counter is 0.
  int32_t ProcessPendingMessages();
  // The process-wide message-pumping counter, initially 1; a style change takes it to 0 while
  // it relays windows out.
  static std::atomic<int32_t>& MessagePumping() noexcept;
  // Runs until the window has a modal result; every turn also calls the hosts' idle. On a
  // fiber (platform/Fiber.h) of a host's run loop the loop does not wait itself: it suspends the
  // fiber, giving the host its thread back, and goes on when the host's next timer or event
  // resumes it (also with events left, after as many as a pump handles at most); one fiber at
  // a time, so that modal runs still end in the order they began (a loop on another fiber
  // meanwhile waits in place). A fiber that unwinds ends its loops with the result of a cancel.
  void RunModalLoop(ZWindowClient& window);
  // The modal result of a cancel (Escape, a window closed by its frame).
  static constexpr int32_t kCancelledResult = 2;
  // The hosts' idle calls of the modal loops, one per owner (an embedded editor): a modal loop
  // calls each at every turn and waits at most kModalIdleMs between turns, so that a host whose
  // GUI turns only by its idle (VST2) stays live while a menu or dialog of ours runs inside one
  // of its calls. Adding for an owner replaces its call.
  static constexpr int32_t kModalIdleMs = 20;
  void AddModalIdle(const void* owner, std::function<void()> idle);
  void RemoveModalIdle(const void* owner);
  // True inside such a call: what the host calls back then is the modal loop's to do.
  bool InHostIdle() const noexcept { return inHostIdle_; }
  // [any thread] The first result wins.
  void PostEndModal(ZWindowClient& window, int32_t result);
  // Asks the window's modal run that is going on to end, leaving its result as it is.
  void PostEndRequest(ZWindowClient& window);
  void RunMessageLoop();
  void QuitMessageLoop();
  void DrawFrameRect(ZWindowClient& window, int32_t x, int32_t y, int32_t width, int32_t height);
  // A null rectangle invalidates the whole window.
  void InvalidateRect(ZWindowClient& window, const ZRect* rect);
  void UpdateWindow(ZWindowClient& window);
  // The software drawer over the window's back buffer with its clip set to the whole buffer, or
  // null without a native window.
  ZDrawer* GetDrawer(ZWindowClient& window);
  bool GetScreenShot(ZWindowClient& window, ZBitmap& image);
  void SetCapture(ZWindowClient& window, bool on);
  // Kinds 0 to 15 are the standard cursors once initialised; any other kind, or any kind before,
  // shows the image.
  void SetCursor(ZWindowClient& window, ZCursorImage* image, int32_t kind);
  void ResetCursor(ZWindowClient& /*window*/) {}
  void GetCursorPos(ZPoint& point);
  void GetCursorPosInWindow(ZPoint& point, ZWindowClient& window);
  bool SetCursorPos(ZWindowClient& window, ZPoint point);
  void TrackMouseLeave(ZWindowClient& window, bool on);
  void GetMouseAndModifierState(uint8_t& state);
  // Offers the files to other programs for the drag the window's left button holds.
  void StartDragOut(ZWindowClient& window, const std::vector<ZString>& files);

  // The hidden background window of timers and OpenGL contexts. Throws ZException "Could not
  // create temporary background window." when it cannot be made.
  platform::WindowHandle CreateTemporaryWindow();
  void DestroyTemporaryWindow(platform::WindowHandle window);

  // --- the window procedure (ZWindowProc.cpp) ---
  // Handles one native event (a sizing rectangle is clamped in place); the result as the
  // native message's.
  int64_t WindowProc(platform::NativeEvent& event);
  // A key the host handed to the editor (not one the window got itself): true when used. Keys
  // no control used are answered unused, for the host to handle.
  bool HostKey(ZWindowClient& window, int32_t type, uint32_t keyCode, char16_t character);
  int32_t FindTouchSlot(ZNativeWindow& record, int64_t pointerId, bool allocate);
  // Clamps a dragged window rectangle to the window's minimal and maximal size.
  void ClampSizingRect(ZWindowClient& window, platform::NativeRect& rect);

  // --- painting, loops and the hosts' ticks ---
  void OnPaintMessage(ZWindowClient& window, const ZRect& update);
  // Runs due timers and the pending events: the tick a host's run loop or idle call gives.
  void OnHostTick();
  // Records a hide: input but moves is swallowed for a while after it.
  void NoteHide();

  ZNativeWindow* FindRecord(ZWindowClient& window);
  ZNativeWindow* FindRecord(platform::WindowHandle handle);
  bool IsOpenWindow(const ZWindowClient* window) const;
  bool ScalingActive() const;
  // Called by a record as it goes.
  void ReleaseNative(ZNativeWindow& record);

 private:
  int32_t OnMouseEvent(ZWindowClient& window, const platform::NativeEvent& event, int32_t type,
                       bool rereadPosition, bool press);
  int32_t OnTouchEvent(ZNativeWindow& record, const platform::NativeEvent& event);
  int32_t TouchDown(ZNativeWindow& record, ZInputEvent& input, int32_t slot, int32_t button,
                    bool single);
  int32_t ForwardKeyToHost(ZNativeWindow& record, const platform::NativeEvent& event,
                           int32_t type);
  int32_t HandleEvent(ZNativeWindow& record, const platform::NativeEvent& event);
  void OnFocusOut(ZWindowClient& window, platform::WindowHandle relatedHandle);
  // A press of the button on the window: held until its release.
  void HoldButton(ZNativeWindow& record, int32_t button);
  // The last held button went up (or its release went elsewhere): the pointer's leaving and the
  // focus loss held back meanwhile now count, unless the focus stayed in the host's window.
  void EndHeldPress(ZNativeWindow& record);
  void OnDrop(ZWindowClient& window, const platform::NativeEvent& event);
  bool SuppressedAfterHide();
  // Dispatches one event; true when it was a paint.
  bool Dispatch(const platform::NativeEvent& event);
  void MoveWindowTo(ZNativeWindow& record, const ZRect& rect);
  // While GPU drawing is on: the window's OpenGL context, or the warning and GPU drawing off.
  void AttachOpenGL(ZNativeWindow& record);
  // Runs the due timers and waits for the next event or timer; idlingHosts: at most the hosts'
  // idle period while a modal loop turns them.
  void WaitForWork(bool idlingHosts);
  void IdleHosts();

  platform::WindowServices& services_;
  // What the back buffers are made and presented with.
  ZWindowGraphics graphics_;
  ZWindowSystemSettings settings_;
  ZGuiTimers timers_;
  ZMessageLoopCounter loopCounter_;
  std::thread::id guiThread_;
  double defaultScale_ = 1.0;
  bool mouseInput_ = true;
  bool keyboardInput_ = true;
  bool classRegistered_ = false;
  bool cursorWarping_ = true;
  uint64_t modalLoopStart_ = 0;
  uint32_t dpiAwareness_ = 0;
  uint64_t hideTime_ = 0;
  uint64_t suppressionEnd_ = 0;
  bool quit_ = false;
  bool inHostIdle_ = false;
  // The fiber whose modal loops hand their waits to the host, while one of them runs.
  const void* handingFiber_ = nullptr;
  std::vector<std::pair<const void*, std::function<void()>>> modalIdles_;
  std::unordered_map<platform::WindowHandle, ZNativeWindow*> records_;
};
