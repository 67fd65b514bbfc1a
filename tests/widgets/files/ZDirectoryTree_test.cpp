#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZPath.h"
#include "core/ZSystemFolders.h"
#include "io/ZFile.h"
#include "io/ZXMLItem.h"
#include "tests/core/ZTempFolder.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/files/ZDirectoryTree.h"

namespace {

class ZDirectoryTreeTest : public ZListFixture {
 protected:
  void SetUp() override {
    ZListFixture::SetUp();
    tree = std::make_unique<ZDirectoryTree>(nullptr, ZString("DirectoryTree"), folder.Path(),
                                            false, true);
    Prepare(*tree, 8);
    tree->changedEvent.AddListener(&selections, &ZPostCounter::On<ZControlEventPayload>);
  }
  void TearDown() override {
    tree.reset();
    ZListFixture::TearDown();
  }

  void Settings(const std::string& name, const std::string& attributes) const {
    folder.Put(name + "/.dirsettings", "<?xml version=\"1.0\"?>\n<s " + attributes + "/>\n");
  }

  // The row texts below the root, indented by two blanks per level.
  std::vector<std::string> Rows() {
    tree->RebuildRows();
    std::vector<std::string> texts;
    for (const ZTreeItem* row : tree->Rows()) {
      const auto& node = static_cast<const ZDirectoryNode&>(*row);
      if (row == tree->Root()) continue;
      texts.push_back(std::string(size_t(2 * (node.GetLevel() - 1)), ' ') +
                      node.displayText.ToUtf8());
    }
    return texts;
  }

  ZDirectoryNode& Find(const char* path) {
    ZDirectoryNode* node = tree->FindNode(ZString::FromUtf8(path), false);
    EXPECT_NE(node, nullptr) << path;
    return *node;
  }

  ZTempFolder folder;
  std::unique_ptr<ZDirectoryTree> tree;
  ZPostCounter selections;
};

TEST_F(ZDirectoryTreeTest, ListsVisibleFoldersInPriorityThenNaturalOrder) {
  for (const char* name : {".cache", "Take 10", "take 2", "Take 1", "Minus", "Plus", "Wrap",
                           "Émile", "Zed"})
    folder.MakeFolder(name);
  folder.Put("file.wav", "");
  Settings("Minus", "priority=\"-1\"");
  Settings("Plus", "priority=\"1\" font=\"BOLD\"");
  Settings("Wrap", "priority=\"300\"");  // 44: after "Plus"
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Minus", "Émile", "Take 1", "take 2", "Take 10",
                                               "Zed", "Plus", "Wrap"}));
  EXPECT_EQ(Find("Plus").fontIndex, 1);
  EXPECT_EQ(Find("Zed").fontIndex, -1);
  EXPECT_EQ(Find("Wrap").priority, 44);
  EXPECT_EQ(tree->Root()->GetPath(), folder.Path());
  EXPECT_EQ(Find("Take 1").GetPath().ToUtf8(), folder.Native("Take 1"));
}

TEST_F(ZDirectoryTreeTest, SettingsReadTheTwoKeysAndWrap) {
  struct Case {
    const char* attributes;
    int32_t fontIndex;
    int8_t priority;
  };
  const Case cases[] = {
      {"priority=\"300\"", -1, 44}, {"priority=\"7x\"", -1, 7},  {"priority=\"x\"", -1, 0},
      {"priority=\"-1\"", -1, -1},  {"priority=\"-128\"", -1, -128},
      {"font=\"BOLD\"", 1, 0},      {"font=\"normal\"", 0, 0},   {"font=\"wide\"", 0, 0},
      {"font=\"\"", 0, 0},          {"font=\"blue\" other=\"3\"", 12, 0},
  };
  for (const Case& c : cases) {
    Settings("f", c.attributes);
    const ZDirectoryNode::Settings read = ZDirectoryNode::LoadSettings(folder.Path("f"));
    EXPECT_EQ(read.fontIndex, c.fontIndex) << c.attributes;
    EXPECT_EQ(read.priority, c.priority) << c.attributes;
  }
  // Typed values of a binary document: an 8-bit value as it is, wider ones and floats as 0 or 1.
  ZXMLItem root(ZString("s"));
  root.SetAttribute(ZXMLKey("priority"), ZVariant(int8_t{-5}));
  EXPECT_EQ(ZDirectoryNode::ReadSettings(root).priority, -5);
  root.SetAttribute(ZXMLKey("priority"), ZVariant(int32_t{300}));
  EXPECT_EQ(ZDirectoryNode::ReadSettings(root).priority, 1);
  root.SetAttribute(ZXMLKey("priority"), ZVariant(1e-12f));
  EXPECT_EQ(ZDirectoryNode::ReadSettings(root).priority, 0);
  // Not a document: defaults.
  folder.Put("f/.dirsettings", "\x01\x02garbage<");
  EXPECT_EQ(ZDirectoryNode::LoadSettings(folder.Path("f")).priority, 0);
  EXPECT_EQ(ZDirectoryNode::LoadSettings(folder.Path("f")).fontIndex, -1);
}

