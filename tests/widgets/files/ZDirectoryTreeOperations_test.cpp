#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZPath.h"
#include "gui/ZButtonBase.h"
#include "io/ZXMLItem.h"
#include "tests/core/ZTempFolder.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "widgets/files/ZDirectoryTreeCreator.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/menus/ZMenu.h"

namespace {

// Answers every modal window in turn: edit dialogs, message boxes and menus.
class ZDirectoryTreeOperationsTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    tree = new ZDirectoryTree(main, ZString("DirectoryTree"), folder.Path(), false, true);
    tree->favouritesPath = ZString::FromUtf8(favourites.Native("FavouritePaths.xml"));
  }

  // Remembers the menu's item texts, then chooses the item with the command (-1: closes it).
  Step Choose(int32_t command) {
    return [this, command](ZControl& window) {
      auto& menu = dynamic_cast<ZMenu&>(window);
      menuItems.clear();
      for (int32_t i = 0; i < menu.GetCount(); ++i) {
        auto* item = dynamic_cast<ZMenuItem*>(menu.GetItem(i));
        menuItems.push_back(item == nullptr || !item->GetEnabled() ? "-" : std::to_string(item->commandId));
      }
      for (int32_t i = 0; i < menu.GetCount(); ++i) {
        auto* item = dynamic_cast<ZMenuItem*>(menu.GetItem(i));
        if (item != nullptr && item->commandId == command) {
          menu.SetSelection(i, false);
          menu.ActivateCurrentItem();
          return;
        }
      }
      menu.EndModal(ZMenu::kCancelled);
    };
  }
  ZDirectoryNode* Node(const char* path) { return tree->FindNode(ZString::FromUtf8(path), false); }
  // The root was listed when the window showed; folders made since need a new listing.
  void Select(const char* path) {
    tree->ResetNode(*tree->Root());
    tree->Root()->Set(ZTreeItem::kItemOpen, true);
    tree->SelectRelativePath(ZString::FromUtf8(path), false);
  }

  ZTempFolder favourites;
  ZDirectoryTree* tree = nullptr;  // a child of main
  std::vector<std::string> menuItems;
};

TEST_F(ZDirectoryTreeOperationsTest, CreateMakesNestedTrimmedFoldersAndSelectsTheLast) {
  folder.MakeFolder("Audio");
  Select("Audio");
  Script({Type("  Mix/Stems  ")});
  tree->OnCreateClicked(nullptr);
  EXPECT_TRUE(folder.Exists("Audio/Mix/Stems"));
  ASSERT_NE(tree->Selection(), nullptr);
  EXPECT_EQ(tree->Selection()->GetRelativePath().ToUtf8(), "Audio/Mix/Stems");
  EXPECT_TRUE(Node("Audio/Mix")->Has(ZTreeItem::kItemOpen));

  // A name that climbs out of the folder is refused and shown.
  Script({Type("../outside"), Answer(0)});
  tree->OnCreateClicked(nullptr);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Root()).parent_path() /
                                       "outside"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Invalid file name \"..\".");
}

TEST_F(ZDirectoryTreeOperationsTest, RenameStaysInItsFolderAndKeepsTheNameOnFailure) {
  folder.MakeFolder("Audio/Old");
  folder.MakeFolder("Audio/Taken");
  Select("Audio/Old");
  Script({Type("New")});
  tree->OnRenameClicked(nullptr);
  EXPECT_TRUE(folder.Exists("Audio/New"));
  EXPECT_EQ(tree->Selection()->name.ToUtf8(), "New");

  Script({Type("Taken"), Answer(0)});
  tree->OnRenameClicked(nullptr);
  EXPECT_EQ(tree->Selection()->name.ToUtf8(), "New");
  EXPECT_TRUE(folder.Exists("Audio/New"));
  ASSERT_EQ(messages.size(), 1u);
  const std::string expected = "Could not rename file \"" + folder.Native("Audio/New") +
                               "\" to \"" + folder.Native("Audio/Taken") + "\".";
  EXPECT_EQ(messages[0].substr(0, expected.size()), expected);
}

