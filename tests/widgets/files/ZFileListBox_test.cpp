#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZPath.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "widgets/lists/ZListKeys.h"

namespace {

class ZFileListBoxTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    list = new ZFileListBox(main, ZString("FileList"), false, false);
  }
  void Fill(const ZFileTypeList* filter = nullptr) { list->Fill(folder.Path(), filter); }
  void Select(const std::string& shown) {
    const auto rows = Shown(*list);
    const auto at = std::find(rows.begin(), rows.end(), shown);
    ASSERT_NE(at, rows.end()) << shown;
    list->SetSelection(static_cast<int32_t>(at - rows.begin()), false);
  }
  std::string Current() const {
    const ZFileListEntry* entry = list->GetEntry(list->GetCurrentIndex());
    return entry != nullptr ? entry->displayText.ToUtf8() : "";
  }

  ZFileListBox* list = nullptr;  // a child of main
};

TEST_F(ZFileListBoxTest, ASingleExtensionHidesItAndARenameAppendsItAgain) {
  for (const char* name : {"kick.wav", "KICK.AIF", "hat.wav", "notes.txt"}) folder.Put(name, "x");
  const auto wav = Filter("wav");
  Fill(wav.get());
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"hat", "kick"}));

  Select("kick");
  Script({Type("  snare ")});
  list->RenameSelected();
  EXPECT_TRUE(folder.Exists("snare.wav"));
  EXPECT_FALSE(folder.Exists("kick.wav"));
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"hat", "snare"}));
  EXPECT_EQ(Current(), "snare");
  EXPECT_EQ(list->GetSelectedName().ToUtf8(), "snare.wav");

  // The same name: nothing happens on disk, the row stays.
  Script({Type("snare")});
  list->RenameSelected();
  EXPECT_TRUE(folder.Exists("snare.wav"));
  EXPECT_EQ(Current(), "snare");

  // Onto another file: the error is shown and both files stay.
  Script({Type("hat"), Answer(0)});
  list->RenameSelected();
  ASSERT_EQ(messages.size(), 1u);
  const std::string expected = "Could not rename file \"" + folder.Native("snare.wav") +
                               "\" to \"" + folder.Native("hat.wav") + "\".";
  EXPECT_EQ(messages[0].rfind(expected, 0), 0u) << messages[0];
  EXPECT_EQ(folder.Get("snare.wav"), "x");
  EXPECT_EQ(folder.Get("hat.wav"), "x");
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"hat", "snare"}));
}

TEST_F(ZFileListBoxTest, OtherFiltersShowFullNamesInNaturalOrderAndRenameAsTyped) {
  const auto two = Filter("wav;aif");
  for (const ZFileTypeList* filter : std::vector<const ZFileTypeList*>{nullptr, two.get()}) {
    std::filesystem::remove_all(folder.Root());
    std::filesystem::create_directory(folder.Root());
    for (const char* name : {"take10.wav", "a.wav", "Take3.aif", "a.aif", "take2.wav"})
      folder.Put(name, "x");
    Fill(filter);
    EXPECT_EQ(Shown(*list), (std::vector<std::string>{"a.aif", "a.wav", "take2.wav", "Take3.aif",
                                                      "take10.wav"}));
    Select("a.wav");
    Script({Type(" b.aif ")});
    list->RenameSelected();
    EXPECT_TRUE(folder.Exists("b.aif"));
    EXPECT_EQ(Current(), "b.aif");
  }
}

TEST_F(ZFileListBoxTest, FolderRowsFollowTheFilesAndNameNothing) {
  auto* both = new ZFileListBox(main, ZString("Both"), true, false);
  folder.MakeFolder("zeta");
  folder.MakeFolder("Alpha");
  folder.Put("b.wav", "x");
  both->Fill(folder.Path(), nullptr);
  EXPECT_EQ(Shown(*both), (std::vector<std::string>{"b.wav", "Alpha", "zeta"}));
  both->SetSelection(1, false);
  EXPECT_TRUE(both->GetSelectedName().IsEmpty());
  EXPECT_TRUE(both->GetSelectedPath().IsEmpty());
  // Nothing to rename or delete: no dialog opens.
  both->RenameSelected();
  both->DeleteSelected();
  EXPECT_EQ(stepsRun, 0u);
  EXPECT_TRUE(folder.Exists("Alpha"));
}

