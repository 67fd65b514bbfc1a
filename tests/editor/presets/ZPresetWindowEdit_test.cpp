#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/editor/presets/ZPresetWindowFixture.h"
#include "tests/plugin/presets/ZPresetFixtures.h"
#include "widgets/lists/ZListBox.h"

namespace {

using namespace preset_window_test;
using presets_test::RecordingTarget;
using presets_test::ScriptedInfoEditor;

// A preset the recording target accepts: its "state" holds the value.
ZXMLItem& AddLoadable(ZXMLItem& parent, const std::string& name, int32_t value) {
  ZXMLItem* preset = parent.AddSubItem(ZString("preset"));
  preset->SetAttribute(kName, ZVariant(ZString::FromUtf8(name)));
  preset->AddSubItem(ZString("state"))->SetAttribute(ZXMLKey("v"), ZVariant(value));
  return *preset;
}

std::string FileBytes(const ZString& path) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PresetWindowEditTest : public PresetWindowTest {
 protected:
  void SetUp() override {
    PresetWindowTest::SetUp();
    target = &recorder;
  }
  // The names of the element's "preset" children as stored in the file.
  std::vector<std::string> StoredChildren(const std::vector<std::string>& path) {
    ZXMLItem saved;
    saved.LoadFromFile(folder.Path("db.presets"));
    ZXMLItem* at = &saved;
    for (const std::string& name : path) {
      ZXMLItem* found = nullptr;
      for (ZXMLItem* sub = at->FirstSubItem(); sub != nullptr && found == nullptr; sub = sub->NextSibling())
        if (!IsPresetName(*sub) && Utf8(sub->GetAttributeText(ZXMLKey("Name"), ZString())) == name) found = sub;
      if (found == nullptr) return {"<missing>"};
      at = found;
    }
    std::vector<std::string> names;
    for (ZXMLItem* sub = at->FirstSubItem(); sub != nullptr; sub = sub->NextSibling())
      names.push_back(Utf8(sub->GetAttributeText(ZXMLKey(IsPresetName(*sub) ? "name" : "Name"), ZString())));
    return names;
  }
  static bool IsPresetName(const ZXMLItem& item) { return item.GetName() == ZString("preset"); }
  std::string Current() { return Utf8(manager.GetIdentity().Name); }

  RecordingTarget recorder;
  ScriptedInfoEditor naming;
};

TEST_F(PresetWindowEditTest, PreviousAndNextWrapAndEveryPickLoadsTheRow) {
  for (int32_t i = 1; i <= 3; ++i) AddLoadable(database, "p" + std::to_string(i), i);
  ZPresetWindow& window = Open();
  ZPresetListBox& list = window.List();
  list.SetSelection(0, false);
  window.SelectPrevious();
  EXPECT_EQ(list.GetCurrentIndex(), 2);
  EXPECT_EQ(recorder.Value, 3);
  EXPECT_EQ(Current(), "p3");
  window.SelectNext();
  EXPECT_EQ(list.GetCurrentIndex(), 0);
  EXPECT_EQ(recorder.Value, 1);
  window.SelectNext();
  EXPECT_EQ(recorder.Value, 2);
  const int32_t loads = recorder.Loads;
  window.SelectRandom();
  EXPECT_EQ(recorder.Loads, loads + 1);
  EXPECT_EQ(Current(), Utf8(list.GetItem(list.GetCurrentIndex())->GetText()));
}

TEST_F(PresetWindowEditTest, OnePresetIsReloadedByEveryStepAndAnEmptyListLoadsNothing) {
  AddLoadable(database, "only", 7);
  ZPresetWindow& window = Open();
  int32_t changes = 0;
  struct Counter : ZEventLinks {
    int32_t* count;
    void Heard(ZControlEventPayload*) { ++*count; }
  } counter;
  counter.count = &changes;
  window.List().changedEvent.AddListener(&counter, &Counter::Heard);
  Tick();
  changes = 0;
  window.SelectNext();
  window.SelectPrevious();
  window.SelectRandom();
  Tick();
  EXPECT_EQ(recorder.Loads, 3);
  EXPECT_EQ(changes, 0);

  window.favouritesOnly = 1;
  window.Refresh();
  ASSERT_EQ(window.List().GetCount(), 0);
  window.SelectNext();
  window.SelectRandom();
  window.LoadSelected();
  EXPECT_EQ(recorder.Loads, 3);
}

TEST_F(PresetWindowEditTest, ARefusedLoadStillBecomesTheCurrentPreset) {
  AddPreset(database, "refused");  // no "state": the target answers false
  ZPresetWindow& window = Open();
  window.List().SetSelection(0, false);
  window.LoadSelected();
  EXPECT_EQ(recorder.Loads, 1);
  EXPECT_EQ(Current(), "refused");
  EXPECT_EQ(Utf8(manager.GetIdentity().ID), "refused");
}

TEST_F(PresetWindowEditTest, CloseAllKeepsDeeperFoldersAndOpenAllOpensEveryDepth) {
  ZXMLItem& a = AddFolder(database, "A");
  ZXMLItem& b = AddFolder(a, "B");
  AddFolder(b, "C");
  ZPresetWindow& window = Open();
  ZPresetFolderItem& itemA = Child(*window.RootFolder(), 0);
  ZPresetFolderItem& itemB = Child(itemA, 0);
  ZPresetFolderItem& itemC = Child(itemB, 0);
  itemC.Set(ZTreeItem::kItemOpen, false);
  window.CloseAllFolders();
  EXPECT_TRUE(window.RootFolder()->Has(ZTreeItem::kItemOpen));
  EXPECT_FALSE(itemA.Has(ZTreeItem::kItemOpen));
  EXPECT_TRUE(itemB.Has(ZTreeItem::kItemOpen));
  EXPECT_EQ(window.Tree().Rows().size(), 2u);
  // Opening A again shows B open as it was.
  window.Tree().ToggleOpen(itemA);
  window.Tree().RebuildRows();
  EXPECT_EQ(window.Tree().Rows().size(), 4u);

  window.OpenAllFolders();
  for (ZTreeItem* item : {static_cast<ZTreeItem*>(&itemA), static_cast<ZTreeItem*>(&itemB), static_cast<ZTreeItem*>(&itemC)})
    EXPECT_TRUE(item->Has(ZTreeItem::kItemOpen));
  EXPECT_EQ(window.Tree().Rows().size(), 4u);
}

TEST_F(PresetWindowEditTest, ClearEmptiesTheSearchAndAutoOpenWaitsForTheNextRefresh) {
  ZXMLItem& pads = AddFolder(database, "Pads");
  AddFolder(pads, "Soft");
  AddPreset(pads, "Pad");
  AddPreset(database, "Lead");
  ZPresetWindow& window = Open();
  Search(window, "Pad");
  EXPECT_EQ(Listed(window), std::vector<std::string>{"Pad"});
  window.ClearSearch();
  EXPECT_EQ(Utf8(window.SearchField()->GetText()), "");
  EXPECT_EQ(Listed(window), std::vector<std::string>{"Lead"});

  window.Tree().SelectItem(Child(*window.RootFolder(), 0));
  window.Refresh();
  window.autoOpen = 1;
  window.OnAutoOpenChanged();
  EXPECT_TRUE(window.Tree().HasTreeFlag(ZTreeControl::kOpenOnSelect));
  EXPECT_EQ(Listed(window), std::vector<std::string>{"Pad"});
}

TEST_F(PresetWindowEditTest, AddOffersTheSelectedNameAndACancelLeavesTheFileAsItWas) {
  AddLoadable(database, "Bass 1", 1);
  ZPresetWindow& window = Open();
  window.List().SetSelection(0, false);
  const std::string before = FileBytes(folder.Path("db.presets"));
  naming.Answers.push_back({false, "", ""});
  window.AddPreset();
  ASSERT_EQ(naming.Shown.size(), 1u);
  EXPECT_EQ(naming.Shown[0].first, "Bass 1");
  EXPECT_EQ(FileBytes(folder.Path("db.presets")), before);
  EXPECT_EQ(window.RootFolder()->folder->SubItemCount(), 1);

  recorder.Value = 5;
  naming.Answers.push_back({true, "Bass 1", "deep"});
  window.AddPreset();
  EXPECT_EQ(Current(), "Bass 1");
  EXPECT_EQ(StoredChildren({}), (std::vector<std::string>{"Bass 1", "Bass 1"}));
  window.Refresh();
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"Bass 1", "Bass 1 A"}));

  // An empty list offers the target's default name.
  window.Tree().SelectItem(*window.RootFolder());
  window.favouritesOnly = 1;
  window.Refresh();
  naming.Answers.push_back({false, "", ""});
  window.AddPreset();
  EXPECT_EQ(naming.Shown.back().first, "Preset 1");
}

