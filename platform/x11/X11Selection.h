#pragma once

// One X selection (CLIPBOARD, XdndSelection) of one connection: owning it with a block of bytes
// per target, serving the requests of other programs while it is owned, and asking the owner
// for a target. Blocks larger than one request go by INCR in both directions. Only platform/x11
// includes this header.
//
// Threads: the thread that uses the connection.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/WindowServices.h"
#include "platform/x11/X11Library.h"

namespace platform::x11 {

class X11Selection {
 public:
  using Contents = std::map<Atom, std::vector<uint8_t>>;

  // window receives the answers and owns the selection; it must be a window of the connection.
  X11Selection(Display* display, ::Window window, Atom selection);
  X11Selection(const X11Selection&) = delete;
  X11Selection& operator=(const X11Selection&) = delete;

  // Takes the selection with these blocks; TARGETS is answered from them. False when the
  // server gave the selection to nobody.
  bool Own(Contents contents);
  // Asks the server: another program may have taken the selection since the last event.
  bool Owns();
  const Contents& Owned() const noexcept { return contents_; }
  // Off: requests are taken and never answered (an owner that hangs).
  void SetAnswering(bool on) noexcept { answering_ = on; }

  // Serves SelectionRequest, follows SelectionClear and sends the next part of an incremental
  // transfer on PropertyNotify; true when the event was one of those for this selection.
  bool Handle(const XEvent& event);

  // Asks the owner for the target and waits for the answer on the connection alone (other
  // events stay queued), up to timeoutMs for each step. NoData when refused, without owner or
  // after the time-out (the reason in errno); TooLarge once more than maxBytes arrived.
  ClipboardRead Request(Atom target, int64_t maxBytes, int32_t timeoutMs,
                        std::vector<uint8_t>& out);

 private:
  struct Send {
    ::Window requestor;
    Atom property;
    Atom type;
    std::vector<uint8_t> data;
    size_t offset;
  };
  void Serve(const XSelectionRequestEvent& request);
  void SendNext(Send& send);
  // Reads and deletes a property of the window, fetching no more once past maxBytes; false
  // when it is missing.
  bool TakeProperty(Atom property, int64_t maxBytes, Atom& type, std::vector<uint8_t>& bytes);
  bool WaitFor(int type, Atom atom, int32_t timeoutMs, XEvent& event);

  Display* display_;
  ::Window window_;
  Atom selection_;
  Atom targets_;
  Atom incr_;
  Atom atomType_;
  Atom property_;
  size_t chunk_;
  bool owned_ = false;
  bool answering_ = true;
  Contents contents_;
  std::vector<Send> sends_;
};

}  // namespace platform::x11