TEST_F(ZDirectoryTreeOperationsTest, DeleteAsksWithTheFocusOnNoAndNeverFollowsLinks) {
  ZTempFolder outside;
  outside.Put("keep/file", "x");
  folder.MakeFolder("Doomed/inner");
  std::filesystem::create_directory_symlink(outside.Native("keep"), folder.Native("Doomed/link"));
  Select("Doomed");
  Script({Answer(1)});
  tree->OnDeleteClicked(nullptr);
  EXPECT_TRUE(folder.Exists("Doomed"));
  ASSERT_EQ(focusOnNo.size(), 1u);
  EXPECT_TRUE(focusOnNo[0]);

  Script({Answer(0)});
  tree->OnDeleteClicked(nullptr);
  EXPECT_FALSE(folder.Exists("Doomed"));
  EXPECT_EQ(outside.Get("keep/file"), "x");
  EXPECT_EQ(tree->Selection(), tree->Root());

  // The root's own folder: no root, no rows.
  Script({Answer(0)});
  tree->OnDeleteClicked(nullptr);
  EXPECT_EQ(tree->Root(), nullptr);
  EXPECT_TRUE(tree->Rows().empty());
}

TEST_F(ZDirectoryTreeOperationsTest, NamesThatAreNotUtf8ListRenameAndDelete) {
  const std::string bad = "take\xff\xc3(<1>";
  folder.MakeFolder(bad + "/inner");
  Select("");
  ASSERT_EQ(tree->Root()->ChildCount(), 1);
  ZDirectoryNode* node = tree->Root()->Child(0);
  EXPECT_EQ(detail::SystemPath(node->GetPath()), folder.Native(bad));
  tree->SelectRow(tree->RowOf(node), false);
  Script({Type("renamed")});
  tree->OnRenameClicked(nullptr);
  EXPECT_TRUE(folder.Exists("renamed/inner"));
  Script({Answer(0)});
  tree->OnDeleteClicked(nullptr);
  EXPECT_FALSE(folder.Exists("renamed"));
  EXPECT_EQ(messages.size(), 1u);  // the question, no error

  folder.MakeFolder(bad);
  Select("");
  node = tree->Root()->Child(0);
  tree->SelectRow(tree->RowOf(node), false);
  Script({Answer(0)});
  tree->OnDeleteClicked(nullptr);
  EXPECT_FALSE(folder.Exists(bad));
}

TEST_F(ZDirectoryTreeOperationsTest, AFolderNameNeverChangesTheQuestionsMarkup) {
  const std::string markup = ZDirectoryTree::DeleteQuestion(ZString("<b>x&y</b>")).ToUtf8();
  EXPECT_NE(markup.find("<cred>&lt;b&gt;x&amp;y&lt;/b&gt;</cred>"), std::string::npos) << markup;
}

