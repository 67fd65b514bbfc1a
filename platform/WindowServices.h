#pragma once

// The native window services the GUI toolkit's window system stands on: windows, events, image
// presentation, cursors, monitors and the wake of the GUI loop. One implementation speaks X11
// (platform/x11); the toolkit's tests use a scripted one. Every rule about what an event means
// to a control lives above this interface, so that all backends behave alike.
//
// Threads: every operation runs on the GUI thread except PostEvent, which any thread may call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/NativeRect.h"

namespace platform {

// A native window: an X11 window id, or an id the scripted services hand out. 0 is none.
using WindowHandle = uint64_t;
// A native cursor made from an image; 0 is none.
using CursorHandle = uint64_t;
// An image the services present; 0 is none.
using ImageHandle = uint64_t;

struct NativeImage {
  ImageHandle handle = 0;
  uint32_t* pixels = nullptr;
};

// How a clipboard read ended.
enum class ClipboardRead : uint8_t {
  Ok,
  NoData,    // no block of the format (the reason in the thread's last error code)
  TooLarge,  // the block is larger than the reader allows; nothing was read
};

struct NativeMonitor {
  NativeRect area;
  NativeRect workArea;
  uint32_t dpi = 96;
};

// Modifier byte of the toolkit's input events, which native events already carry.
inline constexpr uint8_t kModLeftButton = 0x01;
inline constexpr uint8_t kModMiddleButton = 0x02;
inline constexpr uint8_t kModRightButton = 0x04;
inline constexpr uint8_t kModCtrl = 0x10;
inline constexpr uint8_t kModAlt = 0x20;
inline constexpr uint8_t kModShift = 0x40;

enum class NativeEventKind : uint8_t {
  Move,         // x, y: the window's new position
  Size,         // width, height: the client's new size; maximized set when the system maximised
  FocusGained,
  FocusLost,    // related: the window that takes the focus, 0 when unknown
  Paint,        // rect: the area to repaint
  Close,        // the user asked to close the window
  KeyDown,      // key: virtual-key code
  KeyUp,
  Char,         // character: one UTF-16 code unit
  MouseMove,    // x, y: client point
  ButtonDown,   // button: 0 left, 1 right, 2 middle
  ButtonUp,
  DoubleClick,  // the second press of a double click, detected by the backend
  Wheel,        // wheel: signed delta, 120 per notch; x, y: client point
  MouseLeave,
  CaptureLost,
  Sizing,       // rect: the dragged window rectangle, to be clamped in place
  Drop,         // files: the dropped paths
  TouchDown,    // pointerId, x, y, contact, button
  TouchUpdate,
  TouchUp,
  ShowRequest,  // posted by ShowNormal from another thread
  EndModal,     // posted by PostEndModal; target: the window control's address
  Quit,
  Wake,         // no meaning: it only ends a wait
};

struct NativeEvent {
  NativeEventKind kind = NativeEventKind::Wake;
  WindowHandle window = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t button = 0;
  uint8_t modifiers = 0;
  uint32_t key = 0;
  char16_t character = 0;
  int32_t wheel = 0;
  int64_t pointerId = -1;
  bool contact = true;
  bool maximized = false;
  NativeRect rect;
  WindowHandle related = 0;
  uintptr_t target = 0;
  std::vector<std::string> files;
  // The key event as the system gave it, for passing it on: key code and modifier state.
  uint32_t nativeCode = 0;
  uint32_t nativeState = 0;
};

// What a window is made as.
struct NativeWindowSpec {
  std::string title;  // UTF-8
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 1;
  int32_t height = 1;
  bool showInTaskbar = false;
  bool embedded = false;  // lives inside a host's window
  bool popup = false;     // a menu or tooltip: no window manager decoration or placement
  bool hidden = false;    // the hidden background window
};

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  virtual const char* Name() const = 0;
  // Milliseconds of the clock that input timing and GUI timers read.
  virtual uint64_t NowMs() = 0;

  // --- windows ---
  // 0 when the window cannot be made.
  virtual WindowHandle CreateWindow(const NativeWindowSpec& spec) = 0;
  virtual void DestroyWindow(WindowHandle window) = 0;
  // Reparents into a foreign window at (0, 0); 0 makes the window top-level again.
  virtual void SetParent(WindowHandle window, WindowHandle parent) = 0;
  // The window stays above its owner (transient for it).
  virtual void SetOwner(WindowHandle window, WindowHandle owner) = 0;
  virtual void SetTitle(WindowHandle window, const std::string& utf8) = 0;
  // Moves (unless keepPosition) and sizes the window; screen or parent coordinates.
  virtual void MoveResize(WindowHandle window, int32_t x, int32_t y, int32_t width,
                          int32_t height, bool keepPosition) = 0;
  // The window's rectangle on the screen.
  virtual NativeRect WindowRect(WindowHandle window) = 0;
  virtual void Show(WindowHandle window) = 0;
  virtual void Hide(WindowHandle window) = 0;
  virtual void Minimize(WindowHandle window) = 0;
  virtual void RestoreMinimized(WindowHandle window) = 0;
  virtual bool IsVisible(WindowHandle window) = 0;
  virtual bool IsMinimized(WindowHandle window) = 0;
  // Raises the window and gives it the keyboard focus (takeFocus) or only raises it.
  virtual void Activate(WindowHandle window, bool takeFocus) = 0;
  // The window that has the keyboard focus, 0 when none or not known.
  virtual WindowHandle FocusWindow() = 0;
  // The top-level window that holds the window (itself when it is top-level).
  virtual WindowHandle TopLevelAncestor(WindowHandle window) = 0;
  // The window that holds the window; 0 for a top-level window (whatever frame a window
  // manager put around it) or an unknown one.
  virtual WindowHandle ParentWindow(WindowHandle window) = 0;
  // The class its program gave the window (X11: the class part of WM_CLASS); empty when none.
  virtual std::string WindowClassName(WindowHandle window) = 0;
  // Sends a key event the toolkit did not use to another window.
  virtual void ForwardKey(WindowHandle to, const NativeEvent& key) = 0;

