#include "widgets/menus/ZMenuHelpHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
  // The stand-alone menu held the pointer while it ran, and let it go.
  const std::string menu = std::to_string(system.GetNativeHandle(owner) + 1);
  const auto& calls = fake.Calls();
  const auto on = std::find(calls.begin(), calls.end(), "capture " + menu + " on");
  ASSERT_NE(on, calls.end());
  EXPECT_NE(std::find(on, calls.end(), "capture " + menu + " off"), calls.end());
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
