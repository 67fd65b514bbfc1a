#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZPath.h"
#include "io/ZXMLItem.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/dialogs/ZDirectoryDialog.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/files/ZPathSelector.h"

namespace {

class ZPathSelectorTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    folder.MakeFolder("a/b");
    folder.MakeFolder("c");
    selector = new ZPathSelector(main, ZString("Samples"), folder.Path());  // owned by main
    selector->changeEvents[0].AddListener(&changes, &ZPostCounter::On<ZControlEventPayload>);
  }
  // Remembers the window, then selects the folder (null: nothing) and ends with the result.
  Step Pick(const char* relative, int32_t result) {
    return [this, relative, result](ZControl& window) {
      auto& dialog = dynamic_cast<ZDirectoryDialog&>(window);
      seenId = dialog.id.ToUtf8();
      seenStart = dialog.tree->Selection() != nullptr
                      ? dialog.tree->Selection()->GetRelativePath().ToUtf8()
                      : "-";
      if (relative != nullptr) dialog.tree->SelectRelativePath(ZString::FromUtf8(relative), false);
      (result == 1 ? dialog.okButton : dialog.cancelButton)->Click({});
    };
  }
  std::string Field() const { return selector->field->GetText().ToUtf8(); }

  ZPathSelector* selector = nullptr;
  ZPostCounter changes;
  std::string seenId, seenStart;
};

TEST_F(ZPathSelectorTest, TheChosenFolderIsWrittenRelativeToTheRoot) {
  EXPECT_EQ(selector->primaryChild, selector->field);
  const struct {
    const char* start;
    const char* pick;
    int32_t result;
    const char* field;
    int32_t posted;
  } cases[] = {
      {"", "a/b", 1, "a/b", 1},      // a sub-folder
      {"a/b", "", 1, "", 1},         // the root itself is the empty text
      {"c", "a", 2, "c", 0},         // Cancel changes nothing and posts nothing
      {"gone/away", nullptr, 1, "", 1},  // a missing folder starts at the root; Ok gives it
  };
  for (const auto& c : cases) {
    selector->field->SetText(ZString::FromUtf8(c.start));
    changes.Take();
    Script({Pick(c.pick, c.result)});
    selector->OnSelect();
    EXPECT_EQ(seenId, "Directory_Samples");
    EXPECT_EQ(Field(), c.field) << c.start << " -> " << (c.pick ? c.pick : "-");
    EXPECT_EQ(changes.Take(), c.posted) << c.start;
  }
  // The window started at the field's folder.
  selector->field->SetText(ZString("a/b"));
  Script({Pick(nullptr, 2)});
  selector->OnSelect();
  EXPECT_EQ(seenStart, "a/b");
}

TEST_F(ZPathSelectorTest, TheFolderWindowAppliesItsSavedFolderOnce) {
  ZXMLItem state;
  {
    ZDirectoryDialog dialog(*main, ZString("Presets"), ZString("Folders"), folder.Path(), true);
    EXPECT_EQ(dialog.id.ToUtf8(), "Directory_Presets");
    EXPECT_EQ(dialog.primaryChild, dialog.tree);
    dialog.tree->SelectRelativePath(ZString("a/b"), false);
    dialog.StoreControlState(state);
  }
  EXPECT_EQ(state.GetAttributeText(ZXMLKey("Path"), ZString()), folder.Path("a/b"));
  EXPECT_EQ(state.GetAttributeText(ZXMLKey("Root"), ZString()), folder.Path());
  ZDirectoryDialog dialog(*main, ZString("Presets"), ZString("Folders"), folder.Path(), false);
  EXPECT_EQ(dialog.okButton, nullptr);
  dialog.LoadControlState(state);
  EXPECT_EQ(dialog.GetSelectedPath(), folder.Path("a/b"));
  dialog.tree->SelectRelativePath(ZString("c"), false);
  dialog.LoadControlState(state);
  EXPECT_EQ(dialog.GetSelectedPath(), folder.Path("c"));
}

}  // namespace
