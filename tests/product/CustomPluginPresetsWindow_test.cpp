// The plug-in presets window and the preset button of the product, on the scripted window system
// with answered dialogs, over a temporary documents folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/presets/ZPluginPresetButton.h"
#include "editor/presets/ZPluginPresets.h"
#include "editor/presets/ZPluginPresetsWindow.h"
#include "gui/ZHelpExportContext.h"
#include "tests/gui/ZHelpExportRecorder.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "tests/core/ZInjectedFileError.h"
#include "tests/product/ZProductTestDocuments.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "widgets/lists/ZListBox.h"
#include "widgets/lists/ZListItem.h"

namespace {

using producttest::Documented;

std::vector<std::string> PresetRows(const ZListBox& list) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < list.GetCount(); ++i) rows.push_back(list.GetItem(i)->GetText().ToUtf8());
  return rows;
}

class PluginPresetsWindow : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    ZAudioPlugin::ZLFO::Install();
  }
  void TearDown() override {
    if (product_ != nullptr) {
      presets().DestroyPresetsWindow();
      (*product_)->Uninitialize();
      product_.reset();
    }
    ZFileWidgetsTest::TearDown();
  }
  // The product with a configuration's attributes, the main folder "Q/P" in the temporary
  // folder, and the button of a scope under the main window.
  void Start(const std::string& attributes) {
    product_ = std::make_unique<Documented<>>("<plugin multi=\"3\" publicmulti=\"2\" company=\"Q\" name=\"P\" " +
                                              attributes + R"(><presetid name="gate">3</presetid></plugin>)");
    (*product_)->Initialize();
    presets().DocumentsFolder = folder.Path();
  }
  ZPluginPresets& presets() { return (*product_)->GetPresets(); }
  ZPluginPresetButton& Button(const char* id) {
    auto* button = new ZPluginPresetButton(main, ZString::FromCString(id), &presets());  // a child
    button->presetId = ZString::FromCString(id);
    return *button;
  }
  ZPluginPresetsWindow& Open(ZPluginPresetButton& button) {
    button.RunPresetAction(0);
    EXPECT_NE(presets().GetPresetsWindow(), nullptr);
    return *presets().GetPresetsWindow();
  }
  ZString name(const char* id) { return presets().GetCurrentPresetName(ZString::FromCString(id)); }

  std::unique_ptr<Documented<>> product_;
};

TEST_F(PluginPresetsWindow, BrowsesLoadsAndEditsTheMainPresets) {
  Start("");
  folder.Put("Q/P/one.preset", R"(<preset 1="0.5"/>)");
  folder.Put("Q/P/two.preset", R"(<preset 1="0.25"/>)");
  folder.Put("Q/P/sub/three.preset", R"(<preset 2="1"/>)");
  folder.Put("Q/P/@gate/g.preset", "<preset/>");
  ZPluginPresetButton& button = Button("");
  ZPluginPresetsWindow& window = Open(button);
  EXPECT_EQ(window.titleText.ToUtf8(), "Presets");
  ASSERT_NE(window.GetFolderList(), nullptr);
  EXPECT_EQ(PresetRows(*window.GetFolderList()), (std::vector<std::string>{"Root", "sub"}));
  EXPECT_EQ(PresetRows(window.GetPresetList()), (std::vector<std::string>{"one", "two"}));

  // A double click loads as "Load" does.
  window.GetPresetList().SetSelection(1, false);
  window.GetPresetList().OnItemDoubleClick(1);
  EXPECT_EQ(name("").ToUtf8(), "two");
  auto& first = dynamic_cast<ZMultiParameter&>(*(*product_)->MultiParameterList[0]);
  EXPECT_DOUBLE_EQ(first.Value.Current(), 0.25);

  // A new folder is listed at once; the selection goes back to the current sub-folder.
  Script({Type("new")});
  window.OnNewFolder();
  EXPECT_EQ(PresetRows(*window.GetFolderList()), (std::vector<std::string>{"Root", "new", "sub"}));
  EXPECT_EQ(window.GetFolderList()->GetCurrentIndex(), 0);

  // "New" replaces an existing file without a question; "Replace" asks.
  Script({Type("one")});
  window.OnNewPreset();
  EXPECT_EQ(messages.size(), 0u);
  EXPECT_NE(folder.Get("Q/P/one.preset").find("1=\"0.25\""), std::string::npos);
  first.Value.Assign(0.75);
  window.GetPresetList().SetSelection(0, false);
  Script({Answer(1)});
  window.OnReplace();
  EXPECT_EQ(messages.back(), "Are you sure you want to replace preset 'one'?");
  EXPECT_EQ(folder.Get("Q/P/one.preset").find("0.75"), std::string::npos);
  Script({Answer(0)});
  window.OnReplace();
  EXPECT_NE(folder.Get("Q/P/one.preset").find("1=\"0.75\""), std::string::npos);

  // Deleting the current preset keeps its name on the button.
  ASSERT_EQ(name("").ToUtf8(), "one");
  Script({Answer(0)});
  window.OnDelete();
  EXPECT_FALSE(folder.Exists("Q/P/one.preset"));
  EXPECT_EQ(PresetRows(window.GetPresetList()), (std::vector<std::string>{"two"}));
  EXPECT_EQ(button.PresetText().ToUtf8(), "one");

  // Another folder's presets; the button shows the folder with "presetfoldersshow" only.
  window.GetFolderList()->SetSelection(2, false);
  window.FillPresets();
  EXPECT_EQ(PresetRows(window.GetPresetList()), (std::vector<std::string>{"three"}));
  window.GetPresetList().SetSelection(0, false);
  window.OnLoad();
  EXPECT_EQ(presets().GetCurrentSubFolder(ZString()).ToUtf8(), "sub");
  EXPECT_EQ(button.PresetText().ToUtf8(), "three");
}