TEST_F(PresetWindowEditTest, ReplaceKeepsNameInfoAndFavouriteAndDropsTheExchangeIndex) {
  ZXMLItem& old = AddLoadable(database, "<b>Fat</b> &amp; warm", 1);
  old.SetAttribute(ZXMLKey("info"), ZVariant(ZString("kept")));
  old.SetAttribute(ZXMLKey("Favourite"), ZVariant(int8_t{1}));
  old.SetAttribute(ZXMLKey("ExchangeIndex"), ZVariant(int32_t{4}));
  ZPresetWindow& window = Open();
  window.List().SetSelection(0, false);
  recorder.Value = 9;
  Script({Answer(1)});
  window.ReplacePreset();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(recorder.Loads, 0);

  Script({Answer(0)});
  window.ReplacePreset();
  ZXMLItem saved;
  saved.LoadFromFile(folder.Path("db.presets"));
  ZXMLItem expanded;
  ZPresetManager::ExpandPreset(*saved.FirstSubItem(), expanded);
  using presets_test::Attr;
  EXPECT_EQ(Attr(expanded, "name"), "<b>Fat</b> &amp; warm");
  EXPECT_EQ(Attr(expanded, "info"), "kept");
  EXPECT_EQ(Attr(expanded, "Favourite"), "1");
  EXPECT_EQ(Attr(expanded, "ExchangeIndex"), "<none>");
  EXPECT_EQ(Attr(*expanded.FindSubItem(ZString("state")), "v"), "9");
  EXPECT_EQ(Current(), "<b>Fat</b> &amp; warm");
}

