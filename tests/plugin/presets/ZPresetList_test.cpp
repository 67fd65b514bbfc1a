#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZSharedRandom.h"
#include "plugin/presets/ZPresetFolderNode.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/core/ZTempFolder.h"
#include "tests/plugin/presets/ZPresetFixtures.h"

using namespace presets_test;

namespace {

std::vector<std::string> ListNames(const ZPresetManager::PresetList& list) {
  std::vector<std::string> names;
  for (const ZXMLItem* preset : list) names.push_back(Attr(*preset, "name"));
  return names;
}

ZPresetManager::PresetList Collect(const ZXMLItem& database) {
  ZPresetManager::PresetList list;
  ZPresetManager::CollectPresets(database, list, true);
  return list;
}

// A manager whose file holds the given database text; each preset's state holds its position.
class ZPresetNavigation : public ::testing::Test {
 protected:
  void Open(const std::string& presets) {
    folder.Put("nav.presets", "<navpresets>" + presets + "</navpresets>");
    manager.SetFolder(&target, ZString("nav"), nullptr, folder.Path("nav.presets"));
  }
  std::string Current() { return manager.GetIdentity().ID.ToUtf8(); }

  ZTempFolder folder;
  RecordingTarget target;
  ZPresetManager manager;
};

const char kThree[] =
    "<preset name=\"a\"><state v=\"0\"/></preset><preset name=\"b\"><state v=\"1\"/></preset>"
    "<preset name=\"c\"><state v=\"2\"/></preset>";
const char kFive[] =
    "<preset name=\"a\"/><preset name=\"b\"/><preset name=\"c\"/><preset name=\"d\"/>"
    "<preset name=\"e\"/>";

TEST(ZPresetList, FoldersFollowTheirPresetsInNameOrderAndRuleFoldersStayOut) {
  auto database = Xml(
      "<db><Directory Name=\"Randomizer\"><preset name=\"rule\"/></Directory>"
      "<Directory Name=\"B\"><preset name=\"b1\"/><Directory Name=\"Randomizer\">"
      "<preset name=\"inner rule\"/></Directory></Directory>"
      "<Directory Name=\"a\"><preset name=\"a1\"/></Directory>"
      "<Directory Name=\"randomizer\"><preset name=\"lower\"/></Directory>"
      "<Directory Name=\"Randomizer Multi\"><preset name=\"multi\"/></Directory>"
      "<Directory Name=\"C\"><preset name=\"c1\"/></Directory>"
      "<preset name=\"top\"/></db>");
  EXPECT_EQ(ListNames(Collect(*database)),
            (std::vector<std::string>{"top", "a1", "b1", "inner rule", "c1", "lower"}));

  ZPresetFolderNode root;
  root.Build(*database);
  std::vector<std::string> names;
  for (const ZPresetFolderNode* node = root.Children.front().get(); node != nullptr; node = node->Next)
    names.push_back(node->Name.ToUtf8());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "C"}));
  const ZPresetFolderNode& b = *root.Children[1];
  EXPECT_EQ(b.Children.size(), 0u);  // its "Randomizer" is left out too
  EXPECT_EQ(b.Depth, 1);
  EXPECT_EQ(b.Parent, &root);
  EXPECT_EQ(b.Previous, root.Children[0].get());
  EXPECT_EQ(b.Kind, 52);
  EXPECT_EQ(root.Folder, database.get());

  auto nameless = Xml("<db><Directory/></db>");
  ZPresetFolderNode broken;
  EXPECT_THROW(broken.Build(*nameless), ZException);
}

