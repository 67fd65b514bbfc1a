#pragma once
// What the editor embedding tests play of a VST3 host on a real X server: a run loop polled by
// the test, a frame that follows the plug-in's size requests, and a count of the shared-memory
// segments the process left.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vst3/Vst3RunLoop.h"
#include "platform/vst3/Vst3View.h"
#include "tests/hosts/ZVST3TestHost.h"

namespace x11host {

using namespace vst3test;

// Shared-memory segments this process made that still exist.
inline int OwnSharedSegments() {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the heading
  int count = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0, id = 0, perms = 0, size = 0, creator = 0;
    fields >> key >> id >> perms >> size >> creator;
    count += creator == getpid() ? 1 : 0;
  }
  return count;
}

// A host's run loop as a poll over the registered descriptors plus timers that the test ticks.
class PollRunLoop final : public RefCounted<IRunLoop> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IRunLoop>(this, interfaceId, obj);
  }
  tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) override {
    handler->addRef();
    handlers.push_back({handler, fd});
    return kResultOk;
  }
  tresult unregisterEventHandler(IEventHandler* handler) override {
    std::erase_if(handlers, [handler](const auto& h) {
      if (h.first != handler) return false;
      handler->release();
      return true;
    });
    return kResultOk;
  }
  tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override {
    handler->addRef();
    timers.push_back({handler, milliseconds});
    return kResultOk;
  }
  tresult unregisterTimer(ITimerHandler* handler) override {
    std::erase_if(timers, [handler](const auto& t) {
      if (t.first != handler) return false;
      handler->release();
      return true;
    });
    return kResultOk;
  }
  // One pass: every readable descriptor's handler, then every timer.
  void RunOnce() {
    std::vector<pollfd> fds;
    for (const auto& [handler, fd] : handlers) fds.push_back({fd, POLLIN, 0});
    poll(fds.data(), fds.size(), 0);
    const auto current = handlers;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents & POLLIN) current[i].first->onFDIsSet(fds[i].fd);
    }
    for (const auto& [handler, interval] : std::vector(timers)) handler->onTimer();
  }

  std::vector<std::pair<IEventHandler*, FileDescriptor>> handlers;
  std::vector<std::pair<ITimerHandler*, TimerInterval>> timers;

 private:
  ~PollRunLoop() override = default;
};

class PlugFrame final : public RefCounted<IPlugFrame> {
 public:
  explicit PlugFrame(PollRunLoop* loop) : loop_(InterfacePtr<PollRunLoop>::Share(loop)) {}
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    if (obj != nullptr && IRunLoop::iid.Matches(interfaceId)) {
      loop_->addRef();
      *obj = static_cast<IRunLoop*>(loop_.get());
      return kResultOk;
    }
    return QueryInterface<IPlugFrame>(this, interfaceId, obj);
  }
  // A host that follows every request of the plug-in.
  tresult resizeView(IPlugView* view, ViewRect* size) override {
    requests.push_back(*size);
    return view->onSize(size);
  }

  std::vector<ViewRect> requests;

 private:
  ~PlugFrame() override = default;
  InterfacePtr<PollRunLoop> loop_;
};

// Takes the view out of the host's window as a host closes an editor, and checks that it left
// nothing behind: no timer, no descriptor, no child window.
template <class HostWindow>
void RemoveViewAndExpectNothingLeft(IPlugView& view, const PollRunLoop& loop, HostWindow& host) {
  ASSERT_EQ(view.removed(), kResultOk);
  EXPECT_TRUE(loop.timers.empty());
  EXPECT_TRUE(loop.handlers.empty());
  EXPECT_EQ(host.ChildCount(), 0);
  view.setFrame(nullptr);
}

}  // namespace x11host
