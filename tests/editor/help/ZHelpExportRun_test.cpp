#include "editor/help/ZHelpExportRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/ZHelpExportContext.h"
#include "gui/ZHelpHooks.h"
#include "gui/ZToolButton.h"
#include "tests/core/ZTempFolder.h"
#include "tests/gui/ZWindowsFixture.h"

namespace {

// Opens its settings window for the export, as a control's tool button does.
struct ZSettingsOpener : ZEventLinks {
  void OnHelpExport(ZHelpExportPayload* payload) {
    settings->ShowAndExportHelp(*payload->context, ZString("Settings"), -1);
    modeSeen = HelpExportMode;
  }
  ZControl* settings = nullptr;
  int32_t modeSeen = 0;
};

class ZHelpExportRunTest : public ZWindowsTest {
 protected:
  ZLoggedControl& Documented(const char* name, ZControl* owner, const char* help) {
    ZLoggedControl& w = Window(name, owner, {80, 50});
    w.controlType = ZControl::kEmpty;
    w.SetFixedSize(80, 50);
    auto* knob = new ZControl(&w, ZString::FromUtf8(name));  // the window owns it
    knob->controlType = ZControl::kKnob;
    knob->size = {10, 10};
    knob->SetHelpText(ZString::FromUtf8(help));
    return w;
  }
  std::map<std::string, std::string> Files(const std::string& root) const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.is_regular_file())
        files[std::filesystem::relative(entry.path(), root).string()] =
            ZTempFolder::GetAt(entry.path().string());
    }
    return files;
  }
  ZTempFolder folder;
};

TEST_F(ZHelpExportRunTest, ARunWritesTheEditorAndTheWindowsItsButtonsOpenIntoOnePage) {
  ZLoggedControl& editor = Documented("Editor", nullptr, "Edits <b>everything</b>.");
  ZLoggedControl& settings = Documented("Dialog", &editor, "Sets up & saves.");
  editor.OpenWindow();
  editor.captionType = 1;
  auto button = std::make_unique<ZToolButton>();
  button->options = ZToolButton::kVisible;
  button->flags = ZToolButton::kHelpMark;
  button->helpText = ZString("<name>Settings</name> opens the settings.");
  ZSettingsOpener opener;
  opener.settings = &settings;
  button->helpExportEvent.AddListener(&opener, &ZSettingsOpener::OnHelpExport);
  editor.AddSubObject(std::move(button));
  ZHelpHooks* before = ZHelpHooks::Installed();

  ExportEditorHelp(editor, folder.Path("help"));
  const auto files = Files(folder.Native("help"));
  const std::string page = files.at("index.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>", 0),
            0u);
  EXPECT_NE(page.find("Edits <b>everything</b>."), std::string::npos);
  // The settings window, opened by the button's listener, nests in its own block.
  const size_t block = page.find("<div class=\"subwindow\">\r\n");
  ASSERT_NE(block, std::string::npos) << page;
  EXPECT_LT(page.find("opens the settings."), block);
  EXPECT_NE(page.find("Sets up &amp; saves.", block), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
  EXPECT_EQ(opener.modeSeen, 1);
  EXPECT_FALSE(settings.IsOnScreen());  // closed again
  EXPECT_EQ(HelpExportMode, 0);
  EXPECT_EQ(ZHelpHooks::Installed(), before);
  EXPECT_TRUE(files.count("help.css"));
  EXPECT_TRUE(files.count("images/Editor.png"));
  EXPECT_TRUE(files.count("images/Dialog_Dialog.png"));

  // A second run over the first gives the same folder.
  ExportEditorHelp(editor, folder.Path("help"));
  EXPECT_EQ(Files(folder.Native("help")), files);
}

}  // namespace