TEST_F(ZDirectoryTreeTest, ListsLazilyAndProbesTheExpander) {
  folder.MakeFolder("a/b/c");
  folder.MakeFolder("empty");
  folder.MakeFolder("only/.hidden");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "empty", "only"}));
  ZDirectoryNode& a = Find("a");
  EXPECT_FALSE(a.IsLeaf());
  EXPECT_TRUE(Find("empty").IsLeaf());
  EXPECT_TRUE(Find("only").IsLeaf());  // hidden folders do not count
  // Closed nodes that no lookup walked through are never listed.
  EXPECT_EQ(tree->Root()->Child(0)->ChildCount(), 1);  // FindNode("a") listed it
  EXPECT_EQ(tree->Root()->Child(1)->scanFlags & ZDirectoryNode::kScanned, ZDirectoryNode::kScanned);

  // A probed folder removed from disk keeps its expander until it is opened.
  tree->SetRootPath(folder.Path(), false, false);
  tree->RebuildRows();
  ZDirectoryNode& fresh = *tree->Root()->Child(0);
  EXPECT_FALSE(fresh.IsLeaf());
  std::filesystem::remove_all(folder.Native("a"));
  EXPECT_FALSE(fresh.IsLeaf());
  tree->ToggleOpen(fresh);
  EXPECT_TRUE(fresh.Has(ZTreeItem::kItemOpen));
  EXPECT_EQ(fresh.ChildCount(), 0);
  EXPECT_TRUE(fresh.IsLeaf());
}

TEST_F(ZDirectoryTreeTest, CollapsingAboveTheSelectionSelectsItAndReopeningRelists) {
  folder.MakeFolder("a/b/c");
  tree->SelectRelativePath(ZString("a/b/c"), true);
  EXPECT_EQ(selections.Take(), 1);
  ZDirectoryNode& a = Find("a");
  EXPECT_EQ(tree->Selection(), &Find("a/b/c"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "  b", "    c"}));
  tree->ToggleOpen(a);
  EXPECT_EQ(tree->Selection(), &a);
  EXPECT_EQ(a.ChildCount(), 0);  // forgotten
  folder.MakeFolder("a/new");
  tree->ToggleOpen(a);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "  b", "  new"}));
}

TEST_F(ZDirectoryTreeTest, FindNodeWalksExactNamesWithOrWithoutPartialMatch) {
  folder.MakeFolder("a/b");
  folder.MakeFolder("A");
  EXPECT_EQ(tree->FindNode(ZString(), false), tree->Root());
  EXPECT_EQ(tree->FindNode(ZString("a//b"), true), &Find("a"));  // the empty part matches nothing
  EXPECT_EQ(tree->FindNode(ZString("a//b"), false), nullptr);
  EXPECT_EQ(tree->FindNode(ZString("a/B"), false), nullptr);  // names are case-sensitive
  EXPECT_EQ(Find("A").name.ToUtf8(), "A");
  EXPECT_EQ(Find("a/b").GetRelativePath().ToUtf8(), "a/b");

  tree->SelectPath(folder.Path("a/b/missing"), false);
  EXPECT_EQ(tree->Selection(), &Find("a/b"));
  EXPECT_EQ(selections.Take(), 0);
}

TEST_F(ZDirectoryTreeTest, RootCaptionFollowsShowPath) {
  EXPECT_EQ(tree->rootCaption.GetText().ToUtf8(), "Root");
  EXPECT_EQ(tree->rootCaption.Get().FontIndex, 2);
  tree->SetRootPath(folder.Path(), false, true);
  EXPECT_EQ(tree->rootCaption.GetText(), folder.Path());
  EXPECT_EQ(tree->GetItemCaption(*tree->Root()).GetText(), folder.Path());
  tree->SetRootPath(ZString(), true, true);
  EXPECT_EQ(tree->rootCaption.GetText().ToUtf8(), "Root");
  EXPECT_EQ(selections.Take(), 1);
}

