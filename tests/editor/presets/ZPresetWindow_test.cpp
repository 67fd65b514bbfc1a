#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"
#include "gui/ZToolButton.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/editor/presets/ZPresetWindowFixture.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"

namespace {

using namespace preset_window_test;

std::string CountText(const ZPresetFolderItem& item) {
  const std::string total = std::to_string(item.counts.total);
  return item.filtered ? std::to_string(item.counts.matching) + " of " + total : total;
}

TEST_F(PresetWindowTest, TwentyFoldersAtAnyDepthTurnAutoOpenOnAndCloseTheFirstLevel) {
  for (const int32_t folders : {19, 20}) {
    database.Clear();
    ZXMLItem& outer = AddFolder(database, "outer");
    AddPreset(outer, "p");
    for (int32_t i = 1; i < folders; ++i) AddFolder(i % 2 == 0 ? outer : database, "f" + std::to_string(i));
    ZPresetWindow& window = Open();
    const bool on = folders >= ZPresetWindow::kAutoOpenFolders;
    EXPECT_EQ(window.autoOpen != 0, on) << folders;
    ZPresetFolderItem& root = *window.RootFolder();
    EXPECT_TRUE(root.Has(ZTreeItem::kItemOpen));
    for (int32_t i = 0; i < root.ChildCount(); ++i)
      EXPECT_EQ(root.GetChild(i)->Has(ZTreeItem::kItemOpen), !on) << folders << " " << i;
    EXPECT_EQ(window.Tree().HasTreeFlag(ZTreeControl::kOpenOnSelect), on);
    window.RebuildTree();
    EXPECT_EQ(window.RootFolder()->GetChild(0)->Has(ZTreeItem::kItemOpen), !on);
    manager.DeletePresetsWindow();
  }
}

TEST_F(PresetWindowTest, ANamelessDatabaseHasNoNameToolsAndItsFolderButtonsWork) {
  database.AddSubItem(ZString("preset"))->AddSubItem(ZString("s"));
  AddPreset(database, "named");
  ZPresetWindow& window = Open();
  EXPECT_FALSE(window.PresetsHaveNames());
  EXPECT_EQ(window.SearchField(), nullptr);
  EXPECT_EQ(window.InformationField(), nullptr);
  EXPECT_EQ(window.presetRename, nullptr);
  std::vector<std::string> tools;
  for (const auto& button : window.List().subObjects) tools.push_back(Utf8(button->name));
  EXPECT_EQ(tools, (std::vector<std::string>{"RandomPreset", "Previous", "Next"}));
  // Only the named preset is listed, and its name is left alone.
  EXPECT_EQ(Listed(window), std::vector<std::string>{"named"});

  Script({Type("New")});
  window.AddFolder(nullptr);
  ASSERT_EQ(window.RootFolder()->ChildCount(), 1);
  EXPECT_EQ(window.Tree().Selected(), &Child(*window.RootFolder(), 0));
  EXPECT_EQ(Utf8(Child(*window.RootFolder(), 0).name), "New");
  EXPECT_TRUE(window.folderDelete->HasFlag(ZControlFlag::Enabled));
}

TEST_F(PresetWindowTest, TheCurrentPresetIsSelectedAtOpeningAndAgainAfterTheSavedState) {
  ZXMLItem& a = AddFolder(database, "A");
  AddPreset(database, "top");
  ZXMLItem& b = AddFolder(a, "B");
  AddPreset(b, "p1");
  AddPreset(b, "p2");
  manager.GetIdentity().Set(ZString("A~B~p2"), ZString("p2"));
  ZPresetWindow& first = Open();
  ZPresetFolderItem* selected = first.Tree().Selected();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(Utf8(selected->name), "B");
  EXPECT_EQ(Listed(first), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(first.List().GetCurrentIndex(), 1);

  // A state saved elsewhere (the root selected, the first row) does not win over the preset.
  first.Tree().SelectItem(*first.RootFolder());
  first.Refresh();
  first.List().SetSelection(0, false);
  first.sorted = 1;
  ZXMLItem state;
  first.StoreControlState(state);
  manager.DeletePresetsWindow();

  ZPresetWindow& second = Open();
  second.LoadControlState(state);
  ASSERT_NE(second.Tree().Selected(), nullptr);
  EXPECT_EQ(Utf8(second.Tree().Selected()->name), "B");
  EXPECT_EQ(second.List().GetCurrentIndex(), 1);
  EXPECT_EQ(second.sorted, 1);
  EXPECT_EQ(second.favouritesOnly, 0);
}

TEST_F(PresetWindowTest, AnUnknownCurrentPresetSelectsNothingAndTheRefreshSelectsTheRoot) {
  AddPreset(AddFolder(database, "A"), "p");
  manager.GetIdentity().Set(ZString("A~gone"), ZString("gone"));
  ZPresetWindow& window = Open();
  EXPECT_EQ(window.Tree().Selected(), window.RootFolder());
  EXPECT_EQ(window.SelectedFolder(), window.RootFolder());
  EXPECT_EQ(window.List().GetCount(), 0);
}

TEST_F(PresetWindowTest, AManagerNeverHoldsTwoWindows) {
  AddPreset(database, "p");
  ZPresetWindow& window = Open();
  EXPECT_EQ(manager.GetPresetsWindow(), &window);
  const size_t open = module->Windows().OpenWindows().size();
  // Shown: the second click closes it.
  EXPECT_EQ(ZPresetWindow::ShowPresetsWindow(manager, *main, false), nullptr);
  EXPECT_EQ(manager.GetPresetsWindow(), nullptr);
  EXPECT_EQ(module->Windows().OpenWindows().size(), open - 1);
  ZPresetWindow* again = ZPresetWindow::ShowPresetsWindow(manager, *main, false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(module->Windows().OpenWindows().size(), open);
  // A new file for the manager takes the window away.
  manager.SetFolder(nullptr, ZString(), nullptr, folder.Path("other.presets"));
  EXPECT_EQ(manager.GetPresetsWindow(), nullptr);
}

TEST_F(PresetWindowTest, FolderCaptionsCountEveryDepthAndLeaveOutTheTopRandomizers) {
  ZPresetWindow& empty = Open();
  EXPECT_EQ(Utf8(ZPresetWindow::FolderCaption(ZString("Root"), {0, 0}, false)),
            "<p singleline=1>Root <alpha value=120><i>(0)");
  EXPECT_EQ(Utf8(empty.RootFolder()->CaptionText()), "Root");
  EXPECT_EQ(empty.RootFolder()->ChildCount(), 0);
  manager.DeletePresetsWindow();

  ZXMLItem& pads = AddFolder(database, "Pads");
  ZXMLItem& deep = AddFolder(AddFolder(pads, "Only sub-folders"), "Deep");
  ZXMLItem& rules = AddFolder(database, "Randomizer");
  AddFolder(deep, "Randomizer");  // nested: counted above, no item
  for (int32_t i = 0; i < 115; ++i) AddPreset(i < 60 ? pads : deep, "Pad " + std::to_string(i));
  AddPreset(*deep.FindSubItem(ZString("Directory")), "Bass nested");
  AddPreset(pads, "Lead Bass 2");
  AddPreset(pads, "Bass 1");
  AddPreset(pads, "Warmth", "Warm and soft");
  AddPreset(pads, "last");
  AddPreset(rules, "Bass rule");
  ZPresetWindow& window = Open();
  ZPresetFolderItem& root = *window.RootFolder();
  ASSERT_EQ(root.ChildCount(), 1);  // "Pads" only
  ZPresetFolderItem& padsItem = Child(root, 0);
  ZPresetFolderItem& onlySub = Child(padsItem, 0);
  EXPECT_EQ(Child(onlySub, 0).ChildCount(), 0);
  EXPECT_EQ(CountText(root), "120");
  EXPECT_EQ(CountText(onlySub), "56");

  Search(window, "bass");
  EXPECT_EQ(CountText(root), "3 of 120");
  EXPECT_EQ(CountText(padsItem), "3 of 120");
  EXPECT_EQ(CountText(onlySub), "1 of 56");
  EXPECT_EQ(CountText(Child(onlySub, 0)), "1 of 56");
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"Bass nested", "Lead Bass 2", "Bass 1", "Bass rule"}));
  Search(window, "");
  EXPECT_EQ(window.List().GetCount(), 0);  // the root holds no preset directly
}

