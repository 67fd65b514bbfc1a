#include "platform/x11/X11Peer.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11PixelReader.h"

namespace platform::x11 {

namespace {

// The peer's requests name windows of other programs, which may be gone by the time the
// server takes them (a dialog closed by the peer's own Escape): such errors on a peer's
// connection are the peer's to ignore, on its thread, while the main thread keeps its own
// traps. Every other error goes to the handler that was there before the first peer.
std::mutex g_peerLock;
std::set<Display*> g_peerDisplays;
XErrorHandler g_handlerBefore = nullptr;

int IgnorePeerErrors(Display* display, XErrorEvent* error) {
  {
    std::lock_guard<std::mutex> hold(g_peerLock);
    if (g_peerDisplays.count(display) != 0) return 0;
  }
  return g_handlerBefore != nullptr ? g_handlerBefore(display, error) : 0;
}

void AddPeerDisplay(Display* display) {
  std::lock_guard<std::mutex> hold(g_peerLock);
  if (g_handlerBefore == nullptr) g_handlerBefore = XSetErrorHandler(IgnorePeerErrors);
  g_peerDisplays.insert(display);
}

void RemovePeerDisplay(Display* display) {
  std::lock_guard<std::mutex> hold(g_peerLock);
  g_peerDisplays.erase(display);
}

}  // namespace

struct X11Peer::Impl {
  Display* display = nullptr;
  ::Window window = 0;
  std::unique_ptr<X11Selection> clipboard;
  std::unique_ptr<X11Selection> dnd;
  // The shots' reads, on the peer's thread.
  std::unique_ptr<X11PixelReader> reader;
  Atom uriList = 0;
  Atom xdndEnter = 0;
  Atom xdndPosition = 0;
  Atom xdndStatus = 0;
  Atom xdndLeave = 0;
  Atom xdndDrop = 0;
  Atom xdndFinished = 0;
  Atom xdndActionCopy = 0;
  int wakeFd = -1;
  std::thread thread;

  std::mutex lock;
  std::deque<std::function<void()>> commands;
  bool stop = false;
  // Outcomes, under the lock.
  bool pasteDone = false;
  bool pasteOk = false;
  std::string pasteBytes;
  bool dropDone = false;
  bool dropAccepted = false;
  // The drag in progress, on the peer's thread only.
  ::Window dropTarget = 0;
  bool awaitingStatus = false;
  bool awaitingFinish = false;
  // The window that takes drags, and the drag over it, on the peer's thread only.
  ::Window target = 0;
  bool targetAccepting = false;
  bool targetFinishing = true;
  ::Window targetSource = 0;
  bool targetOffered = false;
  Atom xdndAware = 0;
  TargetLog targetLog;  // under the lock
  bool shotsDone = false;
  std::vector<WindowShot> shots;
  // The screen when the run of shots began, on the peer's thread.
  std::vector<uint32_t> screenBefore;
  int32_t screenWidth = 0;
  // The server time of the peer's clicks: later than any a test host sends.
  uint64_t clickTime = uint64_t(1) << 30;