TEST_F(ZDirectoryTreeTest, TheEmptyRootListsMountPointsThenPersonalFolders) {
  tree->SetRootPath(ZString(), false, false);
  tree->RebuildRows();
  const ZDirectoryNode& root = *tree->Root();
  ASSERT_GE(root.ChildCount(), 1);
  EXPECT_EQ(root.Child(0)->name.ToUtf8(), "/");
  EXPECT_EQ(root.Child(0)->displayText.ToUtf8(), "/");
  EXPECT_EQ(root.Child(0)->GetPath().ToUtf8(), "/");
  const ZString home = GetShellFolderPath(kFolderProfile);
  const int32_t at = root.FindChild(home);
  ASSERT_GE(at, 1);
  const ZDirectoryNode& homeNode = *root.Child(at);
  EXPECT_EQ(homeNode.displayText, ZFile::GetFileName(home));
  EXPECT_EQ(homeNode.priority, 1);
  EXPECT_EQ(root.Child(root.ChildCount() - 1)->priority, 1);  // after every drive
  ASSERT_FALSE(tree->Rows().empty());
  EXPECT_EQ(tree->GetItemCaption(*tree->Rows()[0]).GetText().ToUtf8(), "Root");

  // Absolute paths start at the entry that holds them.
  folder.MakeFolder("x/y");
  const ZDirectoryNode* deep = tree->FindNode(folder.Path("x/y"), false);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->GetPath(), folder.Path("x/y"));
  EXPECT_EQ(tree->FindNode(folder.Path("x/missing"), true), deep->Parent());
  EXPECT_EQ(tree->FindNode(ZString("/"), false), root.Child(0));
}

TEST_F(ZDirectoryTreeTest, SavedStateRestoresOpenFoldersAndSelection) {
  folder.MakeFolder("a/b/c");
  folder.MakeFolder("x/y");
  tree->SelectRelativePath(ZString("a/b"), false);
  ZXMLItem state(ZString("DirectoryTree"));
  EXPECT_TRUE(tree->StoreControlState(state));
  ZXMLItem* selected = state.FindSubItem(ZString("selected"));
  ASSERT_NE(selected, nullptr);
  ASSERT_EQ(selected->SubItemCount(), 2);
  EXPECT_EQ(selected->FirstSubItem()->GetAttributeText(ZXMLKey("id"), ZString()).ToUtf8(), "a");
  ZXMLItem* open = state.FindSubItem(ZString("item"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetAttributeText(ZXMLKey("id"), ZString()).ToUtf8(), "a");  // "x" is closed

  auto other = std::make_unique<ZDirectoryTree>(nullptr, ZString("DirectoryTree"), folder.Path(),
                                                false, true);
  Prepare(*other, 8);
  other->LoadControlState(state);
  other->RebuildRows();
  EXPECT_EQ(other->Selection()->GetRelativePath().ToUtf8(), "a/b");
  EXPECT_EQ(other->Rows().size(), 4u);  // root, a, b, x

  // A vanished level: the deepest folder that still exists.
  std::filesystem::remove_all(folder.Native("a/b"));
  other->LoadControlState(state);
  EXPECT_EQ(other->Selection()->GetRelativePath().ToUtf8(), "a");
}

TEST_F(ZDirectoryTreeTest, DeleteNodeMovesTheSelectionUpAndTheRootEmptiesTheTree) {
  folder.MakeFolder("a/a1");
  folder.MakeFolder("b");
  tree->SetOpenRecursive(nullptr, true, true);
  tree->SelectRelativePath(ZString("b"), false);
  tree->DeleteNode(&Find("b"), true);
  EXPECT_EQ(tree->Selection(), &Find("a/a1"));  // the previous sibling's last descendant
  EXPECT_EQ(selections.Take(), 1);
  // A previous sibling without sub-folders is the new selection itself.
  folder.MakeFolder("c");
  folder.MakeFolder("d");
  tree->ResetNode(*tree->Root());
  tree->SelectRelativePath(ZString("d"), false);
  tree->DeleteNode(&Find("d"), false);
  EXPECT_EQ(tree->Selection(), &Find("c"));
  tree->SelectRelativePath(ZString("a"), false);
  tree->DeleteNode(&Find("a"), false);
  EXPECT_EQ(tree->Selection(), tree->Root());
  tree->DeleteNode(tree->Root(), true);
  EXPECT_EQ(tree->Root(), nullptr);
  EXPECT_TRUE(tree->Rows().empty());
  EXPECT_EQ(tree->Selection(), nullptr);
  tree->SetRootPath(folder.Path(), false, false);  // the options given at construction
  EXPECT_EQ(tree->Root()->options, ZDirectoryNode::kLoadSettings);
}

TEST_F(ZDirectoryTreeTest, RowsListFoldersOnOpeningAndForgetThemOnClosing) {
  folder.MakeFolder("a/a1");
  ZPostCounter checks, opens;
  tree->checkEvent.AddListener(&checks, &ZPostCounter::On<ZTreeItemEventPayload>);
  tree->openEvent.AddListener(&opens, &ZPostCounter::On<ZTreeItemEventPayload>);
  // Found once: a lookup lists the folders on its way.
  ZDirectoryNode& a = Find("a");
  tree->ToggleOpen(a);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "  a1"}));
  tree->SelectRelativePath(ZString("a/a1"), false);
  // Closing an ancestor of the current node makes it current and drops its children.
  tree->ToggleOpen(a);
  EXPECT_EQ(tree->Selection(), &a);
  EXPECT_EQ(a.ChildCount(), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
  // A folder made while closed shows when the node opens again.
  folder.MakeFolder("a/a2");
  tree->ToggleOpen(a);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "  a1", "  a2"}));
  EXPECT_EQ(opens.Take(), 3);
  selections.Take();
  tree->SelectRow(tree->RowOf(tree->Selection()), true);
  EXPECT_EQ(selections.Take(), 0);

  // 2 and 3 uncheck; a disabled node ignores the toggle.
  ZDirectoryNode& a1 = Find("a/a1");
  for (uint8_t state : {0, 1, 2, 3}) {
    a1.SetCheckState(state);
    tree->ToggleCheck(a1);
    EXPECT_EQ(a1.CheckState(), state == 0 ? 1 : 0) << int(state);
  }
  a1.Set(ZTreeItem::kItemEnabled, false);
  tree->ToggleCheck(a1);
  EXPECT_EQ(a1.CheckState(), 0);
  EXPECT_EQ(checks.Take(), 4);
}

