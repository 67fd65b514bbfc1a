#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/ZTestWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11Peer.h"
#include "platform/x11/X11UriList.h"
#include "platform/x11/X11WindowServices.h"
#include "tests/gui/x11/ZX11EventLoop.h"

namespace {

using platform::x11::X11HostWindow;
using platform::x11::X11Peer;
using platform::x11::X11WindowServices;

constexpr uint32_t kKeySymEscape = 0xFF1B;
constexpr char kPreset[] = "/tmp/a b/\xC3\xA9t\xC3\xA9.preset";

// An editor embedded in a host's window drags a file out onto another program's window; the
// host's connection moves the pointer and sends the buttons as a mouse would.
class ZX11DragOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = X11HostWindow::Open(nullptr, 400, 300);
    services = X11WindowServices::Open(nullptr);
    peer = X11Peer::Open(nullptr);
    if (host == nullptr || services == nullptr || peer == nullptr) GTEST_SKIP() << "no X display";
    system = std::make_unique<ZWindowSystem>(*services);
    system->Initialize();
    gui = std::make_unique<ZWindows>(*system);
    system->CreateNativeWindow(editor, ZString("Editor"), false, {20, 20}, editor.size, true);
    system->SetNativeParent(editor, host->Handle());
    system->ShowNormal(editor);
    services->Sync();
    handle = system->GetNativeHandle(editor);
  }
  void TearDown() override {
    if (system != nullptr) system->DestroyNativeWindow(editor);
    peer.reset();
    gui.reset();
  }

  template <class Done>
  bool HandleEventsUntil(Done done) {
    return HandleX11EventsUntil(*services, *system, done);
  }

  std::unique_ptr<X11HostWindow> host;
  std::unique_ptr<X11WindowServices> services;
  std::unique_ptr<X11Peer> peer;
  std::unique_ptr<ZWindowSystem> system;
  std::unique_ptr<ZWindows> gui;
  ZTestWindow editor;
  platform::WindowHandle handle = 0;
};

TEST_F(ZX11DragOutTest, AFileDraggedOntoAnotherProgramIsDroppedOnlyWhereItIsTaken) {
  struct Case {
    const char* name;
    bool accepting;
    bool finishing;  // off: the target takes the drop and never answers
    bool escape;     // Escape instead of the release
    bool dropped;
  };
  const Case cases[] = {
      {"refused", false, true, false, false},
      {"taken", true, true, false, true},
      {"escaped", true, true, true, false},
      {"never finished", true, false, false, false},
      {"taken again", true, true, false, true},
  };
  // The unanswered drop ends at this time-out, with a leave.
  services->SetSelectionTimeout(100);
  int32_t drags = 0;
  size_t drops = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::WindowHandle target = peer->ShowDropTarget({700, 100, 899, 299}, c.accepting, c.finishing);
    host->MovePointer(handle, 10, 10);
    ZControl::StartDragDrop(&editor, ZString("presetfile"), {ZString::FromUtf8(kPreset)});
    // Over the host's window (ours inside it) nothing is offered; over the target it is.
    host->MovePointer(handle, 30, 30);
    host->MovePointer(target, 50, 50);
    ++drags;
    ASSERT_TRUE(HandleEventsUntil([&] { return peer->DropTargetLog().entered == drags; }));
    if (c.escape) {
      host->SendKey(handle, kKeySymEscape, true);
    } else {
      host->SendButton(handle, 1, 600, 100, false, 2000);
    }
    if (c.dropped) ++drops;
    ASSERT_TRUE(HandleEventsUntil([&] {
      const X11Peer::TargetLog log = peer->DropTargetLog();
      return log.dropped.size() + size_t(log.left) == size_t(drags);
    }));
    const X11Peer::TargetLog log = peer->DropTargetLog();
    ASSERT_EQ(log.dropped.size(), drops);
    // The pointer is free again: the host's connection could grab it.
    EXPECT_FALSE(host->PointerGrabbedElsewhere());
  }
  const X11Peer::TargetLog log = peer->DropTargetLog();
  for (const std::string& list : log.dropped) {
    EXPECT_EQ(list, "file:///tmp/a%20b/%C3%A9t%C3%A9.preset\r\n");
    EXPECT_EQ(platform::x11::LocalFilePaths({list.begin(), list.end()}),
              std::vector<std::string>{kPreset});
  }
}

}  // namespace