  ~Impl() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stop = true;
    }
    Wake();
    if (thread.joinable()) thread.join();
    clipboard.reset();
    dnd.reset();
    reader.reset();
    if (window != 0) XDestroyWindow(display, window);
    if (target != 0) XDestroyWindow(display, target);
    XSync(display, False);
    RemovePeerDisplay(display);
    XCloseDisplay(display);
    if (wakeFd >= 0) close(wakeFd);
  }

  void Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
  }

  void Post(std::function<void()> command) {
    {
      std::lock_guard<std::mutex> hold(lock);
      commands.push_back(std::move(command));
    }
    Wake();
  }

  void SendXdnd(::Window to, Atom type, long l1, long l2, long l3, long l4) {
    SendClientMessage(display, to, type, {long(window), l1, l2, l3, l4});
  }

  void FinishDrop(bool accepted) {
    std::lock_guard<std::mutex> hold(lock);
    dropDone = true;
    dropAccepted = accepted;
  }

  // As the target: XdndEnter, XdndPosition, XdndLeave and XdndDrop from the source.
  void OnTargetMessage(const XClientMessageEvent& m) {
    const ::Window source = ::Window(m.data.l[0]);
    // XdndStatus names its action in the fifth word, XdndFinished in the third.
    const auto answer = [&](Atom type, bool yes) {
      std::array<long, 5> data{long(target), yes ? 1 : 0, 0, 0, 0};
      data[type == xdndStatus ? 4 : 2] = yes ? long(xdndActionCopy) : 0;
      SendClientMessage(display, source, type, data);
    };
    if (m.message_type == xdndEnter) {
      targetSource = source;
      // This side reads only the three types the message itself names.
      targetOffered = false;
      for (int i = 2; i <= 4; ++i) targetOffered = targetOffered || Atom(m.data.l[i]) == uriList;
      std::lock_guard<std::mutex> hold(lock);
      ++targetLog.entered;
    } else if (source != targetSource) {
      return;
    } else if (m.message_type == xdndPosition) {
      answer(xdndStatus, targetAccepting && targetOffered);
    } else if (m.message_type == xdndLeave) {
      targetSource = 0;
      std::lock_guard<std::mutex> hold(lock);
      ++targetLog.left;
    } else if (m.message_type == xdndDrop) {
      // A target that hangs still hears the source's leave when it gives up.
      if (!targetFinishing) return;
      targetSource = 0;
      std::vector<uint8_t> list;
      const bool taken = targetAccepting && targetOffered &&
                         dnd->Request(uriList, int64_t(1) << 20, 5000, list) == ClipboardRead::Ok;
      answer(xdndFinished, taken);
      if (!taken) return;
      std::lock_guard<std::mutex> hold(lock);
      targetLog.dropped.emplace_back(list.begin(), list.end());
    }
  }

  void OnClientMessage(const XClientMessageEvent& m) {
    if (target != 0 && m.window == target) return OnTargetMessage(m);
    if (::Window(m.data.l[0]) != dropTarget) return;
    if (m.message_type == xdndStatus && awaitingStatus) {
      awaitingStatus = false;
      if ((m.data.l[1] & 1) != 0) {
        awaitingFinish = true;
        SendXdnd(dropTarget, xdndDrop, 0, CurrentTime, 0, 0);
      } else {
        SendXdnd(dropTarget, xdndLeave, 0, 0, 0, 0);
        FinishDrop(false);
      }
    } else if (m.message_type == xdndFinished && awaitingFinish) {
      awaitingFinish = false;
      FinishDrop((m.data.l[1] & 1) != 0);
    }
  }

  // The newest shown top-level window not among the old ones, read, when it shows something
  // of its own: a window that has not painted yet shows the screen that was below it (its
  // background is none) and is not taken. False for none.
  bool ReadNewWindow(const std::set<::Window>& old, WindowShot& shot) {
    const std::vector<::Window> shown = ShownTopLevels(display);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      if (old.count(*it) != 0 || *it == window) continue;
      int32_t left = 0;
      int32_t top = 0;
      return ReadShownWindow(*it, shot, left, top) && !ShowsScreenBefore(shot, left, top);
    }
    return false;
  }

  // The window as the server shows it now, and the screen point of the read part's top left
  // corner; false when it is not on the screen.
  bool ReadShownWindow(::Window shown, WindowShot& shot, int32_t& left, int32_t& top) {
    int32_t x = 0;
    int32_t y = 0;
    const NativeRect area = OnScreenArea(display, shown, x, y);
    if (area.IsEmpty()) return false;
    shot.window = WindowHandle(shown);
    shot.width = area.Width();
    shot.height = area.Height();
    reader->Read(shown, area, shot.pixels);
    left = x + area.x1;
    top = y + area.y1;
    return shot.pixels.size() == size_t(shot.width) * size_t(shot.height);
  }

  // Whether the shot's pixels are those the screen showed at the start of the run.
  bool ShowsScreenBefore(const WindowShot& shot, int32_t left, int32_t top) const {
    for (int32_t row = 0; row < shot.height; ++row) {
      const size_t screenRow = size_t(top + row) * size_t(screenWidth) + size_t(left);
      if (!std::equal(shot.pixels.begin() + ptrdiff_t(size_t(row) * size_t(shot.width)),
                      shot.pixels.begin() + ptrdiff_t(size_t(row + 1) * size_t(shot.width)),
                      screenBefore.begin() + ptrdiff_t(screenRow)))
        return false;
    }
    return true;
  }

  // Whether two reads of one window differ in at most a blinking caret's pixels.
  static bool Settled(const WindowShot& now, const WindowShot& last) {
    constexpr size_t kCaretPixels = 64;
    if (now.window != last.window || now.width != last.width || now.height != last.height)
      return false;
    if (now.pixels == last.pixels) return true;
    size_t differing = 0;
    for (size_t i = 0; i < now.pixels.size() && differing <= kCaretPixels; ++i)
      differing += now.pixels[i] != last.pixels[i] ? 1 : 0;
    return differing <= kCaretPixels;
  }

  // Reads a window through read until its painted pixels settle over kSettledReads reads in a
  // row, for at most timeoutMs; with before, only reads that came after one that differed from
  // it count. False when none came or it did not settle (seen then names it). Over that span
  // a window that has not painted yet changes with what moves below it, and one that fades in
  // has finished; a caret may blink.
  bool AwaitSettled(const std::function<bool(WindowShot&)>& read, const WindowShot* before,
                    int32_t timeoutMs, WindowShot& shot, ::Window& seen) {
    constexpr int kReadIntervalMs = 20;
    constexpr int kSettledReads = 15;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Two reads in turn, whose rooms the next reads reuse.
    WindowShot last;
    WindowShot now;
    int settled = 0;
    bool changed = before == nullptr;
    while (std::chrono::steady_clock::now() < deadline) {
      if (read(now)) {
        seen = ::Window(now.window);
        changed = changed || !Settled(now, *before);
        const bool painted = std::any_of(now.pixels.begin(), now.pixels.end(),
                                         [&](uint32_t p) { return p != now.pixels[0]; });
        settled = changed && painted && Settled(now, last) ? settled + 1 : 0;
        if (settled + 1 >= kSettledReads) {
          shot = std::move(now);
          return true;
        }
        std::swap(last, now);
      } else {
        settled = 0;
      }
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, kReadIntervalMs);
      HandleEvents();
    }
    return false;
  }

  void SendEscape(::Window window) {
    SendKeyEvent(display, window, XK_Escape, true);
    SendKeyEvent(display, window, XK_Escape, false);
  }

  // The step's action on the window it read.
  void Act(const ShotStep& step, ::Window window) {
    if (step.then == ShotStep::kEscape) {
      SendEscape(window);
    } else if (step.then == ShotStep::kClick) {
      SendButtonEvent(display, window, 1, step.x, step.y, true, clickTime, 0);
      SendButtonEvent(display, window, 1, step.x, step.y, false, clickTime + 50, 0);
      clickTime += 1000;
    } else if (step.then == ShotStep::kWheel) {
      XWarpPointer(display, None, window, 0, 0, 0, 0, step.x, step.y);
      const int32_t button = step.notches > 0 ? 4 : 5;
      for (int32_t i = 0; i < std::abs(step.notches); ++i) {
        SendButtonEvent(display, window, button, step.x, step.y, true, clickTime, 0);
        SendButtonEvent(display, window, button, step.x, step.y, false, clickTime + 10, 0);
        clickTime += 100;
      }
    }
  }

  void HandleEvents() {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (clipboard->Handle(event) || dnd->Handle(event)) continue;
      if (event.type == ClientMessage) OnClientMessage(event.xclient);
    }
    XFlush(display);
  }

  void RunShots(const std::vector<ShotStep>& steps, std::set<::Window> old, int32_t timeoutMs) {
    std::vector<WindowShot> taken;
    ::Window first = 0;
    // The shot of the step before when that step acted on the first window, else none.
    std::ptrdiff_t actedOn = -1;
    for (const ShotStep& step : steps) {
      WindowShot shot;
      ::Window shown = 0;
      const bool again = step.window == ShotStep::kFirst && first != 0;
      int32_t left = 0;
      int32_t top = 0;
      const bool read =
          again ? AwaitSettled([&](WindowShot& now) { return ReadShownWindow(first, now, left, top); },
                               actedOn >= 0 ? &taken[size_t(actedOn)] : nullptr, timeoutMs,
                               shot, shown)
                : AwaitSettled([&](WindowShot& now) { return ReadNewWindow(old, now); }, nullptr,
                               timeoutMs, shot, shown);
      if (!read) {
        // A modal window that never settled would hold its caller for good: it goes.
        if (shown != 0) SendEscape(shown);
        break;
      }
      if (first == 0) first = shown;
      old.insert(shown);
      Act(step, shown);
      taken.push_back(std::move(shot));
      actedOn = shown == first ? std::ptrdiff_t(taken.size()) - 1 : -1;
    }
    std::lock_guard<std::mutex> hold(lock);
    shots = std::move(taken);
    shotsDone = true;
  }

  void Run() {
    for (;;) {
      std::deque<std::function<void()>> now;
      {
        std::lock_guard<std::mutex> hold(lock);
        if (stop) return;
        now.swap(commands);
      }
      for (auto& command : now) command();
      HandleEvents();
      pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
      if (poll(fds, 2, 100) > 0 && (fds[1].revents & POLLIN) != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = read(wakeFd, &count, sizeof count);
      }
    }
  }
};