TEST_F(ZDirectoryTreeTest, AHiddenRootShowsItsFirstFolderOrNoRows) {
  tree->SetTreeFlag(ZTreeControl::kShowRoot, false);
  tree->RebuildRows();
  EXPECT_TRUE(tree->Rows().empty());
  EXPECT_EQ(tree->Selection(), nullptr);
  folder.MakeFolder("only/inner");
  tree->SetRootPath(folder.Path(), false, false);
  tree->SetTreeFlag(ZTreeControl::kShowRoot, false);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"only"}));
  EXPECT_EQ(tree->Selection(), &Find("only"));
}

TEST_F(ZDirectoryTreeTest, OpeningRecursivelyStopsAtALinkToAFolderAbove) {
  folder.MakeFolder("a/b");
  std::filesystem::create_directory_symlink(folder.Native("a"), folder.Native("a/b/up"));
  tree->SetOpenRecursive(nullptr, true, true);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "  b", "    up"}));
  EXPECT_FALSE(Find("a/b/up").Has(ZTreeItem::kItemOpen));
  // Closing closes the direct children and forgets what they listed; a selection in there
  // moves up.
  tree->SelectRelativePath(ZString("a/b"), false);
  tree->SetOpenRecursive(nullptr, false, true);
  EXPECT_EQ(tree->Selection(), tree->Root()->Child(0));
  EXPECT_EQ(tree->Root()->Child(0)->ChildCount(), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
}

TEST_F(ZDirectoryTreeTest, StorePathWritesTheLevelsTopmostFirstAndRestorePathStopsAtAGap) {
  folder.MakeFolder("a/b/c");
  ZXMLItem document(ZString("state"));
  EXPECT_FALSE(ZDirectoryTree::StorePath(nullptr, document, ZString("path")));
  EXPECT_FALSE(ZDirectoryTree::StorePath(tree->Root(), document, ZString("path")));
  document.Clear();
  EXPECT_TRUE(ZDirectoryTree::StorePath(&Find("a/b/c"), document, ZString("path")));
  ASSERT_EQ(document.SubItemCount(), 1);
  std::vector<std::string> ids;
  for (ZXMLItem* item = document.FirstSubItem()->FirstSubItem(); item != nullptr;
       item = item->NextSibling())
    ids.push_back(item->GetAttributeText(ZXMLKey("id"), ZString()).ToUtf8());
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));

  EXPECT_EQ(tree->RestorePath(document, ZString("path")), &Find("a/b/c"));
  std::filesystem::remove_all(folder.Native("a/b"));
  tree->ResetNode(*tree->Root());
  EXPECT_EQ(tree->RestorePath(document, ZString("path")), &Find("a"));
  EXPECT_EQ(tree->RestorePath(document, ZString("missing")), tree->Root());
  EXPECT_EQ(document.FindSubItem(ZString("missing")), nullptr);  // the state read is left as it was
}

TEST_F(ZDirectoryTreeTest, HostileNamesListAsPlainText) {
  const std::string names[] = {"new\nline", "<b>bold", std::string(255, 'n')};
  for (const auto& name : names) folder.MakeFolder(name);
  tree->RebuildRows();
  for (const auto& name : names) {
    ZDirectoryNode& node = Find(name.c_str());
    EXPECT_EQ(node.GetPath().ToUtf8(), folder.Native(name));
    const ZCaptionRef caption = tree->GetItemCaption(node);
    EXPECT_FALSE(caption.Get().HasRichText());
    EXPECT_EQ(caption.GetText().ToUtf8(), name);
  }
}

}  // namespace
