#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ZInputFixture.h"
#include "gui/ZStyle.h"

namespace {

using Kind = platform::NativeEventKind;

constexpr uint32_t kTab = 9;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kRight = 39;
constexpr uint32_t kF1 = 112;
constexpr uint32_t kH = 72;
constexpr uint32_t kS = 83;

bool Called(const ZFakeWindowServices& fake, const std::string& call) {
  const auto& calls = fake.Calls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A style that takes key presses and left presses for itself.
class ZEventTakingStyle final : public ZStyle {
 public:
  int32_t OnControlEvent(ZControl&, ZInputEvent& event) override {
    const bool takes = event.type == ZInputEvent::kKeyDown || event.type == ZInputEvent::kLeftDown;
    return takes ? 7 : 0;
  }
};

TEST_F(ZInputTest, TheWindowsStyleSeesKeysAndMouseEventsFirst) {
  ZEventTakingStyle style;
  window->ownStyle = &style;
  ZProbe& a = Add(*window, "a", {0, 0}, {50, 50});
  ZProbe& b = Add(*window, "b", {50, 0}, {50, 50});
  fake.Show(handle);
  window->BuildFocusOrder();
  a.SetFocus();
  Key(kTab);
  EXPECT_EQ(window->focusedControl, &a);
  Send(Kind::ButtonDown, {60, 10});
  EXPECT_EQ(b.Count(ZInputEvent::kLeftDown), 0);
  // What the style lets pass reaches the control.
  Send(Kind::MouseMove, {70, 10});
  EXPECT_GE(b.Count(ZInputEvent::kMouseMove), 1);
  window->ownStyle = nullptr;
}

TEST_F(ZInputTest, UpdatingTheWindowLinksItsFocusRing) {
  ZProbe& a = Add(*window, "a", {0, 0}, {10, 10});
  ZProbe& b = Add(*window, "b", {10, 0}, {10, 10});
  window->UpdateWindow();
  EXPECT_EQ(window->nextInFocusOrder, &a);
  EXPECT_EQ(a.nextInFocusOrder, &b);
  EXPECT_EQ(b.nextInFocusOrder, window.get());
}

TEST_F(ZInputTest, APressAndReleasePostTheClickOnceAndReleaseTheCapture) {
  ZProbe& button = Add(*window, "button", {20, 20}, {40, 20});
  button.SetFlag(ZControlFlag::Clickable, true);
  ZClickCounter clicks;
  clicks.Listen(button);
  Press({25, 25});
  EXPECT_TRUE(button.HasFlag(ZControlFlag::LeftPressed));
  EXPECT_EQ(window->capturedChild, &button);
  EXPECT_TRUE(Called(fake, "capture " + std::to_string(handle) + " on"));
  // The press's own event waits for the tick like the click.
  EXPECT_EQ(clicks.counts[3], 0);
  Release({26, 24});
  Tick();
  EXPECT_EQ(clicks.counts[0], 1);  // left click
  EXPECT_EQ(clicks.counts[3], 1);  // left press
  EXPECT_EQ(clicks.counts[1] + clicks.counts[2] + clicks.counts[4], 0);
  EXPECT_FALSE(button.HasFlag(ZControlFlag::LeftPressed));
  EXPECT_EQ(window->capturedChild, nullptr);
  EXPECT_TRUE(Called(fake, "capture " + std::to_string(handle) + " off"));
  Tick();
  EXPECT_EQ(clicks.counts[0], 1);
}

struct ReleaseCase {
  const char* name;
  bool pressed;
  ZPoint releaseAt;
  int32_t releasesSeen;
};

class ZInputRelease : public ZInputTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ZInputRelease, PostsNoClick) {
  const ReleaseCase& c = GetParam();
  ZProbe& button = Add(*window, "button", {20, 20}, {40, 20});
  ZClickCounter clicks;
  clicks.Listen(button);
  // The press happens elsewhere when the control saw none.
  Press(c.pressed ? ZPoint{25, 25} : ZPoint{150, 100});
  Release(c.releaseAt);
  Tick();
  EXPECT_EQ(button.Count(ZInputEvent::kLeftUp), c.releasesSeen);
  EXPECT_EQ(clicks.counts[0], 0);
  EXPECT_FALSE(button.HasFlag(ZControlFlag::LeftPressed));
  EXPECT_EQ(window->capturedChild, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZInputRelease,
    ::testing::Values(ReleaseCase{"WithoutPress", false, {25, 25}, 0},
                      // The capture brings it to the control, which clears its flag.
                      ReleaseCase{"OutsideActiveRect", true, {150, 100}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZInputTest, TabAndArrowsWalkTheFocusRingPastControlsThatCannotTakeIt) {
  window->SetFlag(ZControlFlag::TabStop, false);
  ZProbe& a = Add(*window, "a", {0, 0}, {10, 10});
  ZProbe& off = Add(*window, "off", {10, 0}, {10, 10});
  ZProbe& hidden = Add(*window, "hidden", {20, 0}, {10, 10});
  ZProbe& d = Add(*window, "d", {30, 0}, {10, 10});
  off.SetEnabled(false);
  hidden.SetFlag(ZControlFlag::Visible, false);
  fake.Show(handle);
  window->BuildFocusOrder();
  a.SetFocus();
  EXPECT_EQ(Key(kTab), 1);
  EXPECT_EQ(window->focusedControl, &d);
  EXPECT_EQ(a.Count(ZInputEvent::kFocusLost), 1);
  EXPECT_EQ(d.Count(ZInputEvent::kFocusGained), 1);
  EXPECT_EQ(window->focusPathChild, &d);
  Key(kTab, ZInputEvent::kShift);
  EXPECT_EQ(window->focusedControl, &a);
  Key(kRight);
  EXPECT_EQ(window->focusedControl, &d);
  // The hidden control of a window that is not on screen could take it.
  fake.Hide(handle);
  Key(kTab, ZInputEvent::kShift);
  EXPECT_EQ(window->focusedControl, &hidden);
}

TEST_F(ZInputTest, TabOnTheOnlyFocusableControlKeepsTheFocusWithoutFocusEvents) {
  window->SetFlag(ZControlFlag::TabStop, false);
  ZProbe& only = Add(*window, "only", {0, 0}, {10, 10});
  ZProbe& label = Add(*window, "label", {10, 0}, {10, 10});
  label.SetFlag(ZControlFlag::TabStop, false);
  window->BuildFocusOrder();
  only.SetFocus();
  only.events.clear();
  EXPECT_EQ(Key(kTab), 1);
  EXPECT_EQ(window->focusedControl, &only);
  EXPECT_EQ(only.Count(ZInputEvent::kFocusGained) + only.Count(ZInputEvent::kFocusLost), 0);
}

TEST_F(ZInputTest, DisablingTheFocusedControlMovesTheFocusOnOrKeepsItWithNoneLeft) {
  window->SetFlag(ZControlFlag::TabStop, false);
  ZProbe& panel = Add(*window, "panel", {0, 0}, {100, 50});
  panel.SetFlag(ZControlFlag::TabStop, false);
  ZProbe& a = Add(panel, "a", {0, 0}, {10, 10});
  ZProbe& b = Add(*window, "b", {100, 0}, {10, 10});
  window->BuildFocusOrder();
  a.SetFocus();
  // Disabling an ancestor of the focused control counts too.
  panel.SetEnabled(false);
  EXPECT_EQ(window->focusedControl, &b);
  EXPECT_EQ(a.Count(ZInputEvent::kFocusLost), 1);
  b.SetEnabled(false);
  EXPECT_EQ(window->focusedControl, &b);
}

TEST_F(ZInputTest, EscapeWithoutCloseOnEscapeReachesTheDialogButtonsAsUnhandled) {
  ZProbe& ok = Add(*window, "ok", {0, 100}, {40, 20});
  window->dialogButtons.push_back(&ok);
  window->SetFlag(ZControlFlag::CloseOnEscape, false);
  EXPECT_EQ(Key(kEscape), 0);
  EXPECT_EQ(ok.unhandled, (std::vector<int32_t>{ZInputEvent::kKeyDown}));
  EXPECT_EQ(window->unhandled, (std::vector<int32_t>{ZInputEvent::kKeyDown}));
  ok.unhandled.clear();
  window->SetFlag(ZControlFlag::CloseOnEscape, true);
  fake.Show(handle);
  EXPECT_EQ(Key(kEscape), 1);
  // Only the hidden event of the closing window reaches the buttons.
  EXPECT_EQ(ok.unhandled, (std::vector<int32_t>{ZInputEvent::kWindowHidden}));
  EXPECT_FALSE(fake.IsVisible(handle));
}

TEST_F(ZInputTest, CtrlHAndF1OpenTheHelpOfTheControlUnderTheCursorAndHAloneDoesNot) {
  ZHelpRecorder help;
  window->SetFlag(ZControlFlag::HelpOnF1, true);
  ZProbe& panel = Add(*window, "panel", {10, 10}, {100, 60});
  ZProbe& knob = Add(panel, "knob", {30, 30}, {20, 20});
  knob.helpText = ZString("Knob");
  window->helpText = ZString("Window");
  fake.SetCursorScreenPos(kWindowAt.x + 35, kWindowAt.y + 35);
  Key(kH);
  EXPECT_TRUE(help.shown.empty());
  Key(kH, ZInputEvent::kCtrl);
  Key(kF1);
  EXPECT_EQ(help.shown, (std::vector<std::string>{"<p><s/>Knob", "<p><s/>Knob"}));
  fake.SetCursorScreenPos(kWindowAt.x + 150, kWindowAt.y + 100);
  Key(kF1);
  EXPECT_EQ(help.shown.back(), "<p><s/>Window");
  // Without HelpOnF1 the keys do nothing.
  window->SetFlag(ZControlFlag::HelpOnF1, false);
  Key(kF1);
  EXPECT_EQ(help.shown.size(), 3u);
}

TEST_F(ZInputTest, RightAndMiddlePressesAreHandledWhenNoControlHandlesThem) {
  Add(*window, "plain", {20, 20}, {40, 20});
  window->SetFlag(ZControlFlag::MoveOnlyOnCaption, false);
  // A window that moves by dragging would start a move with the left press.
  window->SetFlag(ZControlFlag::MovableByDrag, false);
  EXPECT_EQ(Press({25, 25}, 0), 0);
  Release({25, 25}, 0);
  EXPECT_EQ(Press({25, 25}, 1), 1);
  Release({25, 25}, 1);
  EXPECT_EQ(Press({25, 25}, 2), 1);
  Release({25, 25}, 2);
  window->SetFlag(ZControlFlag::MoveOnlyOnCaption, true);
  EXPECT_EQ(Press({25, 25}, 0), 1);
}

TEST_F(ZInputTest, ARightReleaseOnAControlWithHelpRunsTheHelpMenu) {
  ZHelpRecorder help;
  help.menuAnswer = 2;
  ZProbe& knob = Add(*window, "knob", {20, 20}, {40, 20});
  knob.helpText = ZString("Turns.");
  Press({25, 25}, 1);
  Release({25, 25}, 1);
  ASSERT_EQ(help.menus.size(), 1u);
  EXPECT_EQ(help.menus[0].at, &knob);
  EXPECT_EQ(help.menus[0].item, "Help|Displays information about the control.|30|2");
  EXPECT_EQ(help.shown, (std::vector<std::string>{"<p><s/>Turns."}));
  // A listener of the right click takes the release instead.
  ZClickCounter clicks;
  clicks.Listen(knob);
  Press({25, 25}, 1);
  Release({25, 25}, 1);
  EXPECT_EQ(help.menus.size(), 1u);
}

struct CursorCase {
  const char* name;
  bool active;
  bool inactiveMouseInput;
  bool hostKeepsKeys;
  int32_t kind;
};

class ZInputCursor : public ZInputTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(ZInputCursor, OverAClickableControl) {
  const CursorCase& c = GetParam();
  ZProbe& button = Add(*window, "button", {20, 20}, {40, 20});
  button.SetFlag(ZControlFlag::Clickable, true);
  window->SetFlag(ZControlFlag::ActiveWindow, c.active);
  window->SetFlag(ZControlFlag::InactiveMouseInput, c.inactiveMouseInput);
  system.Settings().enablePluginKeyboardInput = !c.hostKeepsKeys;
  Move({30, 30});
  EXPECT_EQ(Cursor(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZInputCursor,
    ::testing::Values(CursorCase{"Active", true, false, false, 4},
                      CursorCase{"InactiveShowsTheArrow", false, false, false, 0},
                      CursorCase{"InactiveWithoutHostKeys", false, true, false, 0},
                      CursorCase{"InactiveEmbeddedWhileTheHostKeepsKeys", false, true, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZInputTest, TheBusyStateAndTheResizeBorderChooseTheCursor) {
  window->SetFlag(ZControlFlag::ActiveWindow, true);
  window->SetFlag(ZControlFlag::ResizableX, true);
  window->SetFlag(ZControlFlag::ResizableY, true);
  Move({199, 60});
  EXPECT_EQ(Cursor(), 12);
  Move({199, 119});
  EXPECT_EQ(Cursor(), 10);
  Move({100, 119});
  EXPECT_EQ(Cursor(), 11);
  gui.BeginBusyCursor();
  Move({100, 60});
  EXPECT_EQ(Cursor(), 1);
}

TEST_F(ZInputTest, HoverFollowsTheMouseFromControlToControl) {
  window->SetFlag(ZControlFlag::ActiveWindow, true);
  ZProbe& a = Add(*window, "a", {0, 0}, {50, 50});
  ZProbe& b = Add(*window, "b", {50, 0}, {50, 50});
  Move({10, 10});
  EXPECT_TRUE(a.HasFlag(ZControlFlag::Hovered));
  EXPECT_EQ(a.Count(ZInputEvent::kMouseEnter), 1);
  EXPECT_EQ(window->hoveredChild, &a);
  Move({60, 10});
  EXPECT_FALSE(a.HasFlag(ZControlFlag::Hovered));
  EXPECT_EQ(a.Count(ZInputEvent::kMouseLeave), 1);
  EXPECT_TRUE(b.HasFlag(ZControlFlag::Hovered));
  EXPECT_EQ(window->hoveredChild, &b);
  EXPECT_EQ(window->Count(ZInputEvent::kMouseEnter), 1);
  // Losing the capture releases the whole path.
  Press({60, 10});
  Send(Kind::CaptureLost, {60, 10});
  EXPECT_EQ(window->capturedChild, nullptr);
  EXPECT_EQ(b.Count(ZInputEvent::kMouseLeave), 1);
}

struct ShortcutListener : ZEventLinks {
  void On(ZFilteredPayload* payload) { seen.push_back(payload->code); }
  std::vector<int32_t> seen;
};

TEST_F(ZInputTest, ShortcutsRunOnTheNextTickAndTheirKeyUpIsSwallowed) {
  ShortcutListener exact;
  ShortcutListener preview;
  window->shortcuts.Add(kS, ZInputEvent::kCtrl, false, false, &exact, &ShortcutListener::On);
  window->shortcuts.Add(kF1, ZInputEvent::kShift, true, true, &preview, &ShortcutListener::On);
  ZProbe& edit = Add(*window, "edit", {0, 0}, {10, 10});
  edit.handles = true;
  window->BuildFocusOrder();
  edit.SetFocus();
  EXPECT_EQ(Key(kS, ZInputEvent::kCtrl | ZInputEvent::kShift), 1);  // the edit takes it
  EXPECT_EQ(Key(kS, ZInputEvent::kCtrl), 1);
  EXPECT_TRUE(exact.seen.empty());
  Tick();
  // The focused edit handled both presses, so the window's own entry never matched.
  EXPECT_TRUE(exact.seen.empty());
  edit.handles = false;
  Key(kS, ZInputEvent::kCtrl);
  Key(kS, ZInputEvent::kCtrl | ZInputEvent::kShift);
  Tick();
  EXPECT_EQ(exact.seen, (std::vector<int32_t>{int32_t(kS)}));
  EXPECT_EQ(Key(kS, ZInputEvent::kCtrl, false), 1);
  // A preview entry sees the key before the focused control; its subset flag lets other
  // modifiers be pressed too.
  edit.handles = true;
  Key(kF1, ZInputEvent::kShift | ZInputEvent::kCtrl | ZInputEvent::kLeftButton);
  Tick();
  EXPECT_EQ(preview.seen, (std::vector<int32_t>{int32_t(kF1)}));
  EXPECT_EQ(edit.Count(ZInputEvent::kKeyDown), 4);
}

struct Consumer : ZEventLinks {
  void On(ZInputFilterPayload* payload) {
    ++seen;
    payload->event.type = -1;
  }
  int32_t seen = 0;
};

TEST_F(ZInputTest, AnInputFilterThatConsumesTheEventStopsItsRouting) {
  ZProbe& button = Add(*window, "button", {20, 20}, {40, 20});
  Consumer filter;
  window->inputFilterEvent.AddListener(&filter, &Consumer::On);
  EXPECT_EQ(Press({25, 25}), 1);
  EXPECT_EQ(button.Count(ZInputEvent::kLeftDown), 0);
  EXPECT_EQ(filter.seen, 1);
}

struct WarpCase {
  const char* name;
  bool tablet;
  bool keep;
  bool moves;
};

class ZInputWarp : public ZInputTest, public ::testing::WithParamInterface<WarpCase> {};

TEST_P(ZInputWarp, MovesTheCursorUnlessKeptOrInTabletMode) {
  const WarpCase& c = GetParam();
  ZProbe& knob = Add(*window, "knob", {30, 40}, {20, 20});
  gui.settings.tabletMode = c.tablet;
  fake.SetCursorScreenPos(0, 0);
  const ZPoint got = knob.WarpCursor({5, 6}, {-1, -2}, c.keep);
  EXPECT_EQ(got, (c.moves ? ZPoint{5, 6} : ZPoint{-1, -2}));
  EXPECT_EQ(Called(fake, "warp 135,96"), c.moves);
  gui.settings.tabletMode = false;
}

INSTANTIATE_TEST_SUITE_P(Cases, ZInputWarp,
                         ::testing::Values(WarpCase{"Moves", false, false, true},
                                           WarpCase{"TabletMode", true, false, false},
                                           WarpCase{"KeepCursor", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZInputTest, CursorServicesOfAControlWithoutNativeWindowAnswerZero) {
  ZProbe loose(nullptr, "loose");
  Place(loose, {0, 0}, {10, 10});
  fake.SetCursorScreenPos(140, 90);
  fake.SetModifierState(ZInputEvent::kShift);
  EXPECT_EQ(loose.GetCursorPosition(), (ZPoint{0, 0}));
  EXPECT_EQ(loose.GetModifierKeys(), 0);
  EXPECT_EQ(loose.WarpCursor({1, 1}, {7, 7}, false), (ZPoint{7, 7}));
  ZProbe& knob = Add(*window, "knob", {30, 40}, {20, 20});
  EXPECT_EQ(knob.GetCursorPositionInControl(), (ZPoint{10, 0}));
  EXPECT_EQ(knob.GetCursorScreenPosition(), (ZPoint{140, 90}));
  EXPECT_EQ(knob.GetModifierKeys(), ZInputEvent::kShift);
}

}  // namespace