X11Peer::X11Peer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Peer::~X11Peer() = default;

std::unique_ptr<X11Peer> X11Peer::Open(const char* displayName) {
  Display* display = OpenDisplay(displayName);
  if (display == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>();
  Impl& x = *impl;
  x.display = display;
  AddPeerDisplay(display);
  x.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  x.window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  x.clipboard = std::make_unique<X11Selection>(display, x.window,
                                               XInternAtom(display, "CLIPBOARD", False));
  x.dnd = std::make_unique<X11Selection>(display, x.window,
                                         XInternAtom(display, "XdndSelection", False));
  x.uriList = XInternAtom(display, "text/uri-list", False);
  x.xdndEnter = XInternAtom(display, "XdndEnter", False);
  x.xdndPosition = XInternAtom(display, "XdndPosition", False);
  x.xdndStatus = XInternAtom(display, "XdndStatus", False);
  x.xdndLeave = XInternAtom(display, "XdndLeave", False);
  x.xdndDrop = XInternAtom(display, "XdndDrop", False);
  x.xdndFinished = XInternAtom(display, "XdndFinished", False);
  x.xdndActionCopy = XInternAtom(display, "XdndActionCopy", False);
  x.xdndAware = XInternAtom(display, "XdndAware", False);
  x.reader = std::make_unique<X11PixelReader>(display);
  XSync(display, False);
  x.thread = std::thread([&x] { x.Run(); });
  return std::unique_ptr<X11Peer>(new X11Peer(std::move(impl)));
}

bool X11Peer::Copy(const std::map<std::string, std::string>& targets, bool answering) {
  std::promise<bool> owned;
  Impl& x = *impl_;
  x.Post([&x, &targets, &owned, answering] {
    X11Selection::Contents contents;
    for (const auto& [name, bytes] : targets) {
      contents[XInternAtom(x.display, name.c_str(), False)].assign(bytes.begin(), bytes.end());
    }
    x.clipboard->SetAnswering(answering);
    owned.set_value(x.clipboard->Own(std::move(contents)));
  });
  return owned.get_future().get();
}

void X11Peer::StartPaste(const std::string& target, int32_t timeoutMs) {
  Impl& x = *impl_;
  {
    std::lock_guard<std::mutex> hold(x.lock);
    x.pasteDone = false;
  }
  x.Post([&x, target, timeoutMs] {
    std::vector<uint8_t> bytes;
    const Atom atom = XInternAtom(x.display, target.c_str(), False);
    const bool ok =
        x.clipboard->Request(atom, int64_t(1) << 26, timeoutMs, bytes) == ClipboardRead::Ok;
    std::lock_guard<std::mutex> hold(x.lock);
    x.pasteDone = true;
    x.pasteOk = ok;
    x.pasteBytes.assign(bytes.begin(), bytes.end());
  });
}

bool X11Peer::PasteDone(bool& ok, std::string& bytes) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (!impl_->pasteDone) return false;
  ok = impl_->pasteOk;
  bytes = impl_->pasteBytes;
  return true;
}

