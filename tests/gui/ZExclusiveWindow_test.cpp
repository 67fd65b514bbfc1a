#include "gui/ZExclusiveWindow.h"

#include <gtest/gtest.h>

#include "ZWindowsFixture.h"

namespace {

using ZExclusiveWindowTest = ZWindowsTest;

TEST_F(ZExclusiveWindowTest, OnlyTheExclusiveWindowOfOneEditorHandlesMessages) {
  ZLoggedControl& editor = Window("Editor");
  ZLoggedControl& settings = Window("Settings", &editor);
  ZLoggedControl& other = Window("OtherEditor");
  ZLoggedControl& otherDialog = Window("OtherDialog", &other);
  {
    const ZExclusiveWindowScope capture(settings, &settings);
    EXPECT_EQ(&EditorTopWindow(settings), &editor);
    EXPECT_TRUE(settings.HandlesMessages());
    EXPECT_FALSE(editor.HandlesMessages());
    EXPECT_FALSE(editor.IsInputAllowed());
    // Another editor of the process goes on working.
    EXPECT_TRUE(other.HandlesMessages());
    EXPECT_TRUE(otherDialog.HandlesMessages());
    {
      const ZExclusiveWindowScope nested(editor, &editor);
      EXPECT_FALSE(settings.HandlesMessages());
    }
    EXPECT_EQ(ExclusiveWindow(editor), &settings);
  }
  EXPECT_EQ(ExclusiveWindow(settings), nullptr);
  EXPECT_TRUE(editor.HandlesMessages());
}

TEST_F(ZExclusiveWindowTest, MessagesOfExcludedWindowsAreLeftUnhandled) {
  ZLoggedControl& editor = Window("Editor");
  ZLoggedControl& settings = Window("Settings", &editor);
  editor.OpenWindow();
  const ZExclusiveWindowScope capture(settings, &settings);
  platform::NativeEvent move;
  move.kind = platform::NativeEventKind::Move;
  move.window = Handle(editor);
  move.x = 321;
  move.y = 123;
  system.WindowProc(move);
  EXPECT_NE(editor.Position(), (ZPoint{321, 123}));
  move.window = Handle(settings);
  system.WindowProc(move);
  EXPECT_EQ(settings.Position(), (ZPoint{321, 123}));
}

}  // namespace
