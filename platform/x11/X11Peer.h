#pragma once

// Another program on the display, on a connection and a thread of its own, as the tests and
// tools need one: it copies to and pastes from the CLIPBOARD selection, drags a file list onto
// a window over XDND, takes file lists dragged onto a window of its own, and reads the windows
// other programs show as a screenshot tool does, closing or clicking them as a user would. Its
// requests are answered by whoever owns the selection, which may be the caller's own
// connection: the calls that wait for such answers only start the work, and the caller keeps
// handling its events until the peer reports the outcome.
//
// Threads: any one thread calls it; its connection is used by its own thread alone.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/WindowServices.h"

namespace platform::x11 {

class X11Peer {
 public:
  // Null when no display can be opened (displayName null: DISPLAY).
  static std::unique_ptr<X11Peer> Open(const char* displayName);
  ~X11Peer();
  X11Peer(const X11Peer&) = delete;
  X11Peer& operator=(const X11Peer&) = delete;

  // Takes the clipboard with these blocks by target name ("UTF8_STRING", "STRING"...); with
  // answering off, requests are taken and never answered. False when the peer got no
  // ownership.
  bool Copy(const std::map<std::string, std::string>& targets, bool answering = true);

  // Asks the clipboard's owner for a target; PasteDone tells when the answer (or the time-out)
  // came, with the bytes when there were any.
  void StartPaste(const std::string& target, int32_t timeoutMs);
  bool PasteDone(bool& ok, std::string& bytes);

  // Drags a "text/uri-list" of the given text onto the window, as at the screen point, and
  // drops it. DropDone tells when the target finished, and whether it took the files.
  void StartDrop(WindowHandle window, int32_t x, int32_t y, const std::string& uriList);
  bool DropDone(bool& accepted);

  // Shows a window of its own over the screen area that takes drags of a "text/uri-list" over
  // XDND version 5, or refuses every one when accepting is off; with finishing off, a drop is
  // taken and never answered (a target that hangs). Each list read is kept.
  WindowHandle ShowDropTarget(const NativeRect& area, bool accepting, bool finishing = true);
  // How many drags entered the window, how many left it without a drop, and the lists dropped.
  struct TargetLog {
    int32_t entered = 0;
    int32_t left = 0;
    std::vector<std::string> dropped;
  };
  TargetLog DropTargetLog();

  // Sets the desktop's X resources (the root window's RESOURCE_MANAGER, as "xrdb" does) to
  // these lines, or removes them when empty; the window services read them as they are now.
  void SetDesktopResources(const std::string& lines);

  // A window the server shows, as read from the server: BGRA pixels (alpha 255) of its part on
  // the screen, row by row.
  struct WindowShot {
    WindowHandle window = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
  };
  // What the peer does to a window once it has read it: nothing, a press and release of
  // Escape, a click of button 1 at a point of the window, or wheel notches there (the pointer
  // is taken to the point first, as the window reads a wheel's place from the pointer; a
  // positive count turns away from the user, button 4, a negative one towards, button 5).
  // The window it reads: a new one, or the run's first window again.
  struct ShotStep {
    enum Kind { kLeave, kEscape, kClick, kWheel } then = kLeave;
    int32_t x = 0;
    int32_t y = 0;
    int32_t notches = 0;
    enum Window { kNew, kFirst } window = kNew;
  };
  // For each step in turn: waits for a top-level window that was not shown when the call came
  // and that no earlier step read, until it is shown with painted pixels (not all one colour,
  // not the screen that was below it) that stay the same for 300 ms but for a blinking
  // caret; reads it, then does the step's action. The windows shown when the call returns are
  // the ones that count as old. A step on the first window reads that one once its pixels
  // settle, and, when the step before acted on it, only after they showed a change. A step
  // whose window does not settle within timeoutMs ends the run, after an Escape to the window
  // if it came. ShotsDone tells when the run ended, with the shots.
  void StartShots(std::vector<ShotStep> steps, int32_t timeoutMs);
  bool ShotsDone(std::vector<WindowShot>& shots);

 private:
  struct Impl;
  explicit X11Peer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::x11