TEST_F(PresetWindowTest, SearchTextsMatchNameAndInformationTogether) {
  AddPreset(database, "Lead Bass 2");
  AddPreset(database, "Bass 1");
  AddPreset(database, "Pad", "Warm strings");
  ZPresetWindow& window = Open();
  const struct {
    const char* search;
    std::vector<std::string> listed;
  } cases[] = {
      {"bass lead", {"Lead Bass 2"}},
      {"bass|lead", {"Lead Bass 2", "Bass 1"}},
      {"bass  lead", {"Lead Bass 2"}},
      {"b\xC3\xA4ss", {"Lead Bass 2", "Bass 1"}},
      {"warm", {"Pad"}},
      {"pad warm", {"Pad"}},
      {"2 bass", {"Lead Bass 2"}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    Search(window, c.search);
    EXPECT_EQ(Listed(window), c.listed) << c.search;
  }
}

TEST_F(PresetWindowTest, ADatabaseReadAgainBehindTheWindowRebuildsTheTreeAtTheNextRefresh) {
  AddPreset(AddFolder(database, "Old"), "p");
  ZPresetWindow& window = Open();
  window.Tree().SelectItem(Child(*window.RootFolder(), 0));
  window.Refresh();
  database.Clear();
  AddPreset(AddFolder(database, "New folder"), "q");
  AddPreset(database, "top");
  database.SaveZBXToFile(folder.Path("db.presets"), false);
  manager.LoadPresets();  // another instance saved: the elements are replaced
  window.Refresh();
  ASSERT_EQ(window.RootFolder()->ChildCount(), 1);
  EXPECT_EQ(Utf8(Child(*window.RootFolder(), 0).name), "New folder");
  EXPECT_EQ(window.SelectedFolder(), window.RootFolder());
  EXPECT_EQ(Listed(window), std::vector<std::string>{"top"});
}

TEST_F(PresetWindowTest, AutoOpenListsEveryPresetBelowAFolderOfSubFoldersWithoutReordering) {
  ZXMLItem& outer = AddFolder(database, "Outer");
  AddPreset(AddFolder(outer, "One"), "a");
  AddPreset(AddFolder(outer, "Two"), "b");
  ZPresetWindow& window = Open();
  window.Tree().SelectItem(Child(*window.RootFolder(), 0));
  for (const bool on : {false, true}) {
    window.autoOpen = on ? 1 : 0;
    window.Refresh();
    EXPECT_EQ(Listed(window), on ? (std::vector<std::string>{"a", "b"}) : std::vector<std::string>{});
    EXPECT_EQ((window.List().options & ZListBox::kItemsMovable) != 0, !on);
    EXPECT_EQ(window.Tree().HasTreeFlag(ZTreeControl::kOpenOnSelect), on);
  }
}

TEST_F(PresetWindowTest, MakingAnItemVisibleOpensItsAncestors) {
  AddPreset(AddFolder(AddFolder(database, "A"), "B"), "p");
  ZPresetWindow& window = Open();
  ZPresetFolderItem& a = Child(*window.RootFolder(), 0);
  ZPresetFolderItem& b = Child(a, 0);
  a.Set(ZTreeItem::kItemOpen, false);
  window.Tree().RebuildRows();
  EXPECT_LT(window.Tree().RowOf(&b), 0);
  window.Tree().ScrollToItem(&b);
  EXPECT_TRUE(a.Has(ZTreeItem::kItemOpen));
  EXPECT_GE(window.Tree().RowOf(&b), 0);
  EXPECT_EQ(ZPresetWindow::FindFolderItem(*window.RootFolder(), *b.folder), &b);
}

TEST_F(PresetWindowTest, DuplicateNamesAreCountedUpAndSavedAfterTheRefresh) {
  ZXMLItem& pads = AddFolder(database, "Pads");
  for (int32_t i = 0; i < 3; ++i) AddPreset(pads, "Pad");
  ZPresetWindow& window = Open();
  window.Tree().SelectItem(Child(*window.RootFolder(), 0));
  window.Refresh();
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"Pad", "Pad A", "Pad B"}));
  EXPECT_EQ(SavedNames(), "Pad;Pad;Pad;");  // not from inside the refresh
  Tick();
  EXPECT_EQ(SavedNames(), "Pad;Pad A;Pad B;");
  EXPECT_EQ(window.FillPresetList(*window.SelectedFolder()->folder, false, nullptr), 0);

  AddPreset(*window.SelectedFolder()->folder, "Pad");
  window.Refresh();
  Tick();
  EXPECT_EQ(SavedNames(), "Pad;Pad A;Pad B;Pad C;");

  const struct {
    const char* name;
    const char* next;
  } steps[] = {{"", "X"}, {"LEAD", "LEAE"}, {"Bass Z", "Bass Z A"}, {"Brass 2", "Brass 2 A"},
               {"pad", "pad A"}, {"PAD", "PAE"}};
  for (const auto& step : steps)
    EXPECT_EQ(Utf8(ZPresetWindow::NextDuplicateName(ZString::FromUtf8(step.name))), step.next);
}

