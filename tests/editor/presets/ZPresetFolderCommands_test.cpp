#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "editor/presets/ZPresetFolderCommands.h"
#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "widgets/dialogs/ZFileDialog.h"
#include "widgets/files/ZFileListBox.h"
#include "widgets/files/ZFileSelector.h"

namespace {

class PresetFolderCommandsTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    folder.Put("db.presets",
               "<dbpresets><Directory Name=\"a&lt;b&gt;\"><preset name=\"p\"><s/></preset></Directory></dbpresets>");
    manager.SetFolder(nullptr, ZString(), nullptr, folder.Path("db.presets"));
    manager.LoadPresets();
  }
  ZXMLItem& Root() { return manager.GetDatabase(); }
  // The saved file as compact text.
  std::string Saved() {
    ZXMLItem saved;
    saved.LoadFromFile(folder.Path("db.presets"));
    ZMemoryStream out;
    saved.SaveText(out, false, true);
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
  }
  // Opens the temporary folder in an open window and picks the file.
  Step Choose(const char* name) {
    return [this, name](ZControl& window) {
      auto& dialog = dynamic_cast<ZFileDialog&>(window);
      dialog.SetPath(folder.Path(), true);
      ZFileListBox& list = *dialog.selector->fileList;
      for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetEntry(i)->name.ToUtf8() == name) list.SetSelection(i, false);
      dialog.OnFileSelected(nullptr);
      dialog.OnOk(nullptr);
    };
  }

  ZPresetManager manager;
};

TEST_F(PresetFolderCommandsTest, AddRenameAndDeleteSaveAtOnce) {
  ZPresetFolderCommands commands(*main, manager, folder.Path());
  Script({Type("New folder "), Type("New folder ")});
  ZXMLItem* first = commands.AddFolder(Root());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(commands.AddFolder(Root()), nullptr);
  EXPECT_EQ(Root().SubItemCount(), 3);
  EXPECT_NE(Saved().find("Name=\"New folder \""), std::string::npos);

  ZXMLItem& named = *Root().FirstSubItem();
  Script({Answer(1)});
  EXPECT_EQ(commands.DeleteFolder(named), nullptr);
  Script({Answer(0)});
  EXPECT_EQ(commands.DeleteFolder(named), &Root());
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(Saved().find("name=\"p\""), std::string::npos);
  const std::string question = ZPresetFolderCommands::DeleteQuestion(ZString("a<x>&")).ToUtf8();
  EXPECT_EQ(question.find("<x>"), std::string::npos) << question;
  EXPECT_NE(question.find("<cred>a"), std::string::npos) << question;
}

TEST_F(PresetFolderCommandsTest, CancellingTheImportQuestionChangesNothing) {
  folder.Put("in.zpresets", "<r><preset name=\"q\"><s/></preset></r>");
  ZPresetFolderCommands commands(*main, manager, folder.Path());
  const std::string before = Saved();
  Script({Choose("in.zpresets"), Answer(2)});
  EXPECT_FALSE(commands.ImportIntoFolder(Root()));
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Root().SubItemCount(), 1);

  Script({Choose("in.zpresets"), Answer(1), Answer(0)});
  EXPECT_TRUE(commands.ImportIntoFolder(Root()));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2], "The contents have been replaced with 1 new presets.");
  EXPECT_NE(Saved().find("q"), std::string::npos);
}

}  // namespace
