#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/ZPath.h"
#include "io/ZFile.h"
#include "io/ZXMLItem.h"
#include "ZWindowsFixture.h"

namespace {

using ZWindowState = ZWindowsTest;

ZXMLItem& With(ZXMLItem& e, const char* key, const char* text) {
  e.SetAttribute(ZXMLKey(key), ZVariant(ZString::FromUtf8(text)));
  return e;
}

std::string AttributeText(ZXMLItem& e, const char* key) {
  return e.GetAttributeText(ZXMLKey(key), ZString("-")).ToUtf8();
}

class ZCountingControl : public ZLoggedControl {
 public:
  using ZLoggedControl::ZLoggedControl;
  void UpdateSubControlStates() override { ++updates; }
  int32_t updates = 0;
};

TEST_F(ZWindowState, SavedRectanglesAreFittedIntoTheWorkArea) {
  struct Case {
    const char* name;
    const char* pos;
    const char* size;  // null: none stored
    ZPoint position, extent;
  } cases[] = {
      {"semicolon, current size", "10;20", nullptr, {10, 20}, {200, 100}},
      {"50 px past the right edge", "1770,100", "200,100", {1720, 100}, {200, 100}},
      {"wider than the area", "100,100", "2500,100", {0, 100}, {1920, 100}},
      {"below the bottom, above the top", "100,-30", "200,1200", {100, 0}, {200, 1040}},
      {"not a pair", "x", nullptr, {0, 0}, {200, 100}},
      {"at the end of the int32 range", "2147483647,2147483647", "300,200", {1620, 840},
       {300, 200}},
      {"at the negative end", "-2147483648,-2147483648", "300,200", {0, 0}, {300, 200}},
      {"a size below 1 near the bottom", "100,1030", "0,-5", {100, 990}, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZLoggedControl& w = Window(c.name);
    w.minimalSize = {50, 50};
    w.SetFlag(ZControlFlag::SaveWindowPos, true);
    w.SetFlag(ZControlFlag::LayoutValid, true);
    ZXMLItem state(ZString("ControlState"));
    With(state, "WindowPos", c.pos);
    if (c.size != nullptr) With(state, "WindowSize", c.size);
    w.LoadControlState(state);
    EXPECT_EQ(w.position, c.position);
    EXPECT_EQ(w.size, c.extent);
    EXPECT_TRUE(w.HasFlag(ZControlFlag::PositionRestored));
  }
}

TEST_F(ZWindowState, MaximizedIsRestoredOnlyWhereTheWindowMayMaximize) {
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    ZLoggedControl& w = Window("w");
    w.SetFlag(ZControlFlag::SaveWindowPos, true);
    w.SetFlag(ZControlFlag::ResizableX, true);
    w.SetFlag(ZControlFlag::ResizableY, true);
    if (!allowed) w.titleOptions &= static_cast<uint8_t>(~ZControl::kAllowMaximize);
    ZXMLItem state(ZString("ControlState"));
    With(state, "WindowPos", "10,20");
    state.SetAttribute(ZXMLKey("maximized"), ZVariant(int32_t{1}));
    w.LoadControlState(state);
    EXPECT_EQ(w.IsMaximized(), allowed);
    EXPECT_EQ(w.position, (allowed ? ZPoint{100, 100} : ZPoint{10, 20}));
    EXPECT_TRUE(w.HasFlag(ZControlFlag::PositionRestored));
    // Stored back: "maximized" only while it is.
    w.SetFlag(ZControlFlag::SaveWindowSize, true);
    ZXMLItem stored(ZString("ControlState"));
    stored.SetAttribute(ZXMLKey("maximized"), ZVariant(int32_t{1}));
    EXPECT_TRUE(w.StoreControlState(stored));
    EXPECT_EQ(stored.HasAttribute(ZXMLKey("maximized")), allowed);
  }
}

TEST_F(ZWindowState, SizesAreStoredInStyleUnits) {
  ZLoggedControl& w = Window("w", nullptr, {800, 600});
  w.zoom = 2.0;
  w.SetFlag(ZControlFlag::SaveWindowPos, true);
  w.SetFlag(ZControlFlag::SaveWindowSize, true);
  ZXMLItem state(ZString("ControlState"));
  EXPECT_TRUE(w.StoreControlState(state));
  EXPECT_EQ(AttributeText(state, "WindowSize"), "400,300");
  EXPECT_EQ(AttributeText(state, "WindowPos"), "100,100");
  EXPECT_FALSE(state.HasAttribute(ZXMLKey("maximized")));
  for (const auto& [zoom, width] : {std::pair{2.0, 800}, std::pair{1.5, 600}}) {
    ZLoggedControl& back = Window("back", nullptr, {300, 300});
    back.zoom = zoom;
    back.SetFlag(ZControlFlag::SaveWindowPos, true);
    back.SetFlag(ZControlFlag::LayoutValid, true);
    back.LoadControlState(state);
    EXPECT_EQ(back.size.x, width) << zoom;
  }
}

TEST_F(ZWindowState, NamedChildrenAndToolButtonsStoreTheirOwnState) {
  ZLoggedControl& w = Window("w");
  w.SetFlag(ZControlFlag::SaveSubControlState, true);
  auto makeChild = [&](const char* name, bool saves) {
    auto* child = new ZCountingControl(&w, name);
    child->SetFlag(ZControlFlag::EnableSaveState, saves);
    return child;
  };
  ZCountingControl* panel = makeChild("panel", true);
  panel->SetFlag(ZControlFlag::Collapsable, true);
  panel->SetCollapsedState(true);
  ZCountingControl* unsaved = makeChild("unsaved", false);
  unsaved->SetFlag(ZControlFlag::Collapsable, true);
  ZCountingControl* nameless = makeChild("", true);
  nameless->SetFlag(ZControlFlag::Collapsable, true);
  ZCountingControl* plain = makeChild("plain", true);
  uint8_t loop = 1;
  auto button = std::make_unique<ZToolButton>();
  button->name = ZString("loop");
  button->toggleState = &loop;
  button->flags = ZToolButton::kSaveState;
  ZToolButton* loopButton = button.get();
  w.AddSubObject(std::move(button));
  EXPECT_EQ(loopButton->owner, &w);

  ZXMLItem state(ZString("ControlState"));
  state.AddSubItem(ZString("plain"));
  EXPECT_TRUE(w.StoreControlState(state));
  EXPECT_EQ(AttributeText(state, "loop"), "1");
  ASSERT_NE(state.FindSubItem(ZString("panel")), nullptr);
  EXPECT_EQ(AttributeText(*state.FindSubItem(ZString("panel")), "collapsed"), "1");
  EXPECT_EQ(state.FindSubItem(ZString("plain")), nullptr);
  EXPECT_EQ(state.FindSubItem(ZString("unsaved")), nullptr);
  EXPECT_EQ(state.FindSubItem(ZString()), nullptr);

  // Loading: the tool button and the panel take their state, the child without an element is
  // told to update its own.
  loop = 0;
  panel->SetCollapsedState(false);
  w.LoadControlState(state);
  EXPECT_EQ(loop, 1);
  EXPECT_TRUE(loopButton->loaded);
  EXPECT_TRUE(panel->IsCollapsed());
  EXPECT_EQ(plain->updates, 1);
  EXPECT_EQ(unsaved->updates, 0);
  // Without the tool-button and window attributes nothing counts as stored.
  ZLoggedControl& empty = Window("empty");
  empty.SetFlag(ZControlFlag::SaveSubControlState, true);
  empty.SetFlag(ZControlFlag::Collapsable, false);
  empty.SetFlag(ZControlFlag::SaveWindowPos, false);
  empty.SetFlag(ZControlFlag::SaveWindowSize, true);
  ZXMLItem nothing(ZString("ControlState"));
  EXPECT_FALSE(empty.StoreControlState(nothing));
}

TEST_F(ZWindowState, APresetRestoresSubControlsButNeverMovesOrCollapsesTheWindow) {
  ZLoggedControl& w = Window("w");
  w.SetFlag(ZControlFlag::SaveWindowPos, true);
  w.SetFlag(ZControlFlag::SaveWindowSize, true);
  w.SetFlag(ZControlFlag::Collapsable, true);
  auto* panel = new ZLoggedControl(&w, "panel");
  panel->SetFlag(ZControlFlag::EnableSaveState, true);
  panel->SetFlag(ZControlFlag::Collapsable, true);
  panel->SetCollapsedState(true);
  w.SetFlag(ZControlFlag::SaveSubControlState, false);
  ZXMLItem preset(ZString("preset"));
  EXPECT_TRUE(w.Store(preset));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::SaveSubControlState));
  ZXMLItem* state = preset.FindSubItem(ZString("state"));
  ASSERT_NE(state, nullptr);
  With(*state, "WindowPos", "500,500");
  With(*state, "WindowSize", "900,900");
  state->SetAttribute(ZXMLKey("collapsed"), ZVariant(int8_t{1}));
  panel->SetCollapsedState(false);
  const ZPoint at = w.position;
  const ZPoint extent = w.size;
  EXPECT_TRUE(w.LoadState(preset));
  EXPECT_TRUE(panel->IsCollapsed());
  EXPECT_FALSE(w.IsCollapsed());
  EXPECT_EQ(w.position, at);
  EXPECT_EQ(w.size, extent);
  EXPECT_TRUE(w.HasFlag(ZControlFlag::SaveWindowPos));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::SaveSubControlState));
  // A preset without a state element changes nothing and is left as it was.
  ZXMLItem bare(ZString("preset"));
  EXPECT_TRUE(w.LoadState(bare));
  EXPECT_EQ(bare.FirstSubItem(), nullptr);
}

