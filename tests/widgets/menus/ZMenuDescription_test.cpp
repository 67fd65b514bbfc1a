// Menu rows from texts, menus and menu bars from descriptions, separators, and modal runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZVariant.h"
#include "gui/ZButtonBase.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/gui/ZPointerEvent.h"
#include "tests/widgets/menus/ZMenuFixture.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/menus/ZMenuBar.h"
#include "widgets/values/ZStdIcons.h"

namespace {

const std::string kIconCellOpen =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
    "fillalpha=50 padding=3><center>";

TEST(ZMenuItemMarkup, CellsAndRowsAreExactAndCarryTextAsCharacters) {
  struct Case {
    const char* what;
    ZString made;
    std::string expected;
  };
  const Case cases[] = {
      {"cell with icon 30", ZMenuItem::BuildCellMarkup(30, ZString("Help"), ZString("Shows it.")),
       kIconCellOpen +
           "<img icon=help align=center valign=center></center></td><td valign=center "
           "autosize=1><left><b>Help</b><p><alpha value=128>Shows it.</td></tr>"},
      {"cell without icon", ZMenuItem::BuildCellMarkup(-1, ZString("Reset"), ZString("h")),
       kIconCellOpen +
           "</center></td><td valign=center autosize=1><left><b>Reset</b><p><alpha "
           "value=128>h</td></tr>"},
      {"bold row", ZMenuItem::BuildRowMarkup(ZString("Load"), 116, true),
       kIconCellOpen +
           "<img icon=reset align=center valign=center></center></td><td valign=center>"
           "<left><b>Load</td></tr>"},
      {"plain row without icon", ZMenuItem::BuildRowMarkup(ZString("x"), -1, false),
       kIconCellOpen + "</center></td><td valign=center><left>x</td></tr>"},
      // Entities are decoded, then "<", ">" and "&" of caption and hint become references
      // again, so a file name cannot change the row's markup; quotes stay characters.
      {"escaped cell",
       ZMenuItem::BuildCellMarkup(-1, ZString("a<b>&amp;\"c\""), ZString("<i>x&y")),
       kIconCellOpen +
           "</center></td><td valign=center autosize=1><left><b>a&lt;b&gt;&amp;\"c\"</b><p>"
           "<alpha value=128>&lt;i&gt;x&amp;y</td></tr>"},
      {"escaped row", ZMenuItem::BuildRowMarkup(ZString("</td>&lt;"), -1, true),
       kIconCellOpen + "</center></td><td valign=center><left><b>&lt;/td&gt;&lt;</td></tr>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.made.ToUtf8(), c.expected) << c.what;
}

TEST(ZMenuItemMarkup, ItemsShowTheirRowAsARichTextCaptionWithoutBorders) {
  const ZMenuItem cell(ZString("Help"), ZString("Shows it."), 30, 7);
  EXPECT_TRUE(cell.caption.Get().HasRichText());
  EXPECT_EQ(cell.caption.Get().BorderX, 0);
  EXPECT_EQ(cell.caption.Get().BorderY, 0);
  EXPECT_NE(cell.caption.Get().ContentFlags & ZCaption::kBorderXSet, 0);
  EXPECT_EQ(cell.GetCommandId(), 7);
  EXPECT_TRUE(cell.GetEnabled());
  const auto row = ZMenuItem::InitText(ZString("Row"), -1, 3, false);
  EXPECT_TRUE(row->caption.Get().HasRichText());
  EXPECT_EQ(row->GetCommandId(), 3);
  EXPECT_EQ(row->hint.Length(), 0);
}

TEST(ZCaptionMakers, TextOfAVariantAndAnIconAlone) {
  const ZCaptionRef number = ZCaptionRef::FromText(ZVariant(int32_t{42}), 24);
  EXPECT_EQ(number.GetText().ToUtf8(), "42");
  EXPECT_EQ(number.Get().TextFlags, 24);
  const ZCaptionRef empty = ZCaptionRef::FromText(ZVariant(ZString()), 0x10);
  ASSERT_FALSE(empty.IsEmpty());
  EXPECT_EQ(empty.GetText().Length(), 0);
  EXPECT_EQ(empty.Get().TextFlags, 0x10);
  const ZCaptionRef icon = ZCaptionRef::FromIcon(9, 0);
  EXPECT_EQ(icon.Get().Kind, ZCaption::kStdIcon);
  EXPECT_EQ(icon.Get().ImageNumber, 9);
  EXPECT_NE(icon.Get().ContentFlags & ZCaption::kHasImage, 0);
  EXPECT_EQ(icon.Get().ContentFlags & ZCaption::kHasText, 0);
  EXPECT_EQ(icon.Get().ImageFlags, 0);
}

class ZMenuDescriptionTest : public ZMenuFixture {
 protected:
  void TearDown() override {
    menus.clear();
    ZMenuFixture::TearDown();
  }
  ZMenu& Described(const char* xml) {
    menus.push_back(std::make_unique<ZMenu>(nullptr));
    ZMenu& menu = *menus.back();
    menu.ownStyle = &style;
    menu.LoadFromDescription(*ParseDescription(xml));
    return menu;
  }
  static std::vector<int32_t> Commands(const ZMenu& menu) {
    std::vector<int32_t> commands;
    for (int32_t i = 0; i < menu.GetCount(); ++i) {
      commands.push_back(menu.GetMenuItem(i)->GetCommandId());
    }
    return commands;
  }
  // Native events for the menu's own window, then the modal run.
  int32_t RunWith(ZMenu& menu, std::vector<platform::NativeEvent> events) {
    fake.Advance(1000);  // past the moment after a hide in which clicks are ignored
    menu.ShowWindow();
    for (platform::NativeEvent& e : events) {
      e.window = menu.NativeRecord()->handle;
      fake.Queue(e);
    }
    return menu.ShowModal();
  }
  static platform::NativeEvent KeyDown(uint32_t key) {
    platform::NativeEvent e;
    e.kind = platform::NativeEventKind::KeyDown;
    e.key = key;
    return e;
  }
  static platform::NativeEvent Button(platform::NativeEventKind kind, ZPoint at) {
    return ZPointerEvent(kind, 0, at);
  }
};

TEST_F(ZMenuDescriptionTest, NestedItemsGiveSubmenusOfTheirOwnItemsOnly) {
  ZMenu& menu = Described(
      "<menu itemheight=\"22\"><item text=\"File\" icon=\"help\" id=\"1\">"
      "<item text=\"Open\" id=\"11\"><item text=\"Recent\" id=\"111\"/>"
      "<item text=\"Other\" id=\"112\"/></item><item text=\"Save\" id=\"12\"/></item>"
      "<item text=\"Nameless icon\" icon=\"nosuchicon\"/><item text=\"Bare\"/></menu>");
  EXPECT_EQ(Commands(menu), (std::vector<int32_t>{1, 0, 0}));
  ZMenu* open = menu.GetMenuItem(0)->GetSubmenu();
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(menu.GetMenuItem(0)->OwnsSubmenu());
  EXPECT_EQ(Commands(*open), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(open->itemHeight, 22);  // the settings of the menu it came from
  ZMenu* recent = open->GetMenuItem(0)->GetSubmenu();
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(Commands(*recent), (std::vector<int32_t>{111, 112}));
  EXPECT_EQ(open->GetMenuItem(1)->GetSubmenu(), nullptr);
  EXPECT_EQ(recent->GetMenuItem(0)->GetSubmenu(), nullptr);
  EXPECT_EQ(menu.GetMenuItem(1)->GetSubmenu(), nullptr);
  // Items show their rows: an unknown icon name gives icon 0, no "icon" an empty cell.
  const auto shown = [&](int32_t i) {
    return std::string(menu.GetMenuItem(i)->caption.Get().HasRichText() ? "rich" : "plain");
  };
  EXPECT_EQ(shown(2), "rich");
  EXPECT_EQ(ZStdIcons::FindByName(ZString("nosuchicon")), -1);
  EXPECT_NE(ZMenuItem::BuildRowMarkup(ZString("x"), 0, false).ToUtf8().find("icon=left "),
            std::string::npos);
  // Destroying the top menu takes the whole tree of submenus (the leak check sees it).
}

TEST_F(ZMenuDescriptionTest, ASeparatorIsNeverCurrent) {
  ZMenu& menu = Menu({});
  menu.AddSeparator();
  EXPECT_EQ(menu.GetCount(), 0);  // nothing on an empty menu
  menu.AddItem(ZCaptionRef::FromString(ZString("One"), 0x10), 1);
  menu.AddSeparator();
  menu.AddItem(ZCaptionRef::FromString(ZString("Two"), 0x10), 2);
  ASSERT_EQ(menu.GetCount(), 3);
  const ZMenuItem& rule = *menu.GetMenuItem(1);
  EXPECT_FALSE(rule.GetEnabled());
  EXPECT_EQ(rule.GetCommandId(), 0);
  EXPECT_TRUE(rule.caption.Get().HasRichText());

  menu.ShowWindow();
  menu.SelectItem(0, false);
  ZInputEvent down = Key(ZListKeys::kDown);
  menu.OnEvent(down);
  EXPECT_EQ(menu.GetCurrentIndex(), 2);  // over the separator
  ZInputEvent up = Key(ZListKeys::kUp);
  menu.OnEvent(up);
  EXPECT_EQ(menu.GetCurrentIndex(), 0);
  // A press and release over the separator neither selects it nor chooses the current row.
  const ZRect rect = menu.GetRowRect(1);
  ZInputEvent press;
  press.type = ZInputEvent::kLeftDown;
  press.point = {rect.x1 + 3, rect.y1 + 1};
  menu.OnEvent(press);
  ZInputEvent release = press;
  release.type = ZInputEvent::kLeftUp;
  menu.OnEvent(release);
  EXPECT_EQ(menu.GetCurrentIndex(), 0);
  EXPECT_EQ(menu.chosenCommand, -1);
  EXPECT_EQ(menu.modalResult, 0);
  EXPECT_TRUE(Shown(menu));
  menu.SelectItem(1, false);  // a separator made current by code is still not chosen
  ZInputEvent enter = Key(ZListKeys::kEnter);
  menu.OnEvent(enter);
  EXPECT_EQ(menu.chosenCommand, -1);
  EXPECT_TRUE(Shown(menu));
}

TEST_F(ZMenuDescriptionTest, EveryRunStartsWithoutAChoiceAndEndsWithTwoWithoutOne) {
  ZMenu& menu = Menu({"One", "Two"});
  EXPECT_EQ(RunWith(menu, {KeyDown(ZListKeys::kDown), KeyDown(ZListKeys::kDown),
                           KeyDown(ZListKeys::kEnter)}),
            ZMenu::kChosen);
  EXPECT_EQ(menu.chosenCommand, 2);
  // Escape: the choice of the run before is gone.
  EXPECT_EQ(RunWith(menu, {KeyDown(ZListKeys::kEscape)}), ZMenu::kCancelled);
  EXPECT_EQ(menu.chosenCommand, -1);
  // The "Close" button at the bottom, below the items and the bottom border of 8.
  ASSERT_NE(menu.closeButton, nullptr);
  EXPECT_EQ(menu.closeButton->modalValue, 2);
  const ZPoint close{menu.closeButton->windowPosition.x + 4,
                     menu.closeButton->windowPosition.y + 4};
  EXPECT_GE(close.y, menu.GetRowRect(1).y2);
  EXPECT_EQ(RunWith(menu, {Button(platform::NativeEventKind::ButtonDown, close),
                           Button(platform::NativeEventKind::ButtonUp, close)}),
            ZMenu::kCancelled);
  EXPECT_EQ(menu.chosenCommand, -1);
  // A press outside the menu, which holds the pointer while it runs.
  EXPECT_EQ(RunWith(menu, {Button(platform::NativeEventKind::ButtonDown, {-20, -20})}),
            ZMenu::kCancelled);
  EXPECT_FALSE(Shown(menu));
}

TEST_F(ZMenuDescriptionTest, AMenuForAControlInAChildWindowIsOwnedByThatWindow) {
  ZControl top(nullptr, ZString("Top"));
  top.ownStyle = &style;
  top.InitAsWindow(nullptr, ZString("Top"), false, {0, 0}, {300, 200}, false);
  auto* panel = new ZControl(&top, ZString("Panel"));  // the window owns it
  {
    ZMenu menu(panel);
    EXPECT_EQ(menu.parent, top.GuiRoot());
    EXPECT_NE(menu.window, top.window);
    menu.ShowWindow();
    const auto& made = fake.Get(menu.NativeRecord()->handle);
    EXPECT_EQ(made.owner, top.NativeRecord()->handle);
  }
  EXPECT_TRUE(top.ownedWindows.empty());
}

TEST_F(ZMenuDescriptionTest, TheMenuBarMakesAnEntryPerItemWithOwnedMenus) {
  auto* window = new ZControl(nullptr, ZString("W"));
  std::unique_ptr<ZControl> owner(window);
  window->ownStyle = &style;
  window->InitAsWindow(nullptr, ZString("W"), false, {0, 0}, {300, 200}, false);
  auto* bar = new ZMenuBar(window, ZString("Bar"));
  bar->LoadFromDescription(*ParseDescription(
      "<menubar><item text=\"File\"><item text=\"Quit\" id=\"9\"/></item>"
      "<item text=\"About\"/></menubar>"));
  ASSERT_EQ(bar->EntryCount(), 2);
  EXPECT_EQ(bar->Entry(0).caption.GetText().ToUtf8(), "File");
  ASSERT_NE(bar->Entry(0).GetSubmenu(), nullptr);
  EXPECT_TRUE(bar->Entry(0).OwnsSubmenu());
  EXPECT_TRUE(bar->Entry(0).IsEnabled());
  EXPECT_EQ(Commands(*bar->Entry(0).GetSubmenu()), (std::vector<int32_t>{9}));
  EXPECT_EQ(bar->Entry(1).GetSubmenu(), nullptr);
  EXPECT_TRUE(bar->Entry(1).IsEnabled());
}

TEST_F(ZMenuDescriptionTest, ALargeMenuRunsAHundredTimes) {
  ZMenu& menu = Menu({});
  for (int32_t i = 0; i < 200; ++i) {
    menu.AddItem(std::make_unique<ZMenuItem>(ZString("Preset"), ZString("Loads it."), i % 3, i));
  }
  for (int32_t run = 0; run < 100; ++run) {
    ASSERT_EQ(RunWith(menu, {KeyDown(ZListKeys::kEscape)}), ZMenu::kCancelled) << run;
  }
  EXPECT_GT(menu.columns, 1);
}

}  // namespace