void X11Peer::StartDrop(WindowHandle window, int32_t x, int32_t y, const std::string& uriList) {
  Impl& p = *impl_;
  {
    std::lock_guard<std::mutex> hold(p.lock);
    p.dropDone = false;
  }
  p.Post([&p, window, x, y, uriList] {
    p.dnd->Own({{p.uriList, std::vector<uint8_t>(uriList.begin(), uriList.end())}});
    p.dropTarget = ::Window(window);
    p.awaitingStatus = true;
    p.SendXdnd(p.dropTarget, p.xdndEnter, long(5) << 24, long(p.uriList), 0, 0);
    p.SendXdnd(p.dropTarget, p.xdndPosition, 0, (long(x) << 16) | long(y), CurrentTime,
               long(p.xdndActionCopy));
  });
}

bool X11Peer::DropDone(bool& accepted) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (!impl_->dropDone) return false;
  accepted = impl_->dropAccepted;
  return true;
}

WindowHandle X11Peer::ShowDropTarget(const NativeRect& area, bool accepting, bool finishing) {
  std::promise<WindowHandle> shown;
  Impl& x = *impl_;
  x.Post([&x, &area, &shown, accepting, finishing] {
    if (x.target == 0) {
      x.target = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), area.x1, area.y1,
                                     unsigned(area.Width()), unsigned(area.Height()), 0, 0, 0);
      const Atom version = 5;
      XChangeProperty(x.display, x.target, x.xdndAware, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&version), 1);
      XMapRaised(x.display, x.target);
    }
    x.targetAccepting = accepting;
    x.targetFinishing = finishing;
    XSync(x.display, False);
    shown.set_value(x.target);
  });
  return shown.get_future().get();
}