  // --- events ---
  // Takes the next pending event; false when none is pending. Never waits.
  virtual bool NextEvent(NativeEvent& event) = 0;
  // Waits until an event is pending or timeoutMs passed (negative: no limit).
  virtual void WaitForEvent(int32_t timeoutMs) = 0;
  // [any thread] Queues an event for the GUI thread and wakes its wait.
  virtual void PostEvent(NativeEvent event) = 0;
  // Removes every pending mouse move of the window.
  virtual void DropPendingMoves(WindowHandle window) = 0;
  // File descriptors of which one becomes readable when an event is pending, for a host's run
  // loop to watch; none when the services have none.
  virtual std::vector<int> EventFds() = 0;

  // --- painting ---
  // A width x height image of 32-bit BGRA pixels, top row first, stride = width, that
  // PresentImage shows without converting it (X11: in a shared-memory segment the server reads
  // straight from). Handle 0 and no pixels when it cannot be made.
  virtual NativeImage CreateImage(int32_t width, int32_t height) = 0;
  virtual void DestroyImage(ImageHandle image) = 0;
  // Copies the rectangle from of the image to (x, y) of the window.
  virtual void PresentImage(WindowHandle window, ImageHandle image, const NativeRect& from,
                            int32_t x, int32_t y) = 0;
  // Exclusive-or outline on the whole screen; drawing the same one twice removes it.
  virtual void DrawXorRect(const NativeRect& rect) = 0;

  // --- monitors and scale ---
  // The monitors, the primary first; never empty.
  virtual std::vector<NativeMonitor> Monitors() = 0;
  // 0 unaware, 1 system aware, 2 per-monitor aware.
  virtual uint32_t DpiAwareness() = 0;
  // The DPI of the window itself, where the system or the host gives one.
  virtual std::optional<uint32_t> WindowDpi(WindowHandle window) = 0;

  // --- mouse ---
  virtual void SetCapture(WindowHandle window, bool on) = 0;
  virtual void TrackMouseLeave(WindowHandle window) = 0;
  // Screen coordinates.
  virtual void CursorPos(int32_t& x, int32_t& y) = 0;
  virtual void WarpCursor(int32_t x, int32_t y) = 0;
  // Converts a client point of the window to screen coordinates and back.
  virtual void ClientToScreen(WindowHandle window, int32_t& x, int32_t& y) = 0;
  virtual void ScreenToClient(WindowHandle window, int32_t& x, int32_t& y) = 0;
  // Modifier byte from the current state of the buttons and keys.
  virtual uint8_t MouseAndModifierState() = 0;
  // A standard cursor kind 0 to 15 of the toolkit's cursor table.
  virtual void SetStandardCursor(WindowHandle window, int32_t kind) = 0;
  // A cursor from a 32-bit BGRA image whose pixels are either opaque or fully transparent;
  // 0 when it cannot be made.
  virtual CursorHandle CreateImageCursor(const uint32_t* pixels, int32_t width, int32_t height,
                                         int32_t hotX, int32_t hotY) = 0;
  virtual void DestroyCursor(CursorHandle cursor) = 0;
  virtual void SetImageCursor(WindowHandle window, CursorHandle cursor) = 0;

  // --- files dragged between programs ---
  // Whether the window takes files dragged onto it from other programs; they arrive as Drop
  // events of the window.
  virtual void SetAcceptsDrops(WindowHandle window, bool on) = 0;
  // Offers files to other programs for the drag the window's left button holds: while the
  // pointer is over a window of another program, that program is offered the files (absolute
  // UTF-8 paths), and releasing the button there drops them. The drag ends with the release,
  // any other press, Escape, or the window's destruction; over our own windows the pointer's
  // events arrive as usual all along. Nothing happens without files or when the pointer
  // cannot be held.
  virtual void StartDragOut(WindowHandle window, const std::vector<std::string>& files) = 0;

  // --- the system clipboard ---
  // Blocks are kept by the toolkit's format numbers: 13 Unicode text (UTF-16 little-endian
  // units ending with a zero unit), 1 8-bit text (Latin-1 ending with a zero byte), any other
  // number a block of bytes of the toolkit's own. Every operation lies between OpenClipboard
  // and CloseClipboard; a false answer leaves the reason in the thread's last error code.
  virtual bool OpenClipboard() = 0;
  virtual void CloseClipboard() = 0;
  // Drops the contents; the clipboard is ours until another program takes it.
  virtual bool EmptyClipboard() = 0;
  virtual bool SetClipboardData(uint32_t format, std::vector<uint8_t> block) = 0;
  // Reads the block of the format, refusing one larger than maxBytes.
  virtual ClipboardRead GetClipboardData(uint32_t format, int64_t maxBytes,
                                         std::vector<uint8_t>& block) = 0;

  // The display connection that OpenGL surfaces of the windows are made on (X11: the Display*);
  // null when the windows cannot carry one.
  virtual void* NativeDisplay() { return nullptr; }
};

}  // namespace platform
