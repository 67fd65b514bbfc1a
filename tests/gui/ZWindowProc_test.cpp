#include <gtest/gtest.h>

#include <algorithm>

#include "ZWindowSystemFixture.h"

using platform::NativeEventKind;

namespace {

using Kind = NativeEventKind;

struct DoubleClickCase {
  int32_t button;
  bool handled;
  std::vector<int32_t> expected;
};

class ZWindowProcDoubleClick : public ZWindowSystemTest,
                               public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(ZWindowProcDoubleClick, AnIgnoredDoubleClickBecomesAPressOfTheSameButton) {
  const DoubleClickCase& c = GetParam();
  window.windowFlags = ZWindowClient::kActiveWindow;
  if (c.handled) window.handles = {ZInputEvent::DoubleClickType(c.button)};
  auto e = Event(Kind::DoubleClick);
  e.button = c.button;
  EXPECT_EQ(Send(e), c.handled ? 1 : 0);
  EXPECT_EQ(SeenTypes(window), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ZWindowProcDoubleClick,
    ::testing::Values(DoubleClickCase{0, true, {6}}, DoubleClickCase{0, false, {6, 0}},
                      DoubleClickCase{1, true, {7}}, DoubleClickCase{1, false, {7, 1}},
                      DoubleClickCase{2, false, {8, 2}}));

TEST_F(ZWindowSystemTest, AnInactiveWindowSeesNoWheelUnlessItActivatesOnClick) {
  Send(Event(Kind::Wheel));
  EXPECT_TRUE(window.seen.empty());
  EXPECT_EQ(window.cursorUpdates, 1);
  EXPECT_EQ(window.activations, 0);

  window.windowFlags = ZWindowClient::kActivateOnClick;
  auto wheel = Event(Kind::Wheel);
  wheel.wheel = -240;
  fake.SetCursorScreenPos(10 + 30, 20 + 40);
  fake.SetModifierState(ZInputEvent::kShift);
  Send(wheel);
  EXPECT_EQ(window.activations, 1);
  ASSERT_EQ(window.routed.size(), 1u);
  // The wheel's point and modifiers are read anew.
  EXPECT_EQ(window.routed[0].point, (ZPoint{30, 40}));
  EXPECT_EQ(window.routed[0].wheelDelta, -240);
  EXPECT_EQ(window.routed[0].modifiers, ZInputEvent::kShift);
}

// An embedded editor's window takes the wheel while inactive, and stays inactive.
TEST_F(ZWindowSystemTest, AnInactiveWindowThatTakesMouseInputSeesTheWheel) {
  window.windowFlags = ZWindowClient::kInactiveMouseInput;
  Send(Event(Kind::Wheel));
  EXPECT_EQ(window.activations, 0);
  ASSERT_EQ(window.routed.size(), 1u);
  EXPECT_EQ(window.routed[0].type, ZInputEvent::kMouseWheel);
  Send(Event(Kind::MouseMove));
  EXPECT_EQ(window.routed.size(), 1u);
}

TEST_F(ZWindowSystemTest, APressActivatesAnInactiveWindowAndAMoveDoesNot) {
  Send(Event(Kind::MouseMove));
  EXPECT_TRUE(window.seen.empty());
  Send(Event(Kind::ButtonDown));
  EXPECT_EQ(window.activations, 1);
  EXPECT_EQ(SeenTypes(window), (std::vector<int32_t>{0}));
}

TEST_F(ZWindowSystemTest, APressWithin100MsOfAHideIsSwallowedAndAMoveIsNot) {
  window.windowFlags = ZWindowClient::kActiveWindow;
  ZTestWindow popup;
  system.CreateNativeWindow(popup, ZString("Popup"), false, {0, 0}, {10, 10}, false);
  system.Hide(popup);
  fake.Advance(99);
  EXPECT_EQ(Send(Event(Kind::MouseMove)), 0);
  EXPECT_EQ(Send(Event(Kind::ButtonDown)), 1);
  EXPECT_EQ(SeenTypes(window), (std::vector<int32_t>{9}));
  fake.Advance(1);
  Send(Event(Kind::ButtonDown));
  EXPECT_EQ(SeenTypes(window), (std::vector<int32_t>{9, 0}));
}

// Touch: a child control under the fingers, inside the window.
class ZWindowProcTouch : public ZWindowSystemTest {
 protected:
  void SetUp() override {
    ZWindowSystemTest::SetUp();
    window.child = &knob;
    knob.parentWindow = &window;
  }
  int64_t Touch(Kind kind, int64_t pointer, int32_t x, int32_t y, bool contact = true) {
    auto e = Event(kind, x, y);
    e.pointerId = pointer;
    e.contact = contact;
    return Send(e);
  }
  std::vector<int32_t> KnobTypes() const {
    std::vector<int32_t> types;
    for (const auto& s : window.seen) {
      if (s.by == &knob) types.push_back(s.type);
    }
    return types;
  }
  ZTestWindow knob;
};

TEST_F(ZWindowProcTouch, TwoFingersMakeARightClickAtTheFirstFingersPoint) {
  knob.handles = {0, 1, 3, 4};
  Touch(Kind::TouchDown, 7, 10, 10);
  fake.Advance(150);
  EXPECT_EQ(Touch(Kind::TouchDown, 8, 100, 60), 1);
  Touch(Kind::TouchUp, 8, 100, 60);  // the second finger's control was forgotten
  Touch(Kind::TouchUp, 7, 10, 10);
  using S = ZTestWindow::Seen;
  EXPECT_EQ(window.seen, (std::vector<S>{{0, {10, 10}, 1, &knob},
                                         {3, {10, 10}, 2, &knob},
                                         {1, {10, 10}, 2, &knob},
                                         {4, {10, 10}, 1, &knob}}));
}

TEST_F(ZWindowProcTouch, ASecondTapSoonAndNearIsADoubleClick) {
  struct Case {
    uint64_t gap;
    int32_t dx;
    double zoom;
    int32_t secondType;
  };
  const Case cases[] = {{399, 15, 1.0, 6}, {400, 0, 1.0, 0}, {100, 16, 1.0, 0},
                        {100, 31, 2.0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    knob.handles = {0, 3};
    window.seen.clear();
    window.zoom = c.zoom;
    fake.Advance(1000);
    Touch(Kind::TouchDown, 1, 50, 50);
    Touch(Kind::TouchUp, 1, 50, 50);
    fake.Advance(c.gap);
    Touch(Kind::TouchDown, 2, 50 + c.dx, 50);
    Touch(Kind::TouchUp, 2, 50 + c.dx, 50);
    // An unhandled double click also arrives as a press.
    const std::vector<int32_t> expected =
        c.secondType == 6 ? std::vector<int32_t>{0, 3, 6, 0, 3} : std::vector<int32_t>{0, 3, 0, 3};
    EXPECT_EQ(KnobTypes(), expected);
  }
}

TEST_F(ZWindowProcTouch, HoverWithoutContactDeliversNothing) {
  EXPECT_EQ(Touch(Kind::TouchUpdate, 3, 5, 5, false), 0);
  EXPECT_EQ(Touch(Kind::TouchDown, 3, 5, 5, false), 0);
  EXPECT_TRUE(window.seen.empty());
}

TEST_F(ZWindowProcTouch, ASingleTouchMovesTheCursorAndAllSlotsTakenStartOver) {
  Touch(Kind::TouchDown, 1, 5, 6);
  EXPECT_EQ(fake.Calls().back(), "warp 15,26");
  auto& record = *window.NativeRecord();
  for (int64_t id = 100; id < 114; ++id) system.FindTouchSlot(record, id, true);
  EXPECT_EQ(system.FindTouchSlot(record, 999, true), 0);
  EXPECT_EQ(system.FindTouchSlot(record, 100, false), -1);
}

struct ForwardCase {
  const char* name;
  bool forwarding;
  bool hostKeepsKeys;
  bool handled;
  size_t forwarded;
};

class ZWindowProcKeys : public ZWindowSystemTest,
                        public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(ZWindowProcKeys, UnusedKeysGoToTheTopLevelWindowThatHoldsTheEditor) {
  const ForwardCase& c = GetParam();
  // Host: a top-level window with a child frame that holds the editor; another, taller
  // top-level window of the process must not get the keys.
  const auto top = fake.AddForeignWindow({0, 0, 799, 599}, 0);
  const auto frame = fake.AddForeignWindow({10, 10, 409, 309}, top);
  fake.AddForeignWindow({0, 0, 99, 1999}, 0);
  ZTestWindow editor;
  system.CreateNativeWindow(editor, ZString("Editor"), false, {}, {400, 300}, true);
  system.SetNativeParent(editor, frame);
  system.Settings().forwardPluginKeyboardInput = c.forwarding;
  system.Settings().keepKeysInPlugin = c.hostKeepsKeys;
  if (c.handled) editor.handles = {ZInputEvent::kKeyDown};
  auto key = Event(Kind::KeyDown);
  key.window = system.GetNativeHandle(editor);
  key.key = 0x41;
  EXPECT_EQ(Send(key), c.handled ? 1 : 0);
  ASSERT_EQ(editor.routed.size(), 1u);
  EXPECT_EQ(editor.routed[0].keyCode, 0x41u);
  ASSERT_EQ(fake.ForwardedKeys().size(), c.forwarded);
  if (c.forwarded != 0) {
    EXPECT_EQ(fake.ForwardedKeys()[0].to, top);
  }
  // A key the host handed over is answered, never passed on.
  EXPECT_EQ(system.HostKey(editor, ZInputEvent::kKeyDown, 0x41, 0), c.handled);
  EXPECT_EQ(fake.ForwardedKeys().size(), c.forwarded);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZWindowProcKeys,
                         ::testing::Values(ForwardCase{"on", true, false, false, 1},
                                           ForwardCase{"off", false, false, false, 0},
                                           ForwardCase{"hostFlag", true, true, false, 0},
                                           ForwardCase{"handled", true, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZWindowSystemTest, SizingIsClampedToTheMinimalAndMaximalSize) {
  struct Case {
    uint32_t flags;
    ZPoint maximal;
    platform::NativeRect dragged;
    platform::NativeRect expected;
  };
  // Minimal size 50 by 40.
  const Case cases[] = {
      {0, {500, 500}, {5, 5, 304, 204}, {5, 5, 55, 45}},
      {ZWindowClient::kResizableX | ZWindowClient::kResizableY, {500, 500}, {5, 5, 904, 20},
       {5, 5, 505, 45}},
      {ZWindowClient::kResizableX | ZWindowClient::kResizableY,
       {ZWindowClient::kNoMaximalSize, ZWindowClient::kNoMaximalSize}, {0, 0, 4999, 2999},
       {0, 0, 4999, 2999}},
      {ZWindowClient::kResizableY, {500, 500}, {0, 0, 99, 99}, {0, 0, 50, 99}},
  };
  for (const Case& c : cases) {
    window.windowFlags = c.flags;
    window.maximalSize = c.maximal;
    auto e = Event(Kind::Sizing);
    e.rect = c.dragged;
    system.WindowProc(e);
    EXPECT_EQ(e.rect, c.expected);
  }
}

TEST_F(ZWindowSystemTest, DroppedPathsAreAbsoluteWithSingleSeparators) {
  auto e = Event(Kind::Drop);
  e.files = {"/tmp/a\\\\b.wav", "/tmp/c.wav"};
  Send(e);
  ASSERT_EQ(window.dropped.size(), 2u);
  EXPECT_EQ(window.dropped[0].ToUtf8(), "/tmp/a/b.wav");
  EXPECT_EQ(window.dropped[1].ToUtf8(), "/tmp/c.wav");
}

TEST_F(ZWindowSystemTest, FocusChangesReportActivationWithTheTakingWindow) {
  ZTestWindow other;
  system.CreateNativeWindow(other, ZString("Other"), false, {}, {10, 10}, false);
  Send(Event(Kind::FocusGained));
  auto out = Event(Kind::FocusLost);
  out.related = system.GetNativeHandle(other);
  Send(out);
  ASSERT_EQ(window.routed.size(), 2u);
  EXPECT_EQ(window.activations, 1);
  EXPECT_EQ(window.routed[0].active, 1u);
  EXPECT_EQ(window.routed[1].active, 0u);
  EXPECT_EQ(window.routed[1].related, &other);
}

// A focus loss and the pointer's leaving while a press is held are what the press set off: the
// window hears them only once the button is up, the loss only when the focus went outside the
// window's own frame, the leaving only when the pointer is outside then. A focus that comes to
// an active window is no change.
TEST_F(ZWindowSystemTest, WhileAPressIsHeldFocusLossAndLeavingWaitForTheRelease) {
  window.windowFlags = ZWindowClient::kActiveWindow;
  const auto activationsRouted = [&] {
    return std::count_if(window.routed.begin(), window.routed.end(), [](const ZInputEvent& e) {
      return e.type == ZInputEvent::kActivationChanged;
    });
  };
  Send(Event(Kind::FocusGained));
  EXPECT_EQ(activationsRouted(), 0);
  EXPECT_EQ(window.activations, 0);

  auto down = Event(Kind::ButtonDown);
  down.modifiers = ZInputEvent::kLeftButton;
  Send(down);
  const platform::WindowHandle other = fake.AddForeignWindow({0, 0, 99, 99}, 0);
  fake.Activate(other, true);
  auto lost = Event(Kind::FocusLost);
  lost.related = other;
  Send(lost);
  Send(Event(Kind::MouseLeave));
  auto move = Event(Kind::MouseMove, 30, 40);
  move.modifiers = ZInputEvent::kLeftButton;
  Send(move);
  EXPECT_EQ(activationsRouted(), 0);
  EXPECT_EQ(window.hoverReleases, 0);
  EXPECT_EQ(window.routed.back().type, ZInputEvent::kMouseMove);

  fake.SetCursorScreenPos(500, 500);
  Send(Event(Kind::ButtonUp));
  EXPECT_EQ(window.hoverReleases, 1);
  ASSERT_EQ(activationsRouted(), 1);
  EXPECT_EQ(window.routed.back().active, 0u);

  // Back inside, with the focus still the window's: nothing is held back to tell.
  fake.Activate(handle, true);
  fake.SetCursorScreenPos(40, 60);
  Send(down);
  Send(Event(Kind::FocusLost));
  Send(Event(Kind::MouseLeave));
  Send(Event(Kind::ButtonUp));
  EXPECT_EQ(window.hoverReleases, 1);
  EXPECT_EQ(activationsRouted(), 1);
}

TEST_F(ZWindowSystemTest, CloseClosesAWindowAndEndsAModalLoopWithItsResultUnset) {
  Send(Event(Kind::Close));
  EXPECT_EQ(window.closes, 1);
  window.windowFlags = ZWindowClient::kModalWindow;
  fake.Queue(Event(Kind::Close));
  system.RunModalLoop(window);
  EXPECT_EQ(window.closes, 1);
  EXPECT_EQ(window.modalResult, 0);
}

}  // namespace
