#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/x11/X11Peer.h"
#include "platform/x11/X11UriList.h"
#include "tests/gui/x11/ZX11EmbeddedTest.h"

namespace {

using platform::x11::X11Peer;

constexpr uint32_t kKeySymEscape = 0xFF1B;
constexpr char kPreset[] = "/tmp/a b/\xC3\xA9t\xC3\xA9.preset";

// The editor drags a file out onto another program's window; the host's connection moves the
// pointer and sends the buttons and keys as a mouse and a keyboard would.
class ZX11DragOutTest : public ZX11EmbeddedTest {
 protected:
  void SetUp() override {
    ZX11EmbeddedTest::SetUp();
    if (IsSkipped()) return;
    peer = X11Peer::Open(nullptr);
    if (peer == nullptr) GTEST_SKIP() << "no X display";
  }
  void TearDown() override {
    peer.reset();
    ZX11EmbeddedTest::TearDown();
  }

  std::unique_ptr<X11Peer> peer;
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
  // The unanswered drop ends at this time-out, with a leave. Long enough that an answering target
  // on a loaded machine is never taken for a silent one.
  services->SetSelectionTimeout(1000);
  int32_t drags = 0;
  size_t drops = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::WindowHandle target =
        peer->ShowDropTarget({700, 100, 899, 299}, c.accepting, c.finishing);
    host->MovePointer(editorHandle, 10, 10);
    ZControl::StartDragDrop(&editor, ZString("presetfile"), {ZString::FromUtf8(kPreset)});
    // Over the host's window (ours inside it) nothing is offered; over the target it is.
    host->MovePointer(editorHandle, 30, 30);
    host->MovePointer(target, 50, 50);
    ++drags;
    ASSERT_TRUE(HandleEventsUntil([&] { return peer->DropTargetLog().entered == drags; }));
    if (c.escape) {
      host->SendKey(editorHandle, kKeySymEscape, true);
    } else {
      host->SendButton(editorHandle, 1, 600, 100, false, 2000);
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
