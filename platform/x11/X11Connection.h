#pragma once

// The inside of the X11 window services: the display connection and what it keeps per window.
// Only platform/x11 includes this header.

#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/x11/X11Library.h"
#include "platform/x11/X11Selection.h"
#include "platform/x11/X11WindowServices.h"

namespace platform::x11 {

// XOpenDisplay, tried again at once a few times: a busy server now and then resets a new
// connection or refuses it with its accept queue full, and the next attempt gets through.
// Null when the display cannot be opened, also when the X11 libraries cannot be loaded.
Display* OpenDisplay(const char* displayName);

// Sends a 32-bit client message (XDND's) to a window of any client.
void SendClientMessage(Display* display, ::Window to, Atom type, const std::array<long, 5>& data);

// Input sent to a window as the server would deliver it (XSendEvent), and a window's pixels
// (BGRA, alpha 255) read from the server (X11Injected.cpp). modifiers: kMod* bits held.
void SendButtonEvent(Display* display, ::Window window, int32_t button, int32_t x, int32_t y,
                     bool press, uint64_t timeMs, uint8_t modifiers);
void SendKeyEvent(Display* display, ::Window window, uint32_t keySym, bool press);
std::vector<uint32_t> ReadWindowPixels(Display* display, ::Window window, const NativeRect& rect);
// The same into pixels, whose room is kept for the next read (empty when it cannot be read).
void ReadWindowPixels(Display* display, ::Window window, const NativeRect& rect,
                      std::vector<uint32_t>& pixels);
// An image's pixels (BGRA, alpha 255) into pixels, whose room is kept.
void CopyImagePixels(XImage& image, std::vector<uint32_t>& pixels);
// The top-level windows that are shown, bottom to top.
std::vector<::Window> ShownTopLevels(Display* display);
// The part of a window on the screen, in its own coordinates, and where the window's origin
// lies on the screen; empty when it is gone. Only that part can be read.
NativeRect OnScreenArea(Display* display, ::Window window, int32_t& x, int32_t& y);

// Catches the X errors of the requests made while it lives (a foreign window may be gone, a
// shared-memory attach may fail) instead of letting the default handler end the process.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
  // Waits for the server's answers; true when any request failed.
  bool Failed();

 private:
  Display* display_;
  XErrorHandler previous_;
};

// An image the services present: in a shared-memory segment, presented with XShmPutImage, or
// in memory of its own for XPutImage. A segment is marked for removal as soon as the server
// has attached it, so none outlives the process.
struct X11Image {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
  bool shared = false;
  std::unique_ptr<uint32_t[]> memory;
};

struct X11WindowState {
  GC gc = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  // The request serial of our last resize: a size the server reported before it took that
  // resize is stale.
  unsigned long resizeSerial = 0;
  // XdndAware is set: files dragged from other programs are taken.
  bool acceptsDrops = false;
  // Embedded in a host's window (SetParent): its place is the host window's business.
  bool hostParented = false;
};

struct X11WindowServices::Impl {
  explicit Impl(Display* display);
  ~Impl();

  // Pushes the native events that one X event means onto translated.
  void Translate(XEvent& event);
  void TranslateButton(const XButtonEvent& event, bool press);
  void TranslateKey(XKeyEvent& event, bool press);
  void TranslateConfigure(const XConfigureEvent& event);
  // Touch points (XInput 2.2, when the server has it): true when event was an input
  // extension's event, consumed here.
  void QueryTouch();
  void SelectTouch(::Window window);
  bool TranslateGeneric(XEvent& event);
  NativeEvent Make(NativeEventKind kind, ::Window window) const;
  // Files dragged from other programs (X11Drops.cpp): XDND version 5 as the target.
  void TranslateXdnd(const XClientMessageEvent& message);
  void AnswerXdnd(::Window source, Atom type, ::Window window, long flags, Atom action);
  // The clipboard's target of a format number (X11Clipboard.cpp).
  Atom FormatTarget(uint32_t format);
  // A standard cursor kind 0 to 15, loaded on first use; 0 for the blank kind not made yet
  // (X11Cursors.cpp).
  Cursor StandardCursor(int32_t kind);