TEST_F(ZWindowState, HidingSavesTheStateFileUnlessCancelledWithNoSaveOnCancel) {
  auto window = [&](const char* id) -> ZLoggedControl& {
    ZLoggedControl& w = Window(id);
    w.SetFlag(ZControlFlag::AutoSaveState, true);
    w.SetFlag(ZControlFlag::NoSaveOnCancel, true);
    w.SetFlag(ZControlFlag::SaveWindowPos, true);
    return w;
  };
  ZLoggedControl& w = window("State/../Test");
  const ZString path = w.GetStateFilePath();
  EXPECT_EQ(ZFile::GetFileName(path).ToUtf8(), "Window_State____Test.winstate");
  std::remove(path.ToUtf8().c_str());
  w.ShowWindow();
  system.SetPosition(w, {321, 123});
  w.modalResult = 2;
  w.HideWindow();
  EXPECT_FALSE(FileExists(path));
  w.ShowWindow();
  w.modalResult = 1;
  w.HideWindow();
  ASSERT_TRUE(FileExists(path));
  // The next window of that id opens where this one was.
  ZLoggedControl& next = window("State/../Test");
  next.SetFlag(ZControlFlag::LayoutValid, true);
  EXPECT_FALSE(next.LoadStateFile());
  EXPECT_EQ(next.position, (ZPoint{321, 123}));
  std::remove(path.ToUtf8().c_str());
}

}  // namespace
