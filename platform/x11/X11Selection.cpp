#include "platform/x11/X11Selection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/x11/X11SelectionBytes.h"

namespace platform::x11 {

namespace {

struct Match {
  int type;
  ::Window window;
  Atom atom;
};

Bool IsAnswer(Display* /*display*/, XEvent* event, XPointer arg) {
  const Match& m = *reinterpret_cast<const Match*>(arg);
  if (event->type != m.type) return False;
  if (m.type == SelectionNotify) {
    return event->xselection.requestor == m.window && event->xselection.selection == m.atom
               ? True
               : False;
  }
  return event->xproperty.window == m.window && event->xproperty.atom == m.atom &&
                 event->xproperty.state == PropertyNewValue
             ? True
             : False;
}

}  // namespace

X11Selection::X11Selection(Display* display, ::Window window, Atom selection)
    : display_(display), window_(window), selection_(selection) {
  targets_ = XInternAtom(display_, "TARGETS", False);
  incr_ = XInternAtom(display_, "INCR", False);
  atomType_ = XA_ATOM;
  property_ = XInternAtom(display_, "_LOWDRIFT_SELECTION", False);
  // What fits in one request, with room for the request's own header.
  chunk_ = std::min<size_t>(size_t(XMaxRequestSize(display_)) * 4 - 1024, size_t(1) << 18);
  XSelectInput(display_, window_, PropertyChangeMask);
}

bool X11Selection::Own(Contents contents) {
  contents_ = std::move(contents);
  XSetSelectionOwner(display_, selection_, window_, CurrentTime);
  owned_ = XGetSelectionOwner(display_, selection_) == window_;
  if (!owned_) contents_.clear();
  return owned_;
}

bool X11Selection::Owns() {
  if (owned_ && XGetSelectionOwner(display_, selection_) != window_) {
    owned_ = false;
    contents_.clear();
  }
  return owned_;
}

bool X11Selection::Handle(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.selection != selection_ ||
          event.xselectionrequest.owner != window_) {
        return false;
      }
      if (answering_) Serve(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.selection != selection_ ||
          event.xselectionclear.window != window_) {
        return false;
      }
      // A clear that comes after we took the selection again is stale.
      Owns();
      return true;
    case PropertyNotify: {
      if (event.xproperty.state != PropertyDelete) return false;
      const auto found = std::find_if(sends_.begin(), sends_.end(), [&](const Send& s) {
        return s.requestor == event.xproperty.window && s.property == event.xproperty.atom;
      });
      if (found == sends_.end()) return false;
      SendNext(*found);
      if (found->offset > found->data.size()) sends_.erase(found);
      return true;
    }
    default:
      return false;
  }
}

void X11Selection::Serve(const XSelectionRequestEvent& request) {
  // Clients older than ICCCM 2 name no property: the target is the property then.
  const Atom property = request.property != None ? request.property : request.target;
  XSelectionEvent answer{};
  answer.type = SelectionNotify;
  answer.display = display_;
  answer.requestor = request.requestor;
  answer.selection = request.selection;
  answer.target = request.target;
  answer.time = request.time;
  answer.property = property;
  const auto found = contents_.find(request.target);
  if (request.target == targets_) {
    std::vector<Atom> atoms{targets_};
    for (const auto& [target, bytes] : contents_) atoms.push_back(target);
    XChangeProperty(display_, request.requestor, property, atomType_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
  } else if (!owned_ || found == contents_.end()) {
    answer.property = None;
  } else if (found->second.size() > chunk_) {
    // Too large for one request: the requestor deletes each part to ask for the next.
    XSelectInput(display_, request.requestor, PropertyChangeMask);
    const long size = long(found->second.size());
    XChangeProperty(display_, request.requestor, property, incr_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    sends_.push_back({request.requestor, property, request.target, found->second, 0});
  } else {
    XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                    found->second.data(), int(found->second.size()));
  }
  XSendEvent(display_, request.requestor, False, NoEventMask,
             reinterpret_cast<XEvent*>(&answer));
  XFlush(display_);
}

void X11Selection::SendNext(Send& send) {
  // A part of zero bytes ends the transfer; the offset then passes the end.
  const size_t count = std::min(chunk_, send.data.size() - std::min(send.offset, send.data.size()));
  const unsigned char* bytes = count != 0 ? send.data.data() + send.offset : nullptr;
  XChangeProperty(display_, send.requestor, send.property, send.type, 8, PropModeReplace, bytes,
                  int(count));
  send.offset += count != 0 ? count : 1;
  XFlush(display_);
}

bool X11Selection::TakeProperty(Atom property, int64_t maxBytes, Atom& type,
                                std::vector<uint8_t>& bytes) {
  bytes.clear();
  long offset = 0;
  // Past the limit the rest is not fetched: the caller refuses the whole.
  while (int64_t(bytes.size()) <= maxBytes) {
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window_, property, offset, long(chunk_ / 4), False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success) {
      return false;
    }
    if (type == None) {
      if (data != nullptr) XFree(data);
      return false;
    }
    const long next = AppendPropertyPart(bytes, format, data, count, offset);
    if (data != nullptr) XFree(data);
    // A part that moves nothing on (an unknown format) would be asked for again and again.
    if (after == 0 || next == offset) break;
    offset = next;
  }
  XDeleteProperty(display_, window_, property);
  return true;
}

bool X11Selection::WaitFor(int type, Atom atom, int32_t timeoutMs, XEvent& event) {
  Match match{type, window_, atom};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    XFlush(display_);
    XEventsQueued(display_, QueuedAfterReading);
    if (XCheckIfEvent(display_, &event, IsAnswer, reinterpret_cast<XPointer>(&match))) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, int(left));
  }
}

ClipboardRead X11Selection::Request(Atom target, int64_t maxBytes, int32_t timeoutMs,
                                    std::vector<uint8_t>& out) {
  out.clear();
  if (XGetSelectionOwner(display_, selection_) == None) {
    errno = ENODATA;
    return ClipboardRead::NoData;
  }
  XDeleteProperty(display_, window_, property_);
  XConvertSelection(display_, selection_, target, property_, window_, CurrentTime);
  XEvent event;
  if (!WaitFor(SelectionNotify, selection_, timeoutMs, event)) {
    errno = ETIMEDOUT;
    return ClipboardRead::NoData;
  }
  Atom type = None;
  std::vector<uint8_t> bytes;
  if (event.xselection.property == None || !TakeProperty(property_, maxBytes, type, bytes)) {
    errno = ENODATA;
    return ClipboardRead::NoData;
  }
  if (type != incr_) {
    if (int64_t(bytes.size()) > maxBytes) return ClipboardRead::TooLarge;
    out = std::move(bytes);
    return ClipboardRead::Ok;
  }
  // Incremental: deleting the property (done by TakeProperty) asks for each next part.
  IncrementalReceiver receiver(maxBytes);
  for (;;) {
    if (!WaitFor(PropertyNotify, property_, timeoutMs, event)) {
      errno = ETIMEDOUT;
      return ClipboardRead::NoData;
    }
    if (!TakeProperty(property_, maxBytes, type, bytes)) continue;
    switch (receiver.Add(bytes)) {
      case IncrementalReceiver::Step::kDone:
        out = std::move(receiver.Bytes());
        return ClipboardRead::Ok;
      case IncrementalReceiver::Step::kTooLarge:
        return ClipboardRead::TooLarge;
      case IncrementalReceiver::Step::kMore:
        break;
    }
  }
}

}  // namespace platform::x11
