#pragma once

// A window that plays the host's part on a connection of its own: the parent an editor embeds
// into, as the test hosts and tools make it. It can read back pixels of its subtree, send input
// to a window as a server would, move the pointer, and count the windows under it.
//
// Threads: [main thread] the thread that made it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WindowServices.h"

namespace platform::x11 {

class X11HostWindow {
 public:
  // Null when no display can be opened (displayName null: DISPLAY).
  static std::unique_ptr<X11HostWindow> Open(const char* displayName, int32_t width,
                                             int32_t height);
  ~X11HostWindow();
  X11HostWindow(const X11HostWindow&) = delete;
  X11HostWindow& operator=(const X11HostWindow&) = delete;

  WindowHandle Handle() const noexcept;
  // The pixels (BGRA, alpha 255) of a rectangle of a window, read from the server.
  std::vector<uint32_t> ReadPixels(WindowHandle window, const NativeRect& rect);
  // Sends a press or release of X button 1 to 7 at a client point with a server time, with
  // the modifier keys (kMod* bits) held.
  void SendButton(WindowHandle window, int32_t button, int32_t x, int32_t y, bool press,
                  uint64_t timeMs, uint8_t modifiers = 0);
  // Moves the server's pointer to a client point of a window, as a mouse would: the motion goes
  // to the window under it or to the client that grabbed the pointer, and a query of the
  // pointer reads it there.
  void MovePointer(WindowHandle window, int32_t x, int32_t y);
  // Sends a key press or release of a key symbol.
  void SendKey(WindowHandle window, uint32_t keySym, bool press);
  // Takes the keyboard focus into the host window itself, as a window manager focusing the
  // host's frame does: a window under it that had the focus loses it.
  void TakeFocus();
  // The window that holds the keyboard focus, as the server says now; 0 for none or the root.
  WindowHandle FocusWindow();
  // Sends a window the pointer's leaving it, as a server reports it.
  void SendLeave(WindowHandle window);
  // Whether another client holds the pointer grabbed (this connection cannot grab it).
  bool PointerGrabbedElsewhere();
  // Windows directly under the host window.
  std::vector<WindowHandle> Children();
  // The top-level windows the server shows, bottom to top (the host window among them).
  std::vector<WindowHandle> ShownTopLevels();
  int32_t ChildCount();
  // Waits until the server has handled every request so far.
  void Sync();
  // Takes a top-level window of another client into the host window as a window manager
  // frames it: the host window moves to where the window is and the window into the host
  // window's corner, which the server then reports as the window's place.
  void Frame(WindowHandle window);

 private:
  struct Impl;
  explicit X11HostWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::x11
