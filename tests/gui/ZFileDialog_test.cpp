#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/ZException.h"
#include "core/ZPath.h"

#include "gui/ZFileDialog.h"
#include "gui/ZHelpHooks.h"
#include "io/ZXMLItem.h"
#include "ZWindowsFixture.h"

namespace {

using ZFileDialogWindow = ZWindowsTest;

struct Built {
  ZFileDialog* dialog = nullptr;
  uint32_t saveFlag = 0;
  std::string initial;
  ZXMLItem* settings = nullptr;
  uint32_t options = 0;
};
Built gBuilt;

void RecordBuild(ZFileDialog& dialog, uint32_t saveFlag, const ZString& initialText,
                 ZXMLItem* settings, uint32_t options) {
  gBuilt = {&dialog, saveFlag, initialText.ToUtf8(), settings, options};
  dialog.settings = settings;
}

void RefuseBuild(ZFileDialog&, uint32_t, const ZString&, ZXMLItem*, uint32_t) {
  throw ZException(ZString(), "no content", ZException::kGeneral);
}

TEST_F(ZFileDialogWindow, IsAnOwnedTaskbarWindowNamedAfterItsUse) {
  ZLoggedControl& editor = Window("editor");
  ZXMLItem settings;
  ZFileDialog::SetContentBuilder(&RecordBuild);
  const size_t windowsBefore = fake.OwnWindowCount();
  {
    ZFileDialog dialog(editor, ZString("LoadAudio"), 0, ZString("Load audio"), &settings,
                       ZString("take.wav"), 62);
    EXPECT_EQ(dialog.id.ToUtf8(), "File_LoadAudio");
    EXPECT_EQ(dialog.ownerWindow, &editor);
    EXPECT_TRUE(dialog.IsTopLevel());
    EXPECT_EQ(dialog.context, module.get());
    const auto& native = fake.Get(Handle(dialog));
    EXPECT_TRUE(native.spec.showInTaskbar);
    EXPECT_EQ(native.title, "Load audio");
    EXPECT_EQ(gBuilt.dialog, &dialog);
    EXPECT_EQ(gBuilt.initial, "take.wav");
    EXPECT_EQ(gBuilt.settings, &settings);
    EXPECT_EQ(gBuilt.options, 62u);
    EXPECT_EQ(dialog.settings, &settings);
    EXPECT_EQ(fake.OwnWindowCount(), windowsBefore + 1);
  }
  EXPECT_EQ(fake.OwnWindowCount(), windowsBefore);
  EXPECT_TRUE(editor.ownedWindows.empty());
  // Owned by nobody under the root; a content that fails leaves no window behind.
  {
    ZFileDialog dialog(*module->RootControl(), ZString("SaveSettings"), 1, ZString("Save"),
                       nullptr, ZString(), 62);
    EXPECT_EQ(dialog.ownerWindow, nullptr);
    EXPECT_EQ(gBuilt.saveFlag, 1u);
  }
  ZFileDialog::SetContentBuilder(&RefuseBuild);
  EXPECT_THROW(ZFileDialog(editor, ZString("x"), 0, ZString(), nullptr, ZString(), 62),
               ZException);
  EXPECT_EQ(fake.OwnWindowCount(), windowsBefore);
  ZFileDialog::SetContentBuilder(nullptr);
}

class ZExportHooks : public ZHelpHooks {
 public:
  ZExportHooks() { Install(this); }
  ~ZExportHooks() override { Install(nullptr); }
  int32_t RunHelpMenu(ZControl&, const ZString&, const ZString&, int32_t, int32_t) override {
    return 0;
  }
  void StartHelpExport(ZControl& window) override { started.push_back(&window); }
  void ExportSubWindowHtml(ZControl& window, ZHelpExportRecord&, const ZString& name,
                           int32_t index) override {
    shownWhileWriting = fake->IsVisible(system->GetNativeHandle(window));
    written = name.ToUtf8() + "/" + std::to_string(index);
  }
  ZFakeWindowServices* fake = nullptr;
  ZWindowSystem* system = nullptr;
  std::vector<ZControl*> started;
  bool shownWhileWriting = false;
  std::string written;
};

TEST_F(ZFileDialogWindow, TheFramesRightClickDumpsOrExportsByItsModifiers) {
  ZExportHooks hooks;
  hooks.fake = &fake;
  hooks.system = &system;
  ZLoggedControl& w = Window("Dumped/..");
  const std::string dump = ZControl::StructureFileName(w.id).ToUtf8();
  EXPECT_EQ(dump, "ControlStructure_Dumped___.xml");
  fake.SetModifierState(ZInputEvent::kCtrl | ZInputEvent::kShift);
  w.OnFrameRightClick(nullptr);
  EXPECT_EQ(hooks.started, (std::vector<ZControl*>{&w}));
  fake.SetModifierState(ZInputEvent::kCtrl | ZInputEvent::kShift | ZInputEvent::kAlt);
  w.OnFrameRightClick(nullptr);
  EXPECT_EQ(hooks.started.size(), 1u);
  EXPECT_EQ(module->Windows().GetCursorOverride(), -1);  // the busy cursor ended
  const ZString path = w.ExportControlStructure();
  EXPECT_TRUE(FileExists(path));
  std::remove(path.ToUtf8().c_str());
  fake.SetModifierState(ZInputEvent::kCtrl);
  w.OnFrameRightClick(nullptr);
  EXPECT_EQ(hooks.started.size(), 1u);
  // One window's section of the HTML export: opened for it, closed after.
  w.SetFlag(ZControlFlag::AutoSaveState, true);
  w.SetFlag(ZControlFlag::CloseOnDeactivate, true);
  // The record is the export's own; the window only passes it on.
  alignas(16) static unsigned char storage[16];
  w.ShowAndExportHelp(*reinterpret_cast<ZHelpExportRecord*>(storage), ZString("main"), 3);
  EXPECT_TRUE(hooks.shownWhileWriting);
  EXPECT_EQ(hooks.written, "main/3");
  EXPECT_FALSE(Shown(w));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::AutoSaveState));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::CloseOnDeactivate));
}

}  // namespace