void X11Peer::SetDesktopResources(const std::string& lines) {
  std::promise<void> set;
  Impl& x = *impl_;
  x.Post([&x, &lines, &set] {
    const ::Window root = DefaultRootWindow(x.display);
    const Atom resources = XInternAtom(x.display, "RESOURCE_MANAGER", False);
    if (lines.empty()) {
      XDeleteProperty(x.display, root, resources);
    } else {
      XChangeProperty(x.display, root, resources, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(lines.data()), int(lines.size()));
    }
    XSync(x.display, False);
    set.set_value();
  });
  set.get_future().get();
}

X11Peer::TargetLog X11Peer::DropTargetLog() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->targetLog;
}

void X11Peer::StartShots(std::vector<ShotStep> steps, int32_t timeoutMs) {
  Impl& x = *impl_;
  {
    std::lock_guard<std::mutex> hold(x.lock);
    x.shotsDone = false;
  }
  std::promise<void> started;
  x.Post([&x, &started, steps = std::move(steps), timeoutMs] {
    const std::vector<::Window> shown = ShownTopLevels(x.display);
    const int screen = DefaultScreen(x.display);
    x.screenWidth = DisplayWidth(x.display, screen);
    x.reader->Read(DefaultRootWindow(x.display),
                   {0, 0, x.screenWidth - 1, DisplayHeight(x.display, screen) - 1}, x.screenBefore);
    started.set_value();
    x.RunShots(steps, std::set<::Window>(shown.begin(), shown.end()), timeoutMs);
  });
  started.get_future().get();
}

bool X11Peer::ShotsDone(std::vector<WindowShot>& shots) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (!impl_->shotsDone) return false;
  shots = std::move(impl_->shots);
  return true;
}

}  // namespace platform::x11