TEST_F(ZFileListBoxTest, TheDeleteKeyAsksWithoutButtonsAndNoKeepsTheFile) {
  folder.Put("a.wav", "x");
  folder.Put("b.wav", "x");
  Fill();
  Select("b.wav");
  ZInputEvent key;
  key.type = ZInputEvent::kKeyDown;
  key.keyCode = ZListKeys::kDelete;
  Script({Answer(1)});
  EXPECT_EQ(list->OnEvent(key), 1);
  EXPECT_TRUE(folder.Exists("b.wav"));
  EXPECT_EQ(list->GetCount(), 2);
  Script({Answer(0)});
  list->OnEvent(key);
  EXPECT_FALSE(folder.Exists("b.wav"));
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"a.wav"}));
  EXPECT_EQ(messages.size(), 2u);

  // A file gone meanwhile: the error is shown and the row stays.
  std::filesystem::remove(folder.Native("a.wav"));
  Script({Answer(0), Answer(0)});
  list->DeleteSelected();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[3].rfind("Could not delete file \"" + folder.Native("a.wav") + "\".", 0), 0u)
      << messages[3];
  EXPECT_EQ(list->GetCount(), 1);
}

TEST_F(ZFileListBoxTest, ARenameThatWouldLeaveTheFolderIsRefused) {
  folder.Put("Sub/a.wav", "x");
  list->Fill(folder.Path("Sub"), nullptr);
  for (const char* typed : {"../x.wav", "b/c.wav", ".", "..", "   "}) {
    messages.clear();
    list->SetSelection(0, false);
    Script({Type(typed), Answer(0)});
    list->RenameSelected();
    ASSERT_EQ(messages.size(), 1u) << typed;
    EXPECT_EQ(messages[0].rfind("Invalid file name", 0), 0u) << messages[0];
    EXPECT_EQ(folder.Get("Sub/a.wav"), "x");
  }
  EXPECT_FALSE(folder.Exists("x.wav"));
  EXPECT_FALSE(folder.Exists("Sub/b"));
}

TEST_F(ZFileListBoxTest, HostileNamesAreListedRenamedAndDeletedAsData) {
  const std::vector<std::string> names = {"line\nbreak.wav", "<b>&amp;.wav", "-rf.wav",
                                          std::string(251, 'n') + ".wav", "take\xff\xc3.wav"};
  for (const auto& name : names) folder.Put(name, "x");
  Fill();
  ASSERT_EQ(list->GetCount(), static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    const int32_t index = list->entries().FindExactName(detail::FromSystemPath(names[i]));
    ASSERT_GE(index, 0) << i;
    list->SetSelection(index, false);
    EXPECT_EQ(detail::SystemPath(list->GetSelectedPath()), folder.Native(names[i]));
    const std::string renamed = "r" + std::to_string(i) + ".wav";
    Script({Type(renamed)});
    list->RenameSelected();
    EXPECT_FALSE(std::filesystem::exists(folder.Native(names[i]))) << i;
    ASSERT_TRUE(folder.Exists(renamed)) << i;
    Script({Answer(0)});
    list->DeleteSelected();
    EXPECT_FALSE(folder.Exists(renamed)) << i;
  }
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(messages.size(), names.size());  // the questions, no error
  const std::string question = ZFileListBox::DeleteQuestion(ZString("<b>&x"), false).ToUtf8();
  EXPECT_NE(question.find("<cred>&lt;b&gt;&amp;x</cred>"), std::string::npos) << question;
}

TEST(ZFileListEntryOrder, DigitRunsCompareByValueAndLeadingZerosBreakTies) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {{"take2", "take10", -1}, {"Take3", "take2", 1},  {"a.aif", "a.wav", -1},
               {"kick", "KICK", 0},     {"take01", "take1", 1}, {"x9y", "x09z", -1},
               {"\xc3\xa9t\xc3\xa9", "ete", 0}, {"a", "a1", -1}, {"9", "10", -1}};
  for (const auto& c : cases) {
    const int32_t result =
        ZFileListEntry::CompareNames(ZString::FromUtf8(c.a), ZString::FromUtf8(c.b));
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
  }
}

}  // namespace