TEST_F(PresetWindowTest, NamesDifferingInCaseAreDuplicatesButNotUnderASearchOrAutoOpen) {
  AddPreset(database, "x");
  ZPresetWindow& window = Open();
  for (const char* name : {"Pad", "PAD", "Pad"}) AddPreset(*window.RootFolder()->folder, name);
  // Auto-open in the root and a search text list the names unchanged.
  window.autoOpen = 1;
  window.Refresh();
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"x", "Pad", "PAD", "Pad"}));
  window.autoOpen = 0;
  Search(window, "pad");
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"Pad", "PAD", "Pad"}));
  Search(window, "");
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"x", "Pad", "PAE", "Pad A"}));
}

TEST_F(PresetWindowTest, FavouritesOnlyWithoutFavouritesDisablesThePresetButtons) {
  AddPreset(database, "a");
  AddPreset(AddFolder(database, "ONLINE EXCHANGE"), "x");
  ZPresetWindow& window = Open();
  EXPECT_TRUE(window.loadButton->HasFlag(ZControlFlag::Enabled));
  EXPECT_FALSE(window.folderRename->HasFlag(ZControlFlag::Enabled));
  // The "Show" toggle as its frame button reports a click.
  ZToolButton* show = nullptr;
  for (const auto& button : window.List().subObjects)
    if (button->name == ZString("ShowFavourite")) show = button.get();
  ASSERT_NE(show, nullptr);
  show->checked.Set(true);
  ZToolButtonPayload click{nullptr, &window.List(), show};
  show->clickEvent.ExecuteImmediately(&click);
  EXPECT_EQ(window.favouritesOnly, 1);
  EXPECT_EQ(window.List().GetCount(), 0);
  for (ZButton* button : {window.loadButton, window.presetRename, window.replaceButton,
                          window.presetDelete, window.submitButton})
    EXPECT_FALSE(button->HasFlag(ZControlFlag::Enabled)) << Utf8(button->id);
  EXPECT_TRUE(window.presetAdd->HasFlag(ZControlFlag::Enabled));
  EXPECT_FALSE(window.submitButton->HasFlag(ZControlFlag::Visible));

  // The exchange folder takes no new folders and no imports, but may be renamed.
  window.favouritesOnly = 0;
  window.Tree().SelectItem(Child(*window.RootFolder(), 0));
  window.Refresh();
  EXPECT_FALSE(window.folderAdd->HasFlag(ZControlFlag::Enabled));
  EXPECT_FALSE(window.importButton->HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(window.folderRename->HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(window.folderDelete->HasFlag(ZControlFlag::Enabled));
}

TEST_F(PresetWindowTest, AShorterListSelectsItsLastRow) {
  for (const char* name : {"a1", "a2", "b1", "b2", "b3"}) AddPreset(database, name);
  ZPresetWindow& window = Open();
  window.List().SetSelection(4, false);
  Search(window, "a");
  EXPECT_EQ(window.List().GetCurrentIndex(), 1);
}

TEST_F(PresetWindowTest, NamesShowAsTextInCaptionsAndList) {
  AddPreset(AddFolder(database, "a<b>&c"), "<b>x</b>");
  ZPresetWindow& window = Open();
  ZPresetFolderItem& item = Child(*window.RootFolder(), 0);
  EXPECT_EQ(Utf8(item.CaptionText()), "a<b>&c");
  EXPECT_EQ(Utf8(ZPresetWindow::FolderCaption(item.name, {1, 1}, true)),
            "<p singleline=1>a&lt;b&gt;&amp;c <alpha value=120><i>(1 of 1)");
  window.Tree().SelectItem(item);
  window.Refresh();
  ASSERT_EQ(window.List().GetCount(), 1);
  const ZCaption& shown = window.List().GetItem(0)->GetCaption().Get();
  EXPECT_FALSE(shown.HasRichText());
  EXPECT_EQ(Utf8(shown.Text), "<b>x</b>");
}

TEST_F(PresetWindowTest, ASaveFailureAfterRenamingIsShownOnce) {
  AddPreset(database, "Pad");
  AddPreset(database, "Pad");
  ZPresetWindow& window = Open();
  ASSERT_EQ(Listed(window), (std::vector<std::string>{"Pad", "Pad A"}));
  // The file's place is taken by a folder: every save fails.
  std::filesystem::remove(folder.Path("db.presets").ToUtf8());
  std::filesystem::create_directory(folder.Path("db.presets").ToUtf8());
  Script({Answer(0)});
  Tick();
  EXPECT_EQ(messages.size(), 1u);
  AddPreset(*window.RootFolder()->folder, "Pad");
  window.Refresh();
  Tick();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"Pad", "Pad A", "Pad B"}));
}