TEST_F(PluginPresetsWindow, AReplaceTheDiskRefusesSaysSoAndAPipeLoadsNothing) {
  Start("");
  folder.Put("Q/P/one.preset", R"(<preset 1="0.5"/>)");
  ASSERT_EQ(::mkfifo(folder.Native("Q/P/pipe.preset").c_str(), 0600), 0);
  ZPluginPresetsWindow& window = Open(Button(""));
  const std::vector<std::string> rows = PresetRows(window.GetPresetList());
  const auto row = [&rows](const char* preset) {
    return int32_t(std::find(rows.begin(), rows.end(), preset) - rows.begin());
  };
  ASSERT_LT(size_t(row("pipe")), rows.size());
  const std::string before = folder.Get("Q/P/one.preset");
  window.GetPresetList().SetSelection(row("one"), false);
  {
    const ZInjectedFileError full(platform::FileStep::kClose, ENOSPC);
    Script({Answer(0), Answer(0)});
    window.OnReplace();
  }
  EXPECT_EQ(folder.Get("Q/P/one.preset"), before);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find("error \"No space left on device\""), std::string::npos) << messages[1];

  // The host's GUI thread would wait for ever on a pipe's open: it is refused at once.
  window.GetPresetList().SetSelection(row("pipe"), false);
  Script({Answer(0)});
  window.OnLoad();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[2].find("Not a regular file"), std::string::npos) << messages[2];
}

TEST_F(PluginPresetsWindow, WithoutFoldersEveryActionUsesTheRootFolder) {
  Start(R"(presetfolders="0" presetfoldersshow="1")");
  folder.Put("Q/P/sub/three.preset", "<preset/>");
  ZPluginPresetButton& button = Button("");
  presets().SetCurrentPreset(ZString(), ZString("sub"), ZString("three"));
  EXPECT_EQ(button.PresetText().ToUtf8(), "sub / three");
  ZPluginPresetsWindow& window = Open(button);
  EXPECT_EQ(window.GetFolderList(), nullptr);
  EXPECT_TRUE(window.GetPresetList().GetCount() == 0);
  Script({Type("made")});
  window.OnNewPreset();
  EXPECT_TRUE(folder.Exists("Q/P/made.preset"));
  EXPECT_EQ(PresetRows(window.GetPresetList()), (std::vector<std::string>{"made"}));
}

TEST_F(PluginPresetsWindow, ButtonsToggleOneWindowAndRandomiseOtherScopes) {
  Start("");
  ZPluginPresetButton& main = Button("");
  ZPluginPresetButton& gate = Button("gate");
  ZPluginPresetsWindow& opened = Open(gate);
  EXPECT_EQ(opened.titleText.ToUtf8(), "Presets for GATE");
  EXPECT_TRUE(folder.Exists("Q/P/@gate"));
  // A second button's click closes the first one's window.
  main.RunPresetAction(0);
  EXPECT_EQ(presets().GetPresetsWindow(), nullptr);

  auto mp = [this](size_t i) -> ZMultiParameter& {
    return dynamic_cast<ZMultiParameter&>(*(*product_)->MultiParameterList[i]);
  };
  for (size_t i = 0; i < 3; ++i) mp(i).Value.Assign(0.5);
  // Alt on the main id toggles like a plain click.
  main.RunPresetAction(ZPluginPresetButton::kAltKey);
  EXPECT_NE(presets().GetPresetsWindow(), nullptr);
  EXPECT_EQ(mp(0).Value.Current(), 0.5);
  main.RunPresetAction(0);
  EXPECT_EQ(presets().GetPresetsWindow(), nullptr);
  // Ctrl+Alt varies the scope's values by at most 0.1; Alt draws over the whole range.
  for (int round = 0; round < 20; ++round) {
    gate.RunPresetAction(ZPluginPresetButton::kAltKey | ZPluginPresetButton::kCtrlKey);
    EXPECT_LE(std::abs(mp(2).Value.Current() - 0.5), 0.1 + 1e-12);
    mp(2).Value.Assign(0.5);
  }
  EXPECT_EQ(mp(0).Value.Current(), 0.5);
  EXPECT_EQ(presets().GetPresetsWindow(), nullptr);
  bool far = false;
  for (int round = 0; round < 20 && !far; ++round) {
    gate.RunPresetAction(ZPluginPresetButton::kAltKey);
    far = std::abs(mp(2).Value.Current() - 0.5) > 0.1;
  }
  EXPECT_TRUE(far);
}

TEST_F(PluginPresetsWindow, TheHelpExportDocumentsEachScopesWindowAndLeavesTheOpenOneAlone) {
  Start("");
  ZPluginPresetButton& main = Button("");
  ZPluginPresetButton& gate = Button("gate");
  ZPluginPresetsWindow& opened = Open(main);
  ZHelpExportRecorder recorder;
  ZHelpExportContext context;
  gate.ExportHelp(context);
  main.ExportHelp(context);
  EXPECT_EQ(recorder.titles, (std::vector<std::string>{"Presets for GATE", "Presets"}));
  EXPECT_EQ(presets().GetPresetsWindow(), &opened);
}

}  // namespace
