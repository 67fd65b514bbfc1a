#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZMessageBoxes.h"
#include "gui/ZPopupWindow.h"
#include "gui/layouts/ZLineLayout.h"
#include "ZWindowsFixture.h"

namespace {

class ZQuestions : public ZMessageBoxes {
 public:
  ZQuestions() { Install(this); }
  ~ZQuestions() override { Install(nullptr); }
  bool AskQuestion(ZControl*, const ZString& question) override {
    asked.push_back(question.ToUtf8());
    return answer;
  }
  void ShowError(ZControl*, const ZString&) override {}
  void ShowInformation(ZControl*, const ZString&, const ZString&) override {}
  bool answer = false;
  std::vector<std::string> asked;
};

using ZWindows_ = ZWindowsTest;

std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& what) {
  std::vector<std::string> kept;
  for (const std::string& line : log) {
    if (line.find(what) != std::string::npos) kept.push_back(line);
  }
  return kept;
}

TEST_F(ZWindows_, InitAsWindowTakesPositionAndStyleSizeOrKeepsItsOwn) {
  struct Case {
    const char* name;
    ZPoint ownPosition, ownSize, at, asked;
    double zoom;
    int32_t type;
    ZPoint position, size;
    int32_t typeAfter;
  } cases[] = {
      {"origin keeps its own", {30, 40}, {500, 300}, {0, 0}, {900, 900}, 2.0, ZControl::kKnob,
       {30, 40}, {500, 300}, ZControl::kWindow},
      {"style units", {30, 40}, {50, 50}, {10, 0}, {500, 300}, 2.0, ZControl::kMenu,
       {10, 0}, {1000, 600}, ZControl::kMenu},
      {"at least 16", {0, 0}, {10, 10}, {0, 0}, {1, 1}, 1.0, ZControl::kEmpty, {0, 0}, {16, 16},
       ZControl::kEmpty},
      {"17 x 16 kept", {0, 0}, {17, 16}, {0, 0}, {1, 1}, 1.0, ZControl::kPanel, {0, 0}, {17, 16},
       ZControl::kWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZLoggedControl& w = Control(c.name, c.ownSize);
    w.position = c.ownPosition;
    w.zoom = c.zoom;
    w.controlType = c.type;
    w.InitAsWindow(nullptr, ZString("Title"), true, c.at, c.asked, false);
    EXPECT_EQ(w.position, c.position);
    EXPECT_EQ(w.size, c.size);
    EXPECT_EQ(w.controlType, c.typeAfter);
    EXPECT_EQ(w.captionType, 3);
    EXPECT_TRUE(w.HasFlag(ZControlFlag::HasNativeWindow));
    EXPECT_TRUE(w.HasFlag(ZControlFlag::MovableByDrag));
    EXPECT_FALSE(w.HasFlag(ZControlFlag::Visible));
    EXPECT_NE(w.Painter(), nullptr);
    const auto& open = module->Windows().OpenWindows();
    EXPECT_EQ(std::count(open.begin(), open.end(), &w), 1);
    const auto& native = fake.Get(Handle(w));
    EXPECT_EQ(native.spec.width, c.size.x);
    EXPECT_EQ(native.spec.x, c.position.x);
    EXPECT_EQ(native.title, "Title");
  }
}

TEST_F(ZWindows_, OwnersKeepTheirOwnedWindowsAndHideThemInOrder) {
  ZLoggedControl& main = Window("main");
  ZLoggedControl& a = Window("a", &main);
  ZLoggedControl& b = Window("b", &a);
  ZLoggedControl& c = Window("c", &main);
  EXPECT_EQ(main.ownedWindows, (std::vector<ZControl*>{&a, &c}));
  EXPECT_EQ(fake.Get(Handle(a)).owner, Handle(main));
  for (ZControl* w : {&main, &a, &b, &c}) w->ShowWindow();
  EXPECT_TRUE(Shown(b));
  log.clear();
  main.HideWindow();
  EXPECT_EQ(log, (std::vector<std::string>{"b hidden", "a hidden", "c hidden", "main hidden"}));
  for (ZControl* w : {&main, &a, &b, &c}) {
    EXPECT_FALSE(Shown(*w));
    EXPECT_FALSE(w->HasFlag(ZControlFlag::Visible));
  }
  // Moving to another owner leaves the first one's list.
  c.SetOwnerWindow(&a);
  EXPECT_EQ(main.ownedWindows, (std::vector<ZControl*>{&a}));
  EXPECT_EQ(a.ownedWindows, (std::vector<ZControl*>{&b, &c}));
}

TEST_F(ZWindows_, ResizeToGivesTheMinimalSizeForZeroAndKeepsACollapsedSize) {
  ZLoggedControl& w = Window("w");
  w.minimalSize = {50, 40};
  w.ResizeTo(0, 100);
  EXPECT_EQ(w.size, (ZPoint{50, 40}));
  w.ResizeTo(30, 300);
  EXPECT_EQ(w.size, (ZPoint{50, 300}));
  w.SetCollapsedState(true);
  const ZPoint kept = w.size;
  w.ResizeTo(600, 600);
  EXPECT_EQ(w.size, kept);
}

TEST_F(ZWindows_, APopupNearTheRightEdgeMovesLeftAndKeepsItsSize) {
  ZLoggedControl& editor = Window("editor");
  system.SetPosition(editor, {1800, 100});
  ZPopupWindow popup(editor, ZString("popup"));
  popup.minimalSize = popup.size = {300, 200};
  popup.SetFlag(ZControlFlag::AutoWidth, false);
  popup.SetFlag(ZControlFlag::AutoHeight, false);
  EXPECT_EQ(popup.controlType, ZControl::kMenu);
  EXPECT_EQ(popup.ownerWindow, &editor);
  EXPECT_TRUE(popup.HasFlag(ZControlFlag::CloseOnDeactivate));
  fake.SetCursorScreenPos(1850, 120);
  popup.PopupAt(editor, true);
  // Centred under the editor at 1750 it would end at 2049: moved left to end at 1919.
  EXPECT_EQ(popup.position, (ZPoint{1620, 200}));
  EXPECT_EQ(popup.size, (ZPoint{300, 200}));
  const platform::NativeRect r = fake.WindowRect(Handle(popup));
  EXPECT_EQ(r.x1, 1620);
  EXPECT_EQ(r.x2, 1919);
}

TEST_F(ZWindows_, ShowAtCursorInTheBottomRightCornerOpensAboveAndLeftOfIt) {
  ZLoggedControl& editor = Window("editor");
  ZPopupWindow popup(editor, ZString("popup"));
  popup.minimalSize = popup.size = {300, 200};
  popup.SetFlag(ZControlFlag::AutoWidth, false);
  popup.SetFlag(ZControlFlag::AutoHeight, false);
  fake.SetCursorScreenPos(1919, 1039);
  platform::NativeRect seen;
  const int32_t timer = system.Timers().Add(
      5, [&] {
        seen = fake.WindowRect(Handle(popup));
        popup.EndModal(4);
      },
      fake.NowMs());
  EXPECT_EQ(popup.ShowAtCursor(), 4);
  system.Timers().Remove(timer);
  EXPECT_EQ(seen.x1, 1620);
  EXPECT_EQ(seen.y1, 840);
  EXPECT_EQ(seen.x2, 1919);
  EXPECT_EQ(seen.y2, 1039);
  EXPECT_FALSE(Shown(popup));
}

TEST_F(ZWindows_, AModalRunEndsByItsResultAndPutsTheExclusiveWindowBack) {
  ZLoggedControl& main = Window("main");
  ZLoggedControl& other = Window("other");
  ZLoggedControl& dialog = Window("dialog", &main);
  main.ShowWindow();
  module->exclusiveWindow = &other;
  struct Case {
    const char* name;
    std::function<void()> end;
    int32_t result;
  } cases[] = {
      {"EndModal", [&] { dialog.EndModal(7); }, 7},
      {"PostEndModal twice", [&] {
         system.PostEndModal(dialog, 3);
         system.PostEndModal(dialog, 4);
       }, 3},
      {"Close", [&] { dialog.Close(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZControl* exclusiveInside = &dialog;
    bool shownInside = false;
    const int32_t timer = system.Timers().Add(
        5, [&] {
          exclusiveInside = module->exclusiveWindow;
          shownInside = Shown(dialog);
          c.end();
        },
        fake.NowMs());
    log.clear();
    EXPECT_EQ(dialog.ShowModal(), c.result);
    system.Timers().Remove(timer);
    EXPECT_EQ(exclusiveInside, nullptr);
    EXPECT_TRUE(shownInside);
    EXPECT_EQ(module->exclusiveWindow, &other);
    EXPECT_FALSE(Shown(dialog));
    EXPECT_FALSE(dialog.HasFlag(ZControlFlag::ModalWindow));
    EXPECT_FALSE(dialog.HasFlag(ZControlFlag::Open));
    EXPECT_EQ(Only(log, "hidden"), (std::vector<std::string>{"dialog hidden"}));
  }
  // A run that ends by an exception puts the exclusive window back too.
  const int32_t failing = system.Timers().Add(
      5, [] { throw ZException(ZString(), "failed inside", ZException::kGeneral); }, fake.NowMs());
  EXPECT_THROW(dialog.ShowModal(), ZException);
  system.Timers().Remove(failing);
  EXPECT_EQ(module->exclusiveWindow, &other);
  module->exclusiveWindow = nullptr;
  // Without a native window the run answers 2 at once.
  EXPECT_EQ(Control("bare").ShowModal(), 2);
}

TEST_F(ZWindows_, AWindowIsFreeUnlessItOrAModalOwnerIsEmbedded) {
  ZLoggedControl& editor = Window("editor");
  editor.SetNativeParent(fake.AddForeignWindow({0, 0, 999, 999}, 0));
  EXPECT_TRUE(editor.HasFlag(ZControlFlag::Embedded));
  ZLoggedControl& overEditor = Window("overEditor", &editor);
  overEditor.ShowWindow();
  EXPECT_FALSE(overEditor.IsFreeWindow());
  EXPECT_FALSE(editor.IsFreeWindow());
  ZLoggedControl& free = Window("free");
  ZLoggedControl& overFree = Window("overFree", &free);
  overFree.ShowWindow();
  EXPECT_TRUE(overFree.IsFreeWindow());
  editor.SetNativeParent(0);
  EXPECT_TRUE(overEditor.IsFreeWindow());
}

TEST_F(ZWindows_, ATornOutPageGoesBackToItsIndexOrToTheEnd) {
  ZLoggedControl& tabs = Window("tabs", nullptr, {400, 300});
  auto* layout = new ZStackLayout(tabs, 0);
  std::vector<ZControl*> pages;
  for (const char* name : {"p0", "p1", "p2"}) {
    pages.push_back(new ZLoggedControl(&tabs, name, &log));
    layout->Attach(*pages.back());
  }
  ZDetachedControl record;
  record.Detach(*pages[1], &tabs, ZString("Torn"));
  EXPECT_TRUE(pages[1]->IsTopLevel());
  EXPECT_TRUE(Shown(*pages[1]));
  EXPECT_TRUE(pages[1]->HasFlag(ZControlFlag::HelpRoot));
  EXPECT_EQ(layout->Controls(), (std::vector<ZControl*>{pages[0], pages[2]}));
  EXPECT_EQ(fake.Get(Handle(*pages[1])).title, "Torn");
  system.SetPosition(*pages[1], {300, 200});
  record.Reattach();
  EXPECT_EQ(record.control, nullptr);
  EXPECT_EQ(pages[1]->parent, &tabs);
  EXPECT_FALSE(pages[1]->HasFlag(ZControlFlag::HasNativeWindow));
  EXPECT_EQ(layout->Controls(), pages);
  // The next tear-out opens where the last one closed; with fewer pages the page goes last.
  record.Detach(*pages[2], &tabs, ZString());
  EXPECT_EQ(pages[2]->position, (ZPoint{300, 200}));
  delete pages[0];
  record.Reattach();
  EXPECT_EQ(layout->Controls(), (std::vector<ZControl*>{pages[1], pages[2]}));
}

TEST_F(ZWindows_, BorderHitsFollowTheGrabWidths) {
  ZLoggedControl& w = Window("w", nullptr, {400, 300});
  struct Case {
    ZPoint point;
    bool embedded;
    double zoom;
    int32_t code;
  } cases[] = {
      {{390, 150}, false, 1.0, 0x00},  // 10 px inside the right edge: the edge grab is 6
      {{396, 150}, false, 1.0, 0x02},
      {{390, 290}, false, 1.0, 0x0a},  // corners grab 24
      {{2, 150}, false, 1.0, 0x01},
      {{200, 2}, false, 1.0, 0x04},
      {{2, 2}, false, 1.0, 0x05},
      {{2, 150}, true, 1.0, 0x00},
      {{200, 2}, true, 1.0, 0x00},
      {{390, 290}, true, 1.0, 0x0a},
      {{390, 150}, false, 2.0, 0x02},  // scaled: an edge grab of 12
  };
  w.SetFlag(ZControlFlag::ResizableX, true);
  w.SetFlag(ZControlFlag::ResizableY, true);
  for (const Case& c : cases) {
    w.SetFlag(ZControlFlag::Embedded, c.embedded);
    w.zoom = c.zoom;
    EXPECT_EQ(w.HitTestBorder(c.point), c.code) << c.point.x << "," << c.point.y;
  }
  w.SetFlag(ZControlFlag::Embedded, false);
  w.zoom = 1.0;
  // A usable child under the point takes it; a window resizable in no axis has no border.
  auto* child = new ZLoggedControl(&w, "child");
  child->windowPosition = {380, 100};
  child->size = {20, 100};
  child->visibleRect = {0, 0, 19, 99};
  child->SetFlag(ZControlFlag::HitTestable, true);
  EXPECT_EQ(w.HitTestBorder({396, 150}), 0);
  EXPECT_EQ(w.HitTestBorder({396, 250}), 0x02);
  w.SetFlag(ZControlFlag::ResizableX, false);
  w.SetFlag(ZControlFlag::ResizableY, false);
  EXPECT_EQ(w.HitTestBorder({396, 250}), 0);
}

TEST_F(ZWindows_, FrameDragsResizeLiveMoveAndKeepAFixedWidthAtTheMinimum) {
  ZLoggedControl& w = Window("w", nullptr, {400, 300});
  w.minimalSize = {100, 100};
  w.SetFlag(ZControlFlag::ResizableX, false);
  w.SetFlag(ZControlFlag::ResizableY, true);
  ZInputEvent move;
  move.type = ZInputEvent::kMouseMove;
  // Not resizable in x: the right edge pulls the width to the minimal width.
  w.BeginWindowDrag({395, 150}, 0x02, 0);
  EXPECT_EQ(ZControl::FrameGrabOffset(), (ZPoint{5, 0}));
  fake.SetCursorScreenPos(100 + 445, 100 + 150);
  EXPECT_EQ(w.ContinueFrameDrag(move), 1);
  EXPECT_EQ(w.size.x, 100);
  EXPECT_EQ(w.EndFrameDrag(move), 1);
  EXPECT_EQ(w.frameDragKind, 0);
  // Resizable: the bottom edge follows the cursor.
  w.BeginWindowDrag({200, 296}, 0x08, 0);
  fake.SetCursorScreenPos(300, 100 + 346);
  w.ContinueFrameDrag(move);
  EXPECT_EQ(w.size.y, 350);
  EXPECT_EQ(fake.WindowRect(Handle(w)).Height(), 350);
  w.EndFrameDrag(move);
  // A move: the window's corner keeps its distance from the cursor.
  w.StartFrameMove({50, 10});
  EXPECT_TRUE(w.HasFlag(ZControlFlag::FrameDragging));
  fake.SetCursorScreenPos(600, 400);
  EXPECT_EQ(w.ContinueFrameDrag(move), 1);
  EXPECT_EQ(w.position, (ZPoint{550, 390}));
  EXPECT_EQ(w.EndFrameDrag(move), 1);
  EXPECT_FALSE(w.HasFlag(ZControlFlag::FrameDragging));
  EXPECT_EQ(w.ContinueFrameDrag(move), 0);
}

TEST_F(ZWindows_, ActivatingAWindowUnderAVisibleModalWindowActivatesTheModalOne) {
  ZLoggedControl& main = Window("main");
  ZLoggedControl& dialog = Window("dialog", &main);
  main.ShowWindow();
  dialog.OpenWindow();
  dialog.SetFlag(ZControlFlag::ModalWindow, true);  // as while its modal loop runs
  log.clear();
  main.ActivateWindow();
  EXPECT_EQ(fake.Calls().back(), "activate " + std::to_string(Handle(dialog)) + " focus");
  EXPECT_TRUE(Only(log, "activated").empty());
  dialog.SetFlag(ZControlFlag::ModalWindow, false);
  main.ActivateWindow();
  EXPECT_EQ(fake.Calls().back(), "activate " + std::to_string(Handle(main)) + " focus");
  EXPECT_EQ(Only(log, "activated"), (std::vector<std::string>{"main activated"}));
  EXPECT_TRUE(main.HasFlag(ZControlFlag::ActiveWindow));
}

TEST_F(ZWindows_, ClosingClosesOwnedWindowsFirstAndLeavesHiddenOnesAlone) {
  ZLoggedControl& main = Window("main");
  ZLoggedControl& shown = Window("shown", &main);
  ZLoggedControl& quiet = Window("quiet", &main);
  for (ZControl* w : {&main, &shown, &quiet}) w->ShowWindow();
  quiet.HideWindow();
  log.clear();
  main.Close();
  Tick();
  // The owned window goes first; hiding the owner then hides every owned window again.
  const std::vector<std::string> hidden = Only(log, " hidden");
  ASSERT_FALSE(hidden.empty());
  EXPECT_EQ(hidden.front(), "shown hidden");
  EXPECT_EQ(hidden.back(), "main hidden");
  EXPECT_EQ(Only(log, "deferred"),
            (std::vector<std::string>{"shown deferred", "main deferred"}));
  EXPECT_TRUE(quiet.HasFlag(ZControlFlag::Open));
  EXPECT_FALSE(main.HasFlag(ZControlFlag::Open));
  EXPECT_EQ(main.modalResult, 2);
  // Unregistering drops the native window and the owner's link.
  shown.UnregisterWindow();
  EXPECT_FALSE(fake.Exists(Handle(shown)));
  EXPECT_EQ(main.ownedWindows, (std::vector<ZControl*>{&quiet}));
}

TEST_F(ZWindows_, OnlyAnApplicationWindowAsksBeforeClosing) {
  ZQuestions questions;
  ZLoggedControl& app = Window("app");
  app.SetFlag(ZControlFlag::ApplicationWindow, true);
  ZLoggedControl& tool = Window("tool");
  app.ShowWindow();
  tool.ShowWindow();
  app.OnCloseButton();
  EXPECT_TRUE(Shown(app));
  questions.answer = true;
  app.OnCloseButton();
  EXPECT_FALSE(Shown(app));
  EXPECT_EQ(questions.asked, (std::vector<std::string>(
                                 2, "Are you sure you want to close the application?")));
  tool.OnCloseButton();
  EXPECT_FALSE(Shown(tool));
  EXPECT_EQ(questions.asked.size(), 2u);
}

TEST_F(ZWindows_, TitleButtonsMinimizeAndMaximizeOnlyWhereAllowed) {
  ZLoggedControl& w = Window("w");
  w.SetFlag(ZControlFlag::ResizableX, true);
  w.SetFlag(ZControlFlag::ResizableY, false);
  w.OnMaximizeButton();
  EXPECT_TRUE(w.IsMaximized());
  w.OnMaximizeButton();
  EXPECT_FALSE(w.IsMaximized());
  w.SetFlag(ZControlFlag::Embedded, true);
  w.OnMinimizeButton();
  EXPECT_FALSE(fake.IsMinimized(Handle(w)));
  w.SetFlag(ZControlFlag::Embedded, false);
  w.OnMinimizeButton();
  EXPECT_TRUE(fake.IsMinimized(Handle(w)));
  EXPECT_TRUE(w.CanMaximize(false));
  EXPECT_FALSE(w.CanMaximize(true));
}

// Opening and closing a window with a modal dialog and a popup over and over leaves no window
// and (under LeakSanitizer) no memory behind.
TEST_F(ZWindows_, AWindowWithADialogAndAPopupOpensAndClosesAHundredTimes) {
  const size_t windowsBefore = fake.OwnWindowCount();
  const size_t openBefore = module->Windows().OpenWindows().size();
  for (int32_t round = 0; round < 100; ++round) {
    auto main = std::make_unique<ZLoggedControl>(module->RootControl(), "main");
    main->size = {300, 200};
    main->InitAsWindow(nullptr, ZString("Main"), true, {50, 50}, {300, 200}, false);
    main->ShowWindow();
    {
      ZLoggedControl dialog(module->RootControl(), "dialog");
      dialog.InitAsWindow(main.get(), ZString("Dialog"), false, {60, 60}, {200, 100}, false);
      const int32_t timer =
          system.Timers().Add(5, [&] { dialog.EndModal(1); }, fake.NowMs());
      ASSERT_EQ(dialog.ShowModal(), 1);
      system.Timers().Remove(timer);
    }
    {
      ZPopupWindow popup(*main, ZString("popup"));
      const int32_t timer = system.Timers().Add(5, [&] { popup.Close(); }, fake.NowMs());
      ASSERT_EQ(popup.ShowAtCursor(), 2);
      system.Timers().Remove(timer);
    }
    main->Close();
    Tick();
  }
  EXPECT_EQ(fake.OwnWindowCount(), windowsBefore);
  EXPECT_EQ(module->Windows().OpenWindows().size(), openBefore);
}

}  // namespace

namespace {

TEST_F(ZWindowsTest, TheWindowManagersCloseHidesAModelessWindowAndEndsAModalRun) {
  ZLoggedControl& main = Window("main");
  ZLoggedControl& tool = Window("tool", &main);
  main.ShowWindow();
  tool.ShowWindow();
  platform::NativeEvent close;
  close.kind = platform::NativeEventKind::Close;
  close.window = Handle(tool);
  system.WindowProc(close);
  EXPECT_FALSE(Shown(tool));
  EXPECT_FALSE(tool.HasFlag(ZControlFlag::Open));
  EXPECT_TRUE(Shown(main));
  // In a modal run the close ends the run with its result unset.
  ZLoggedControl& dialog = Window("dialog", &main);
  close.window = Handle(dialog);
  fake.Queue(close);
  EXPECT_EQ(dialog.ShowModal(), 0);
  EXPECT_FALSE(Shown(dialog));
  EXPECT_TRUE(Shown(main));
}

// The work area bounds a free window's size; a host may show an embedded one larger.
TEST_F(ZWindowsTest, OnlyAFreeWindowIsFittedToTheWorkArea) {
  const ZPoint large{2500, 1500};
  ZLoggedControl& free = Window("free", nullptr, large);
  ZLoggedControl& embedded = Window("embedded", nullptr, large);
  embedded.SetNativeParent(fake.AddForeignWindow({0, 0, 2999, 1999}, 0));
  for (ZLoggedControl* w : {&free, &embedded}) {
    w->size = large;
    w->UpdateNativeWindowSize();
  }
  EXPECT_LE(free.size.x, kWorkArea.x2 + 1);
  EXPECT_LE(free.size.y, kWorkArea.y2 + 1);
  EXPECT_EQ(embedded.size, large);
  const auto& native = fake.Get(Handle(embedded));
  EXPECT_EQ(native.spec.width, large.x);
  EXPECT_EQ(native.spec.height, large.y);
}

TEST_F(ZWindowsTest, AnInactiveOrOwningWindowIsShadedWithTheOverlayColour) {
  auto style = TestStyle(R"(MainColor4="10203080")");
  style->Initialize(nullptr);
  ZLoggedControl& main = Window("main");
  main.ownStyle = style.get();
  ZLoggedControl& dialog = Window("dialog", &main);
  constexpr uint32_t kShade = 0x40102030;  // main colour 4 at about half its alpha
  main.ShowWindow();
  EXPECT_EQ(main.WindowShadeColor(), 0u);  // active, owning nothing shown
  main.SetFlag(ZControlFlag::ActiveWindow, false);
  EXPECT_EQ(main.WindowShadeColor(), kShade);
  main.SetFlag(ZControlFlag::Embedded, true);
  system.Settings().enablePluginKeyboardInput = false;  // the host keeps the keyboard
  EXPECT_EQ(main.WindowShadeColor(), 0u);
  dialog.ShowWindow();
  EXPECT_EQ(main.WindowShadeColor(), kShade);  // it owns a shown window
  dialog.HideWindow();
  EXPECT_EQ(main.WindowShadeColor(), 0u);
  // The windows go before the style they hold.
  Tick();
  controls.clear();
  Tick();
}

}  // namespace
