#include "widgets/menus/ZMenuHelpHooks.h"

#include <gtest/gtest.h>

#include "tests/widgets/menus/ZMenuFixture.h"
#include "widgets/lists/ZListKeys.h"

namespace {

class ZMenuHelpHooksTest : public ZMenuFixture {
 protected:
  // Keys for the next window made, the next help menu's (the scripted handles count up).
  void QueueKeysForNextWindow(std::initializer_list<uint32_t> keys) {
    const platform::WindowHandle next = system.GetNativeHandle(owner) + ++menusRun;
    for (uint32_t key : keys) {
      platform::NativeEvent e;
      e.kind = platform::NativeEventKind::KeyDown;
      e.window = next;
      e.key = key;
      fake.Queue(e);
    }
  }
  void SetUp() override {
    ZMenuFixture::SetUp();
    owner.ownStyle = &style;
    owner.InitAsWindow(nullptr, ZString("Owner"), false, {0, 0}, {200, 100}, false);
  }
  ZControl owner{nullptr, ZString("Owner")};
  platform::WindowHandle menusRun = 0;
};

TEST_F(ZMenuHelpHooksTest, TheHelpMenuAnswersTheChosenCommandOrNothing) {
  ZMenuHelpHooks hooks;
  fake.SetCursorScreenPos(30, 40);
  QueueKeysForNextWindow({ZListKeys::kDown, ZListKeys::kEnter});
  EXPECT_EQ(hooks.RunHelpMenu(owner, ZString("Help"), ZString("Displays information."), 30, 2),
            2);
  QueueKeysForNextWindow({ZListKeys::kEscape});
  EXPECT_EQ(hooks.RunHelpMenu(owner, ZString("Help"), ZString("Displays information."), 30, 2),
            0);
  // The menus were owned by the window and took their windows with them.
  EXPECT_TRUE(owner.ownedWindows.empty());
  EXPECT_EQ(fake.OwnWindowCount(), 1u);
}

TEST_F(ZMenuHelpHooksTest, InstallKeepsHooksInstalledBefore) {
  ZMenuHelpHooks mine;
  ZHelpHooks::Install(&mine);
  ZMenuHelpHooks::Install();
  EXPECT_EQ(ZHelpHooks::Installed(), &mine);
  ZHelpHooks::Install(nullptr);
  ZMenuHelpHooks::Install();
  EXPECT_NE(ZHelpHooks::Installed(), nullptr);
  ZHelpHooks::Install(nullptr);
}

}  // namespace
