#pragma once

// An editor that a host adapter embeds into the host's window: what the VST2 and VST3 adapters
// drive of it, in the host's terms. The GUI toolkit implements it; the adapters see only this.
//
// Threads: [main thread] every operation, on the host's GUI thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/WindowServices.h"

namespace platform {

class EmbeddedView {
 public:
  virtual ~EmbeddedView() = default;

  // The editor's size in pixels.
  virtual void GetSize(int32_t& width, int32_t& height) = 0;
  // Makes the editor's window inside the host's; false when it cannot be made.
  virtual bool Open(WindowHandle parent) = 0;
  // Removes the window; the view can be opened again.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool CanResize() const = 0;
  // Changes a size the host proposes to the nearest one the editor takes.
  virtual void ConstrainSize(int32_t& width, int32_t& height) = 0;
  virtual void Resize(int32_t width, int32_t height) = 0;
  // For a host that did not follow the editor's new size: resizes the host's windows around the
  // open editor to it; false when the editor is not open.
  virtual bool ResizeHostFrames(int32_t width, int32_t height) = 0;
  // Re-reads the scale of the monitor that shows the editor (the host's own factor is not
  // used): a changed scale rescales the editor and its size.
  virtual void RefreshContentScale() = 0;
  // Runs the GUI thread's due timers and pending events: the host's timer or idle call.
  virtual void Tick() = 0;
  // The period the host's timer should call Tick at.
  virtual uint32_t TickPeriodMs() const = 0;
  // Descriptors for the host's run loop to watch; OnEventsReady when one is readable.
  virtual std::vector<int> EventFds() = 0;
  virtual void OnEventsReady() = 0;
  // One key event into the editor as the window system delivers it: kind 13 key down, 14 key
  // up (keyCode, a virtual-key code), 15 a character; true when the editor used it.
  virtual bool HostKeyEvent(int32_t kind, uint32_t keyCode, char16_t character) = 0;
  // The modifier byte of the window system's input events (0x40 Shift).
  virtual uint8_t ModifierKeys() = 0;
  // Readies a new editor window for a host: no centring, state saving, Escape closing or title
  // buttons; focus; with fitToScreen shrunk to the work area; focus chain; repaint.
  virtual void InitializeForHost(bool fitToScreen) = 0;
  // One frame of the editor at scale times its size, drawn off screen, into a PNG file at path
  // (UTF-8); false when the editor is open in a host or the frame cannot be drawn or written.
  // variant: the face variant to draw at its design size, -1 for the one the user chose; false
  // for a variant the editor does not have. The user's choice is not changed.
  virtual bool WriteScreenshot(const char* path, double scale, int32_t variant) = 0;
  // The editor's HTML help at scale times its size, drawn off screen, into a folder (UTF-8):
  // its page, stylesheet and images; false when the editor is open in a host, has no help
  // export, or the help cannot be written.
  virtual bool WriteHelp(const char* folder, double scale) = 0;
  // The host index of the parameter whose control is at (x, y) of the editor, or -1.
  virtual int32_t HostParameterAt(int32_t x, int32_t y) = 0;
  // The host's own idle, for a host whose GUI turns only by it (VST2): while the editor is
  // open, a modal loop of its menus and dialogs calls it at every turn and at least every
  // ZWindowSystem::kModalIdleMs while it waits. Empty: none.
  virtual void SetHostIdle(std::function<void()> idle) = 0;
};

}  // namespace platform
