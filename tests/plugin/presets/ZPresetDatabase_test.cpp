#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/core/ZTempFolder.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/presets/ZPresetFixtures.h"

using namespace presets_test;

namespace {

// A manager on an explicit path in a temporary folder.
class ZPresetDatabase : public ::testing::Test {
 protected:
  void Configure(ZPresetManager& manager) {
    manager.SetFolder(&target, ZString("zenvelope"), nullptr, folder.Path("zenvelope.presets"));
  }
  // Adds a named preset holding value to the folder path ("" for the root).
  static void AddPreset(ZXMLItem& database, const char* name, int32_t value) {
    ZXMLItem* preset = database.AddSubItem(ZString("preset"));
    preset->SetAttribute(ZXMLKey("name"), ZVariant(ZString::FromUtf8(name)));
    preset->AddSubItem(ZString("state"))->SetAttribute(ZXMLKey("v"), ZVariant(value));
  }
  static std::vector<std::string> Names(const ZXMLItem& folder) {
    std::vector<std::string> names;
    for (const ZXMLItem* item = folder.FirstSubItem(); item != nullptr; item = item->NextSibling())
      names.push_back(item->GetName().ToUtf8() == "preset" ? Attr(*item, "name")
                                                           : "[" + Attr(*item, "Name") + "]");
    return names;
  }