TEST(ZPresetList, IDsAndTheirLookup) {
  auto database = Xml(
      "<db><preset name=\"Top\"/><preset/><Directory Name=\"Basic\"><Directory name=\"Keys\">"
      "<preset name=\"Warm\"/></Directory></Directory><Directory Name=\"Cafe?\">"
      "<preset name=\"Latte\"/></Directory><preset/><preset/></db>");
  database->FirstSubItem()->NextSibling()->NextSibling()->NextSibling()->SetAttribute(
      ZXMLKey("Name"), ZVariant(ZString(u"Caf\u00e9")));
  const ZPresetManager::PresetList list = Collect(*database);
  ASSERT_EQ(list.size(), 6u);  // Top, ~1, ~2, ~3, Warm, Latte
  EXPECT_EQ(ZPresetManager::GetPresetID(*list[4], list).ToUtf8(), "Basic~Keys~Warm");
  EXPECT_EQ(ZPresetManager::GetPresetID(*list[0], list).ToUtf8(), "Top");
  EXPECT_EQ(ZPresetManager::GetPresetID(*list[3], list).ToUtf8(), "~3");
  ZXMLItem stray(ZString("preset"));
  EXPECT_EQ(ZPresetManager::GetPresetID(stray, list).ToUtf8(), "~-1");

  const struct {
    const char16_t* id;
    int32_t index;
  } cases[] = {
      {u"Basic~Keys~Warm", 4}, {u"basic~keys~warm", -1}, {u"Cafe~Latte", 5},
      {u"Caf\u00e9~Latte", 5}, {u"Top", 0},               {u"~3", 3},
      {u"~5", 5},              {u"~6", -1},               {u"~-1", -1},
      {u"~", 0},               {u"~2x", 2},               {u"", -1},
      {u"Basic~~Warm", -1},    {u"Basic~Keys~", -1},      {u"Nowhere~Warm", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZPresetManager::FindPresetIndex(*database, list, ZString(c.id)), c.index)
        << ZString(c.id).ToUtf8();
  ZPresetManager::PresetList short_list(list.begin(), list.begin() + 3);
  EXPECT_EQ(ZPresetManager::FindPresetIndex(*database, short_list, ZString("~3")), -1);
}

TEST_F(ZPresetNavigation, PreviousAndNextWrapAround) {
  const struct {
    const char* presets;
    const char* current;
    int32_t step;
    const char* loaded;
  } cases[] = {
      {kThree, "a", -1, "c"}, {kThree, "c", 1, "a"},  {kThree, "b", 1, "c"},
      {kFive, "", 1, "a"},    {kFive, "", -1, "d"},   {kFive, "gone", -1, "d"},
  };
  for (const auto& c : cases) {
    Open(c.presets);
    manager.GetIdentity().Set(ZString::FromUtf8(c.current), ZString());
    ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, c.step));
    EXPECT_EQ(Current(), c.loaded) << c.current << " " << c.step;
    EXPECT_EQ(manager.GetIdentity().Name.ToUtf8(), c.loaded);
  }
}

TEST_F(ZPresetNavigation, ShortAndEmptyLists) {
  Open("");
  EXPECT_FALSE(manager.LoadAdjacentPreset(nullptr, 1));
  EXPECT_FALSE(manager.LoadRandomPreset(nullptr));
  EXPECT_EQ(target.Loads, 0);

  Open("<preset name=\"x\"/><preset name=\"y\"/>");
  manager.GetIdentity().Clear();
  ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, -1));
  EXPECT_EQ(Current(), "x");
}

TEST_F(ZPresetNavigation, RandomAvoidsTheCurrentPresetForTenDraws) {
  Open("<preset name=\"only\"/>");
  manager.GetIdentity().Set(ZString("only"), ZString("only"));
  ZSharedRandom::Seed(42);
  uint64_t expected = 42;
  for (int i = 0; i < 10; ++i) expected = ZSharedRandom::Next(expected);
  ASSERT_TRUE(manager.LoadRandomPreset(nullptr));
  EXPECT_EQ(Current(), "only");
  EXPECT_EQ(ZSharedRandom::GetState(), expected);

  // With three presets the first draw that differs from the current one is taken.
  Open(kThree);
  manager.GetIdentity().Set(ZString("b"), ZString());
  ZSharedRandom::Seed(7);
  uint64_t state = 7;
  int32_t pick = 1;
  while (pick == 1) {
    state = ZSharedRandom::Next(state);
    pick = static_cast<int32_t>(static_cast<uint32_t>(state >> 16) % 3);
  }
  ASSERT_TRUE(manager.LoadRandomPreset(nullptr));
  EXPECT_EQ(target.Value, pick);
  EXPECT_EQ(ZSharedRandom::GetState(), state);
}

TEST_F(ZPresetNavigation, TheTopLevelCopyCountsOnlyPresetsUnderTheRoot) {
  Open("<preset name=\"one\"><state v=\"1\"/></preset><Directory Name=\"F\"><preset name=\"f\"/>"
       "<preset name=\"g\"/></Directory><preset name=\"two\"><state v=\"2\"/></preset>");
  manager.LoadPresets();
  ZXMLItem copy;
  manager.GetTopLevelPreset(1, copy);
  EXPECT_EQ(Attr(copy, "name"), "two");
  EXPECT_EQ(copy.SubItemCount(), 1);
  try {
    manager.GetTopLevelPreset(2, copy);
    FAIL();
  } catch (const ZException& error) {
    EXPECT_EQ(error.GetMessage().ToUtf8(), "Preset hasn't been found.");
  }
}

}  // namespace