  // Our drag of files out to other programs (X11DragOut.cpp): XDND version 5 as the source.
  // Every step runs from the events the GUI loop takes; nothing waits for the other program.
  void TrackDragOut(int32_t rootX, int32_t rootY, Time time);
  void ReleaseDragOut(Time time);
  // Leaves the target when there is one and lets the pointer go.
  void CancelDragOut();
  // XdndStatus and XdndFinished of our target; false for other messages.
  bool AnswerDragOut(const XClientMessageEvent& message);
  // Ends a drop whose target did not answer in time.
  void ExpireDragOut();
  // The pointer's events during the drag, before they are translated.
  void FollowDragOut(const XEvent& event);

  // False when no segment could be made or attached.
  bool CreateSharedImage(X11Image& image, int32_t width, int32_t height);
  void DestroyImage(X11Image& image);

  Display* display;
  int screen;
  ::Window root;
  Visual* visual;
  int depth;
  Atom wmProtocols;
  Atom wmDeleteWindow;
  Atom wmState;
  Atom netWmState;
  Atom netWmStateAbove;
  Atom netWmStateSkipTaskbar;
  Atom netWmName;
  Atom utf8String;
  Atom motifWmHints;
  Atom resourceManager = 0;
  Atom netWorkarea;
  Atom clipboardAtom;
  Atom stringAtom;
  Atom uriList;
  Atom xdndAware;
  Atom xdndEnter;
  Atom xdndPosition;
  Atom xdndStatus;
  Atom xdndLeave;
  Atom xdndDrop;
  Atom xdndFinished;
  Atom xdndActionCopy;
  Atom xdndTypeList;
  Atom xdndSelection;
  // A hidden window of the connection's own: it owns the clipboard (the background window of
  // the timers comes and goes with them) and receives the answers of selection requests.
  ::Window selectionWindow = 0;
  std::unique_ptr<X11Selection> clipboard;
  std::unique_ptr<X11Selection> dropSelection;
  bool clipboardOpen = false;
  int32_t selectionTimeoutMs = 1000;
  // The drag of another program over one of our windows.
  ::Window dragSource = 0;
  bool dragOffersFiles = false;
  // Our drag out: held pointer while dragging, then the drop's answer awaited.
  struct DragOut {
    enum class Phase : uint8_t { kNone, kDragging, kDropping };
    Phase phase = Phase::kNone;
    ::Window window = 0;  // ours: holds the pointer and receives the answers
    ::Window target = 0;  // another program's XdndAware window under the pointer
    long version = 0;
    bool awaitingStatus = false;
    bool accepted = false;
    // A position that came while the status was awaited, sent when it comes.
    bool moved = false;
    // Released while the status was awaited: the status decides.
    bool dropOnStatus = false;
    int32_t x = 0;
    int32_t y = 0;
    Time time = CurrentTime;
    uint64_t deadlineMs = 0;
  } dragOut;
  GC xorGc = nullptr;
  // The monitors, read once and again after the screen's layout (RandR tells) or the
  // desktop's resources (their dpi) changed.
  std::vector<NativeMonitor> monitors;
  // Drops the monitors when the root window's property change is the desktop's resources'.
  void NoteRootProperty(const XPropertyEvent& event) {
    if (event.atom == resourceManager) monitors.clear();
  }
  int randrEventBase = -1;
  int inputOpcode = -1;
  bool sharedMemory = false;
  int wakeFd = -1;
  // Set by a post until the GUI thread empties the eventfd, so that a run loop watching it is
  // not woken again and again for posts already taken.
  std::atomic<bool> wakePending{false};
  std::mutex postLock;
  std::deque<NativeEvent> posted;
  std::deque<NativeEvent> translated;
  // The last event given came from the posted queue: the server's events go next (NextEvent).
  bool postedLast = false;
  std::map<::Window, X11WindowState> windows;
  // A window asked to take the focus before it could (a window manager maps it later): it takes
  // the focus when it is first exposed.
  ::Window focusWhenShown = 0;
  std::map<ImageHandle, X11Image> images;
  ImageHandle nextImage = 1;
  std::array<Cursor, 16> standardCursors{};
  // The last press, for telling double clicks.
  ::Window lastPressWindow = 0;
  int32_t lastPressButton = -1;
  Time lastPressTime = 0;
  int32_t lastPressX = 0;
  int32_t lastPressY = 0;
  bool lastPressWasDouble = false;
};

}  // namespace platform::x11