  ZTempFolder folder;
  RecordingTarget target;
};

struct LoadRecorder : ZEventLinks {
  void OnLoaded(ZPresetManagerEvent* payload) {
    ++count;
    manager = payload->manager;
  }
  int count = 0;
  ZPresetManager* manager = nullptr;
};

TEST_F(ZPresetDatabase, AnUnconfiguredManagerDoesNothing) {
  ZPresetManager manager;
  ZXMLItem preset(ZString("preset"));
  EXPECT_FALSE(manager.IsConfigured());
  manager.LoadPresets();
  EXPECT_FALSE(manager.SavePresets());
  EXPECT_FALSE(manager.EditPresets([](ZXMLItem&) { FAIL(); }));
  EXPECT_FALSE(manager.LoadPreset(preset, nullptr));
  EXPECT_FALSE(manager.LoadAdjacentPreset(nullptr, 1));
  EXPECT_FALSE(manager.LoadRandomPreset(nullptr));
  EXPECT_FALSE(manager.UpdateFileStamp());
  EXPECT_EQ(manager.GetDatabase().SubItemCount(), 0);
}

TEST_F(ZPresetDatabase, SavingCompressesANamedPresetAndKeepsItWhole) {
  ZPresetManager manager;
  Configure(manager);
  auto original = Xml("<preset name=\"Lead\" info=\"\" Favourite=\"0\"><state v=\"5\"/></preset>");
  original->SetAttribute(ZXMLKey("Favourite"), ZVariant(int8_t{0}));
  ASSERT_TRUE(manager.EditPresets([&](ZXMLItem& database) {
    database.AddSubItem(ZString("preset"))->Assign(*original);
  }));

  ZPresetManager reader;
  Configure(reader);
  reader.LoadPresets();
  EXPECT_EQ(reader.GetDatabase().GetName().ToUtf8(), "zenvelopepresets");
  ZXMLItem& stored = *reader.GetDatabase().FirstSubItem();
  EXPECT_EQ(stored.SubItemCount(), 0);
  EXPECT_EQ(Attr(stored, "name"), "Lead");
  EXPECT_EQ(Attr(stored, "compressed"), "1");
  EXPECT_EQ(Attr(stored, "Favourite"), "1");
  EXPECT_EQ(Attr(stored, "info"), "<none>");
  EXPECT_TRUE(stored.GetValue().IsCompressed());
  ZXMLItem expanded;
  ZPresetManager::ExpandPreset(stored, expanded);
  EXPECT_EQ(expanded.Compare(*original), 0) << Text(expanded);
  EXPECT_EQ(Attr(expanded, "Favourite"), "0");
}

TEST_F(ZPresetDatabase, CompactionDropsEmptyNamelessPresetsAndStopsAtNamelessContent) {
  auto database = Xml(
      "<db><preset/><preset name=\"A\"><s/></preset><preset info=\"x\"/>"
      "<preset name=\"B\"><s/></preset></db>");
  EXPECT_EQ(ZPresetManager::CompactPresets(*database), 0);
  ZXMLItem* a = database->FirstSubItem();
  EXPECT_EQ(Attr(*a, "name"), "A");
  EXPECT_EQ(Attr(*a, "compressed"), "1");
  EXPECT_EQ(Attr(*a->NextSibling(), "info"), "x");
  ZXMLItem* b = a->NextSibling()->NextSibling();
  EXPECT_EQ(Attr(*b, "compressed"), "<none>");
  EXPECT_EQ(b->SubItemCount(), 1);
  EXPECT_EQ(database->SubItemCount(), 3);
}

TEST_F(ZPresetDatabase, CompactionFlattensTheOnlineExchangeInOrder) {
  auto database = Xml(
      "<db><Directory Name=\"ONLINE EXCHANGE\"><preset name=\"p0\" compressed=\"1\"/>"
      "<Directory Name=\"A\"><preset name=\"p1\" compressed=\"1\"/>"
      "<Directory Name=\"A2\"><preset name=\"p1b\" compressed=\"1\"/></Directory>"
      "<preset name=\"p2\" compressed=\"1\"/></Directory>"
      "<Directory Name=\"B\"><preset name=\"p3\" compressed=\"1\"/></Directory></Directory>"
      "<Directory Name=\"Other\"><Directory Name=\"Kept\"/></Directory></db>");
  EXPECT_EQ(ZPresetManager::CompactPresets(*database), 1);
  EXPECT_EQ(Names(*database->FirstSubItem()),
            (std::vector<std::string>{"p0", "p1", "p2", "p3", "p1b"}));
  EXPECT_EQ(Names(*database->LastSubItem()), (std::vector<std::string>{"[Kept]"}));
  EXPECT_EQ(ZPresetManager::CompactPresets(*database), 0);
}

TEST_F(ZPresetDatabase, ExpandingTakesSharedAttributesUpToTheFirstGap) {
  auto database = Xml(
      "<db><Directory Name=\"F\" SharedAttribute0=\"f0\" SharedAttribute1=\"f1\" "
      "SharedAttribute3=\"f3\"><preset name=\"P\"><s/></preset></Directory></db>");
  ZPresetManager::CompactPresets(*database);
  ZXMLItem& stored = *database->FirstSubItem()->FirstSubItem();
  stored.SetAttribute(ZXMLKey("SharedAttribute0"), ZVariant(ZString("p0")));
  ZXMLItem expanded;
  ZPresetManager::ExpandPreset(stored, expanded);
  EXPECT_EQ(Attr(expanded, "SharedAttribute0"), "p0");
  EXPECT_EQ(Attr(expanded, "SharedAttribute1"), "f1");
  EXPECT_EQ(Attr(expanded, "SharedAttribute3"), "<none>");
  EXPECT_EQ(expanded.SubItemCount(), 1);
}

TEST_F(ZPresetDatabase, LoadingAPresetHandsTheMarkedExpandedCopyToTheTarget) {
  ZPresetManager manager;
  Configure(manager);
  LoadRecorder recorder;
  manager.PresetLoaded.AddListener(&recorder, &LoadRecorder::OnLoaded);
  manager.EditPresets([](ZXMLItem& database) { AddPreset(database, "Warm", 7); });
  ZXMLItem& stored = *manager.GetDatabase().FirstSubItem();
  ASSERT_EQ(Attr(stored, "compressed"), "1");

  EXPECT_TRUE(manager.LoadPreset(stored, nullptr));
  EXPECT_EQ(target.Value, 7);
  EXPECT_TRUE(target.MarkedOnLoad);
  EXPECT_EQ(recorder.count, 1);
  EXPECT_EQ(recorder.manager, &manager);

  // A target's ZException is a refusal; no event then.
  target.Throws = true;
  EXPECT_FALSE(manager.LoadPreset(stored, nullptr));
  EXPECT_EQ(recorder.count, 1);
}

TEST_F(ZPresetDatabase, APresetThatExpandsBeyondTheLimitIsRefused) {
  ZPresetManager manager;
  Configure(manager);
  ZXMLItem preset(ZString("preset"));
  preset.SetAttribute(ZXMLKey("name"), ZVariant(ZString("Bomb")));
  preset.SetAttribute(ZXMLKey("compressed"), ZVariant(int8_t{1}));
  const std::vector<uint8_t> zeros(static_cast<size_t>(ZPresetManager::kMaxExpandedPreset) + 1);
  preset.Value().SetCompressedBuffer(zeros.data(), static_cast<int64_t>(zeros.size()), true);
  ZXMLItem expanded;
  EXPECT_THROW(ZPresetManager::ExpandPreset(preset, expanded), ZException);
  EXPECT_THROW(manager.LoadPreset(preset, nullptr), ZException);
  EXPECT_EQ(target.Loads, 0);
}

TEST_F(ZPresetDatabase, AFileChangedByAnotherInstanceIsReadAgain) {
  ZPresetManager first, second;
  Configure(first);
  Configure(second);
  first.EditPresets([](ZXMLItem& database) { AddPreset(database, "Aaaa", 1); });
  second.LoadPresets();
  ASSERT_EQ(Names(second.GetDatabase()), std::vector<std::string>{"Aaaa"});

  // Same size, later write time: only the stamp tells the change.
  first.EditPresets([](ZXMLItem& database) {
    database.FirstSubItem()->SetAttribute(ZXMLKey("name"), ZVariant(ZString("Bbbb")));
  });
  const std::filesystem::path path = folder.Native("zenvelope.presets");
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  second.LoadPresets();
  EXPECT_EQ(Names(second.GetDatabase()), std::vector<std::string>{"Bbbb"});
}

TEST_F(ZPresetDatabase, AnUnreadableFileIsKeptAndNeverSavedOver) {
  const std::string damaged("\x01\x02ZBX?\xff garbage", 16);
  folder.Put("zenvelope.presets", damaged);
  ZPresetManager manager;
  Configure(manager);
  manager.LoadPresets();
  EXPECT_NE(manager.GetLoadError().Length(), 0);
  EXPECT_THROW(manager.SavePresets(), ZException);
  EXPECT_THROW(manager.EditPresets([](ZXMLItem& database) { AddPreset(database, "X", 1); }),
               ZException);
  EXPECT_EQ(folder.Get("zenvelope.presets"), damaged);

  // Once the file reads again, editing works.
  std::filesystem::remove(folder.Native("zenvelope.presets"));
  manager.LoadPresets();
  EXPECT_EQ(manager.GetLoadError().Length(), 0);
  EXPECT_TRUE(manager.EditPresets([](ZXMLItem& database) { AddPreset(database, "X", 1); }));
}

TEST_F(ZPresetDatabase, AFailedEditLeavesFileAndMemoryAsTheyWere) {
  ZPresetManager manager;
  Configure(manager);
  manager.EditPresets([](ZXMLItem& database) { AddPreset(database, "Kept", 1); });
  const std::string before = folder.Get("zenvelope.presets");
  EXPECT_THROW(manager.EditPresets([](ZXMLItem& database) {
    AddPreset(database, "Half", 2);
    throw ZException(ZString(), ZString("edit failed"), 0);
  }),
               ZException);
  EXPECT_EQ(folder.Get("zenvelope.presets"), before);
  manager.LoadPresets();
  EXPECT_EQ(Names(manager.GetDatabase()), std::vector<std::string>{"Kept"});
}

TEST_F(ZPresetDatabase, TwoInstancesEditingAtOnceKeepBothEdits) {
  ZPresetManager first, second;
  Configure(first);
  Configure(second);
  first.EditPresets([](ZXMLItem& database) { AddPreset(database, "One", 1); });
  second.LoadPresets();
  first.EditPresets([](ZXMLItem& database) { AddPreset(database, "Two", 2); });
  // The second instance renames from a memory copy that lacks "Two".
  second.EditPresets([](ZXMLItem& database) {
    database.FirstSubItem()->SetAttribute(ZXMLKey("name"), ZVariant(ZString("Uno")));
  });
  ZPresetManager reader;
  Configure(reader);
  reader.LoadPresets();
  EXPECT_EQ(Names(reader.GetDatabase()), (std::vector<std::string>{"Uno", "Two"}));
}

TEST_F(ZPresetDatabase, ProcessesAddingAtOnceLoseNothing) {
  constexpr int kProcesses = 3;
  constexpr int kEach = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failures = 0;
      for (int k = 0; k < kEach; ++k) {
        ZPresetManager manager;
        Configure(manager);
        const std::string name = "p" + std::to_string(p) + "_" + std::to_string(k);
        try {
          manager.EditPresets([&](ZXMLItem& database) { AddPreset(database, name.c_str(), k); });
        } catch (...) {
          ++failures;
        }
      }
      ::_exit(failures);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ZPresetManager reader;
  Configure(reader);
  reader.LoadPresets();
  EXPECT_EQ(reader.GetDatabase().SubItemCount(), kProcesses * kEach);
}

// The data-folder cases: the user's file, the legacy file and the all-users copy.
TEST(ZPresetDataFolder, TheLegacyFileIsReadUntilTheFirstEditWritesTheNewOne) {
  RecordingTarget target;
  ZPresetManager manager;
  manager.SetFolder(&target, ZString("ZLegacyCase"), nullptr, ZString());
  const std::string legacy = manager.GetLegacyFilePath().ToUtf8();
  const std::string current = manager.GetPresetFilePath(false).ToUtf8();
  EXPECT_EQ(std::filesystem::path(legacy).filename(), "ZLegacyCasepresets.xml");
  EXPECT_EQ(std::filesystem::path(current).filename(), "ZLegacyCase.presets");
  EXPECT_EQ(std::filesystem::path(legacy).parent_path(), std::filesystem::path(current).parent_path());
  ZTempFolder::PutAt(legacy, "<ZLegacyCasepresets><preset name=\"Old\"><s/></preset></ZLegacyCasepresets>");

  manager.LoadPresets();
  ASSERT_EQ(manager.GetDatabase().SubItemCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(current));
  manager.EditPresets([](ZXMLItem& database) { database.AddSubItem(ZString("preset"))->SetAttribute(ZXMLKey("name"), ZVariant(ZString("New"))); });
  ASSERT_TRUE(std::filesystem::exists(current));
  ZPresetManager reader;
  reader.SetFolder(&target, ZString("ZLegacyCase"), nullptr, ZString());
  reader.LoadPresets();
  EXPECT_EQ(reader.GetDatabase().SubItemCount(), 2);
}

TEST(ZPresetDataFolder, TheAllUsersCopyIsReadWhenTheUserHasNone) {
  RecordingTarget target;
  ZPresetManager manager;
  manager.SetFolder(&target, ZString("ZSharedCase"), nullptr, ZString());
  const std::string shared = manager.GetPresetFilePath(true).ToUtf8();
  EXPECT_NE(shared, manager.GetPresetFilePath(false).ToUtf8());
  ZTempFolder::PutAt(shared, "<x><preset name=\"Factory\" compressed=\"1\"/></x>");
  manager.LoadPresets();
  ASSERT_EQ(manager.GetDatabase().SubItemCount(), 1);
  EXPECT_EQ(Attr(*manager.GetDatabase().FirstSubItem(), "name"), "Factory");
  EXPECT_FALSE(std::filesystem::exists(manager.GetPresetFilePath(false).ToUtf8()));
}

}  // namespace