TEST(ZXMLItemMoveSubItem, MovesToTheIndexClampedToTheEnds) {
  const struct {
    int32_t from, to;
    const char* order;
  } cases[] = {{0, 5, "bcda"}, {3, 0, "dabc"}, {1, 1, "abcd"}, {2, 1, "acbd"}, {1, 2, "acbd"}, {0, -3, "abcd"}};
  for (const auto& c : cases) {
    ZXMLItem item;
    for (const char* name : {"a", "b", "c", "d"}) item.AddSubItem(ZString::FromUtf8(name));
    item.MoveSubItem(c.from, c.to);
    std::string order;
    for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling())
      order += Utf8(sub->GetName());
    EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    EXPECT_EQ(item.LastSubItem()->GetName(), ZString::FromUtf8(std::string(1, c.order[3])));
    EXPECT_EQ(item.SubItemCount(), 4);
  }
}

}  // namespace

namespace {

TEST_F(PresetWindowTest, AFailedOperationIsShownAndWithReloadDropsTheHalfDoneChange) {
  AddPreset(database, "saved");
  ZPresetWindow& window = Open();
  const auto fail = [] { throw ZException(ZString("test"), ZString("It went wrong."), 0); };
  for (const bool reload : {false, true}) {
    AddPreset(*window.RootFolder()->folder, reload ? "second" : "first");
    window.Refresh();
    Script({Answer(0)});
    window.RunProtected([&] { fail(); }, reload);
    EXPECT_EQ(messages.back(), "It went wrong.");
    const std::vector<std::string> expected =
        reload ? std::vector<std::string>{"saved"} : std::vector<std::string>{"saved", "first"};
    EXPECT_EQ(Listed(window), expected);
  }
  EXPECT_EQ(messages.size(), 2u);
}

}  // namespace
