#pragma once
// The Presets window over a database written to a temporary folder, with scripted answers for
// its dialogs.

#include <filesystem>
#include <string>
#include <vector>

#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"
#include "io/ZPresetTarget.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"

namespace preset_window_test {

inline const ZXMLKey kName("name");

inline ZXMLItem& AddFolder(ZXMLItem& parent, const std::string& name) {
  ZXMLItem* folder = parent.AddSubItem(ZString("Directory"));
  folder->SetAttribute(ZXMLKey("Name"), ZVariant(ZString::FromUtf8(name)));
  return *folder;
}

inline ZXMLItem& AddPreset(ZXMLItem& parent, const std::string& name, const std::string& info = "") {
  ZXMLItem* preset = parent.AddSubItem(ZString("preset"));
  preset->SetAttribute(kName, ZVariant(ZString::FromUtf8(name)));
  if (!info.empty()) preset->SetAttribute(ZXMLKey("info"), ZVariant(ZString::FromUtf8(info)));
  preset->AddSubItem(ZString("s"))->SetAttribute(ZXMLKey("v"), ZVariant(ZString::FromUtf8(name)));
  return *preset;
}

inline std::string Utf8(const ZString& text) { return text.ToUtf8(); }

class PresetWindowTest : public ZFileWidgetsTest {
 protected:
  void TearDown() override {
    // A window closed by an operation saved its state; the next test must not open with it.
    const ZControl* shown = manager.GetPresetsWindow();
    const std::string state = shown != nullptr ? shown->GetStateFilePath().ToUtf8() : std::string();
    manager.DeletePresetsWindow();
    if (!state.empty()) std::filesystem::remove(state);
    ZFileWidgetsTest::TearDown();
  }
  // Writes the database and opens its window.
  ZPresetWindow& Open() {
    database.SaveZBXToFile(folder.Path("db.presets"), false);
    manager.SetFolder(target, ZString(), nullptr, folder.Path("db.presets"));
    ZPresetWindow* window = ZPresetWindow::ShowPresetsWindow(manager, *main, false);
    EXPECT_NE(window, nullptr);
    return *window;
  }
  static std::vector<std::string> Listed(ZPresetWindow& window) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < window.List().GetCount(); ++i)
      names.push_back(Utf8(window.List().GetItem(i)->GetText()));
    return names;
  }
  static ZPresetFolderItem& Child(ZTreeItem& item, int32_t index) {
    return static_cast<ZPresetFolderItem&>(*item.GetChild(index));
  }
  static void Search(ZPresetWindow& window, const char* text) {
    window.SearchField()->SetText(ZString::FromUtf8(text));
    window.Refresh();
  }
  std::string SavedNames() {
    ZXMLItem saved;
    saved.LoadFromFile(folder.Path("db.presets"));
    std::string names;
    ZXMLTreeWalker walker;
    walker.Begin(saved);
    while (walker.Next())
      if (walker.Current()->GetName() == ZString("preset"))
        names += Utf8(walker.Current()->GetAttributeText(kName, ZString())) + ";";
    return names;
  }

  ZXMLItem database{ZString("dbpresets")};
  // Handed to the manager by Open.
  ZPresetTarget* target = nullptr;
  ZPresetManager manager;
};

}  // namespace preset_window_test