TEST_F(PresetWindowEditTest, RenameInfoAndFavouriteReachTheCompressedCopyToo) {
  AddLoadable(database, "Old", 1).SetAttribute(ZXMLKey("info"), ZVariant(ZString("first")));
  AddLoadable(database, "Other", 2);
  ZPresetWindow& window = Open();
  ASSERT_TRUE(window.RootFolder()->folder->FirstSubItem()->HasAttribute(ZXMLKey("compressed")));
  window.List().SetSelection(0, false);

  // An empty information field keeps the stored text; an empty name lists as unnamed.
  Script({[](ZControl& dialog) {
    auto& edit = dynamic_cast<ZEditDialog&>(dialog);
    edit.textEdit->SetText(ZString());
    edit.infoEdit->SetText(ZString());
    edit.okButton->Click({});
  }});
  window.RenamePreset();
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"Unnamed preset", "Other"}));
  window.List().SetSelection(0, false);
  window.LoadSelected();
  EXPECT_EQ(recorder.LastName, "");

  Script({[](ZControl& dialog) {
    auto& edit = dynamic_cast<ZEditDialog&>(dialog);
    edit.textEdit->SetText(ZString("New"));
    edit.okButton->Click({});
  }});
  window.RenamePreset();
  window.List().SetSelection(0, false);
  Script({Type("")});
  window.EditPresetInfo();
  window.ToggleFavourite();
  ZXMLItem expanded;
  ZPresetManager::ExpandPreset(*window.List().GetPreset(0), expanded);
  using presets_test::Attr;
  EXPECT_EQ(Attr(expanded, "name"), "New");
  EXPECT_EQ(Attr(expanded, "info"), "");
  EXPECT_EQ(Attr(expanded, "Favourite"), "1");
  window.List().SetSelection(0, false);
  window.ToggleFavourite();
  ZXMLItem saved;
  saved.LoadFromFile(folder.Path("db.presets"));
  ZPresetManager::ExpandPreset(*saved.FirstSubItem(), expanded);
  EXPECT_FALSE(saved.FirstSubItem()->HasAttribute(ZXMLKey("Favourite")));
  EXPECT_FALSE(expanded.HasAttribute(ZXMLKey("Favourite")));
  EXPECT_EQ(Attr(expanded, "name"), "New");
}

TEST_F(PresetWindowEditTest, DeleteAsksWithThePlainNameAndRemovesThePreset) {
  AddLoadable(database, "a<i>b</i>", 1);
  AddLoadable(database, "keep", 2);
  ZPresetWindow& window = Open();
  window.List().SetSelection(0, false);
  Script({Answer(1)});
  window.DeletePreset();
  EXPECT_EQ(Listed(window).size(), 2u);
  Script({Answer(0)});
  window.DeletePreset();
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(Listed(window), std::vector<std::string>{"keep"});
  EXPECT_EQ(StoredChildren({}), std::vector<std::string>{"keep"});
}