TEST_F(ZDirectoryTreeOperationsTest, FavouritesAreSortedInTheMenuAndKeptInFileOrder) {
  for (const char* name : {"b", "A", "a"}) folder.MakeFolder(name);
  // No file: the two commands only.
  Script({Choose(-1)});
  tree->OnFavouritesClicked(nullptr);
  EXPECT_EQ(menuItems, (std::vector<std::string>{"10000", "10001"}));

  for (const char* name : {"b", "A", "a"}) {
    Select(name);
    Script({Choose(ZDirectoryTree::kAddFavourite)});
    tree->OnFavouritesClicked(nullptr);
  }
  ZXMLItem document;
  document.LoadFromFile(tree->favouritesPath);
  EXPECT_EQ(document.GetName().ToUtf8(), "FavouritePaths");
  std::vector<std::string> stored;
  for (ZXMLItem* item = document.FirstSubItem(); item != nullptr; item = item->NextSibling())
    stored.push_back(item->GetValue().ToString().ToUtf8());
  EXPECT_EQ(stored, (std::vector<std::string>{folder.Native("b"), folder.Native("A"),
                                              folder.Native("a")}));
  Script({Choose(-1)});
  tree->OnFavouritesClicked(nullptr);
  EXPECT_EQ(menuItems, (std::vector<std::string>{"0", "1", "2", "-", "10000", "10001"}));
  // Case is ignored and the sort is stable: "A" was added before "a".
  EXPECT_EQ(tree->menuPaths[0].ToUtf8(), folder.Native("A"));
  EXPECT_EQ(tree->menuPaths[1].ToUtf8(), folder.Native("a"));
  EXPECT_EQ(tree->menuPaths[2].ToUtf8(), folder.Native("b"));

  // A duplicate is refused.
  Script({Choose(ZDirectoryTree::kAddFavourite), Answer(0)});
  tree->OnFavouritesClicked(nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Directory '" + folder.Native("a") + "' already is in the Favourites.");

  // A favourite whose folder is gone: "No" keeps it, "Yes" removes it.
  std::filesystem::remove_all(folder.Native("b"));
  Script({Choose(2), Answer(1)});
  tree->OnFavouritesClicked(nullptr);
  Script({Choose(-1)});
  tree->OnFavouritesClicked(nullptr);
  EXPECT_EQ(tree->menuPaths.Count(), 3);
  Script({Choose(2), Answer(0)});
  tree->OnFavouritesClicked(nullptr);
  Script({Choose(-1)});
  tree->OnFavouritesClicked(nullptr);
  EXPECT_EQ(tree->menuPaths.Count(), 2);

  // Choosing one opens the drive view down to it.
  Script({Choose(0)});
  tree->OnFavouritesClicked(nullptr);
  EXPECT_TRUE(tree->Root()->rootPath.IsEmpty());
  ASSERT_NE(tree->Selection(), nullptr);
  EXPECT_EQ(tree->Selection()->GetPath().ToUtf8(), folder.Native("A"));
}

TEST_F(ZDirectoryTreeOperationsTest, AnUnreadableFavouritesFileIsReportedAndLeftAlone) {
  const std::string broken("\x01\x02\xff\x00zz", 6);
  favourites.Put("FavouritePaths.xml", broken);
  Script({Choose(ZDirectoryTree::kAddFavourite), Answer(0)});
  tree->OnFavouritesClicked(nullptr);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(favourites.Get("FavouritePaths.xml"), broken);
}

TEST_F(ZDirectoryTreeOperationsTest, OnlyTheDriveViewHasTheShortcutColumn) {
  tree->CreateButtons(nullptr, false);
  EXPECT_TRUE(tree->shortcutButtons.empty());
  auto* drives = new ZDirectoryTree(main, ZString("Drives"), ZString(), false, false);
  drives->CreateButtons(nullptr, false);
  EXPECT_EQ(drives->shortcutButtons.size(), 5u);
  EXPECT_EQ(drives->shortcutPaths[0].ToUtf8(), "");
  int32_t buttons = 0;
  for (ZControl* child : drives->children)
    buttons += dynamic_cast<ZButton*>(child) != nullptr ? 1 : 0;
  EXPECT_EQ(buttons, 3 + 7);
  // The two menu buttons carry their colorize colours.
  const auto colorize = [&](const char* id) {
    const ZControl* button = drives->FindDescendant(ZString::FromUtf8(id));
    return button != nullptr ? button->colour : 0u;
  };
  EXPECT_EQ(colorize("Drives"), 0xff007f1bu);
  EXPECT_EQ(colorize("Favourites"), 0xff7f0000u);
  drives->OnShortcutClicked(nullptr);  // no sender: nothing
  ZClickEventPayload click{nullptr, drives->shortcutButtons[3], nullptr, {}};
  drives->OnShortcutClicked(&click);
  EXPECT_EQ(drives->Root()->rootPath, drives->shortcutPaths[3]);
}

TEST_F(ZDirectoryTreeOperationsTest, TheDescriptionTypeBuildsADriveViewTree) {
  ZInstalledRegistry installed;
  RegisterDirectoryTreeCreator(installed.registry);
  auto description =
      ParseDescription(R"(<panel><directorytree showroot="0" minvisiblerows="4"/></panel>)");
  const size_t before = main->children.size();
  installed.registry.CreateChildren(*main, *description, false);
  ASSERT_EQ(main->children.size(), before + 1);
  auto* made = dynamic_cast<ZDirectoryTree*>(main->children[before]);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Root()->rootPath.IsEmpty());
  EXPECT_FALSE(made->HasTreeFlag(ZTreeControl::kShowRoot));
  EXPECT_EQ(made->minVisibleRows, 4);
  EXPECT_EQ(made->itemHeight, 18);  // room for icons
  EXPECT_EQ(made->Root()->options, ZDirectoryNode::kLoadSettings);
}

}  // namespace
