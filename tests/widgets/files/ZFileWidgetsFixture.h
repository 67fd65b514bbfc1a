#pragma once
// A shown window over a temporary folder, with scripted answers for the edit dialogs and message
// boxes that the file list and the file selector open.

#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "io/ZFileTypeList.h"
#include "tests/core/ZTempFolder.h"
#include "tests/widgets/dialogs/ZModalScriptFixture.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/files/ZFileListBox.h"

class ZFileWidgetsTest : public ZModalScriptTest<ZControl> {
 protected:
  void SetUp() override {
    ZModalScriptTest::SetUp();
    main = &Window("main", nullptr, {400, 300});
    main->ShowWindow();
  }

  // Types the text into the edit dialog and confirms it.
  static Step Type(const std::string& text) {
    return [text](ZControl& window) {
      auto& dialog = dynamic_cast<ZEditDialog&>(window);
      dialog.textEdit->SetText(ZString::FromUtf8(text));
      dialog.okButton->Click({});
    };
  }
  // Remembers the box's text and whether the focus is on "No", then presses button index.
  Step Answer(int32_t index) {
    return [this, index](ZControl& window) {
      auto& box = dynamic_cast<ZMessageDialog&>(window);
      messages.push_back(box.message->GetCaptionRef().GetText().ToUtf8());
      focusOnNo.push_back(box.count == 2 && box.buttons[1]->IsFocused());
      box.buttons.at(static_cast<size_t>(index))->Click({});
    };
  }
  static std::vector<std::string> Shown(const ZFileListBox& list) {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list.GetCount(); ++i) rows.push_back(list.GetEntry(i)->displayText.ToUtf8());
    return rows;
  }
  // A filter of one group with the extensions ("wav;aif").
  static std::unique_ptr<ZFileTypeList> Filter(const char* extensions) {
    auto filter = std::make_unique<ZFileTypeList>();
    filter->Add(ZString("Files"), ZString::FromUtf8(extensions));
    return filter;
  }

  ZTempFolder folder;
  ZLoggedControl* main = nullptr;
  std::vector<std::string> messages;
  std::vector<bool> focusOnNo;
};