TEST(PresetQuestion, ShowsTheNameAsPlainTextEscapedForTheQuestionsMarkup) {
  const ZString name = ZString::FromUtf8("<b>Fat</b> &amp; <warm>");
  EXPECT_EQ(Utf8(ZPresetWindow::PresetQuestion("Delete <cred>{0}</cred> ?", "Delete?", &name)),
            "Delete <cred>Fat &amp; </cred> ?");
  const ZString typed = ZString::FromUtf8("a < b & c");
  EXPECT_EQ(Utf8(ZPresetWindow::PresetQuestion("Delete <cred>{0}</cred> ?", "Delete?", &typed)),
            "Delete <cred>a &lt; b &amp; c</cred> ?");
  EXPECT_EQ(Utf8(ZPresetWindow::PresetQuestion("Delete <cred>{0}</cred> ?", "Delete?", nullptr)), "Delete?");
}

class PresetWindowDragTest : public PresetWindowEditTest {
 protected:
  static ZPoint RowPoint(ZPresetTreeList& tree, int32_t row) {
    const ZRect rect = tree.RowRect(row);
    return {(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
  }
  static void Move(ZPresetWindow& window, int32_t from, int32_t to) {
    ZListMovePayload payload{nullptr, &window.List(), from, to};
    window.MovePresetInList(&payload);
  }
};

TEST_F(PresetWindowDragTest, ReorderingCountsRowsFromTheFirstPresetAndOnlyInThePlainView) {
  AddLoadable(database, "A", 1);
  AddFolder(database, "X");
  AddLoadable(database, "B", 2);
  ZPresetWindow& window = Open();
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(window.IsPlainFolderView());
  Move(window, 1, 0);
  EXPECT_EQ(StoredChildren({}), (std::vector<std::string>{"X", "B", "A"}));
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"B", "A"}));

  // Sorted, searched or favourites only: rows are no places in the folder.
  window.sorted = 1;
  window.Refresh();
  EXPECT_FALSE(window.IsPlainFolderView());
  EXPECT_EQ(window.List().options & ZListBox::kItemsMovable, 0);
  Move(window, 1, 0);
  EXPECT_EQ(StoredChildren({}), (std::vector<std::string>{"X", "B", "A"}));
  window.sorted = 0;
  Search(window, "A");
  EXPECT_FALSE(window.IsPlainFolderView());
}

TEST_F(PresetWindowDragTest, DropsMoveTheSelectedPresetAndOtherDragsAreRefused) {
  ZXMLItem& f = AddFolder(database, "F");
  AddLoadable(f, "one", 1);
  AddLoadable(f, "two", 2);
  AddLoadable(database, "top", 3);
  ZPresetWindow& window = Open();
  ZPresetTreeList& tree = window.Tree();
  ZPresetFolderItem& itemF = Child(*window.RootFolder(), 0);
  tree.SelectItem(itemF);
  window.Refresh();
  ASSERT_EQ(Listed(window), (std::vector<std::string>{"one", "two"}));
  ASSERT_GT(tree.rowHeight, 0);

  // A drag of another kind leaves the selection alone.
  EXPECT_FALSE(tree.DragOver(&window.List(), ZString("file"), RowPoint(tree, 0)));
  EXPECT_EQ(tree.Selected(), &itemF);
  EXPECT_FALSE(tree.DragOver(&window.List(), ZString("preset"), {1, tree.RowRect(1).y2 + 10 * tree.rowHeight}));

  // Its own folder: to the end.
  window.List().SetSelection(0, false);
  EXPECT_TRUE(tree.Drop(&window.List(), ZString("preset"), RowPoint(tree, 1)));
  EXPECT_EQ(StoredChildren({"F"}), (std::vector<std::string>{"two", "one"}));

  // Over the root row the tree's selection follows; the drop moves to the top level and the
  // drag's end brings the shown folder back.
  window.Refresh();
  window.List().SetSelection(1, false);
  EXPECT_TRUE(tree.DragOver(&window.List(), ZString("Preset"), RowPoint(tree, 0)));
  EXPECT_EQ(tree.Selected(), window.RootFolder());
  EXPECT_TRUE(tree.Drop(&window.List(), ZString("preset"), RowPoint(tree, 0)));
  window.List().DragFinished(&tree, ZString("preset"), RowPoint(tree, 0), true);
  EXPECT_EQ(tree.Selected(), &itemF);
  EXPECT_EQ(StoredChildren({}), (std::vector<std::string>{"F", "top", "one"}));
  EXPECT_EQ(Listed(window), std::vector<std::string>{"two"});
}

}  // namespace
