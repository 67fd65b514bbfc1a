// Files dragged onto our windows from other programs: the target side of XDND version 5 for
// "text/uri-list". A drop of local file URIs becomes one Drop event of the window with the
// decoded absolute paths; other URIs are left out.

#include <X11/Xatom.h>

#include <string>
#include <vector>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11UriList.h"

namespace platform::x11 {

namespace {

constexpr long kXdndVersion = 5;

}  // namespace

void X11WindowServices::SetAcceptsDrops(WindowHandle window, bool on) {
  Impl& x = *impl_;
  const auto found = x.windows.find(::Window(window));
  if (found == x.windows.end() || found->second.acceptsDrops == on) return;
  found->second.acceptsDrops = on;
  if (on) {
    const Atom version = Atom(kXdndVersion);
    XChangeProperty(x.display, ::Window(window), x.xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
  } else {
    XDeleteProperty(x.display, ::Window(window), x.xdndAware);
  }
  XFlush(x.display);
}

void X11WindowServices::Impl::AnswerXdnd(::Window source, Atom type, ::Window window, long flags,
                                         Atom action) {
  // XdndFinished names its action in the third word, XdndStatus in the fifth.
  std::array<long, 5> data{long(window), flags, 0, 0, 0};
  data[type == xdndFinished ? 2 : 4] = long(action);
  X11ErrorTrap trap(display);
  SendClientMessage(display, source, type, data);
}

void X11WindowServices::Impl::TranslateXdnd(const XClientMessageEvent& message) {
  const ::Window window = message.window;
  const ::Window source = ::Window(message.data.l[0]);
  const bool accepts = windows[window].acceptsDrops;
  if (message.message_type == xdndEnter) {
    dragSource = source;
    dragOffersFiles = false;
    std::vector<Atom> types;
    if ((message.data.l[1] & 1) != 0) {
      // More than three types: the list is on the source window.
      Atom type = None;
      int format = 0;
      unsigned long count = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      X11ErrorTrap trap(display);
      if (XGetWindowProperty(display, source, xdndTypeList, 0, 1024, False, XA_ATOM, &type,
                             &format, &count, &after, &data) == Success &&
          data != nullptr) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        types.assign(atoms, atoms + count);
      }
      if (data != nullptr) XFree(data);
    } else {
      for (int i = 2; i <= 4; ++i) types.push_back(Atom(message.data.l[i]));
    }
    for (Atom type : types) dragOffersFiles = dragOffersFiles || type == uriList;
  } else if (message.message_type == xdndPosition) {
    const bool take = accepts && dragOffersFiles && source == dragSource;
    AnswerXdnd(source, xdndStatus, window, take ? 1 : 0, take ? xdndActionCopy : None);
  } else if (message.message_type == xdndLeave) {
    dragSource = 0;
  } else if (message.message_type == xdndDrop) {
    std::vector<std::string> files;
    std::vector<uint8_t> list;
    if (accepts && dragOffersFiles && source == dragSource &&
        dropSelection->Request(uriList, int64_t(1) << 24, selectionTimeoutMs, list) ==
            ClipboardRead::Ok) {
      files = LocalFilePaths(list);
    }
    dragSource = 0;
    AnswerXdnd(source, xdndFinished, window, files.empty() ? 0 : 1,
               files.empty() ? None : xdndActionCopy);
    if (!files.empty()) {
      NativeEvent e = Make(NativeEventKind::Drop, window);
      e.files = std::move(files);
      translated.push_back(std::move(e));
    }
  }
}

}  // namespace platform::x11
