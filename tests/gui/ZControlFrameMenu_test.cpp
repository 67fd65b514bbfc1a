#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/ZException.h"
#include "core/ZModule.h"
#include "core/ZPath.h"

#include "gui/ZHelpExportContext.h"
#include "gui/ZHelpHooks.h"
#include "io/ZXMLItem.h"
#include "ZWindowsFixture.h"
#include "tests/core/ZTempHome.h"

namespace {

using ZFrameMenuWindow = ZWindowsTest;

class ZExportHooks : public ZHelpHooks {
 public:
  ZExportHooks() { Install(this); }
  ~ZExportHooks() override { Install(nullptr); }
  int32_t RunHelpMenu(ZControl&, const ZString&, const ZString&, int32_t, int32_t) override {
    return 0;
  }
  void ExportSubWindowHtml(ZControl& window, ZHelpExportContext&, const ZString& name,
                           int32_t mode) override {
    shownWhileWriting = fake->IsVisible(system->GetNativeHandle(window));
    written = name.ToUtf8() + "/" + std::to_string(mode);
  }
  ZFakeWindowServices* fake = nullptr;
  ZWindowSystem* system = nullptr;
  bool shownWhileWriting = false;
  std::string written;
};

TEST_F(ZFrameMenuWindow, TheFramesRightClickDumpsOrSavesAScreenshotByItsModifiers) {
  ZExportHooks hooks;
  hooks.fake = &fake;
  hooks.system = &system;
  module->pluginName = ZString("Framed");
  ZLoggedControl& w = Window("Dumped/..");
  const std::string dump = ZControl::StructureFileName(w.id).ToUtf8();
  EXPECT_EQ(dump, "ControlStructure_Dumped___.xml");
  const ZString shots = CombinePath(
      ZModule::GetDataPath_File_UserEx(ZString("SCREENSHOTS"), false), ZString("Framed"));
  const ZString first = CombinePath(shots, ZString("Framed00.png"));
  fake.SetModifierState(ZInputEvent::kCtrl | ZInputEvent::kShift);
  w.OnFrameRightClick(nullptr);
  EXPECT_TRUE(FileExists(first));
  fake.SetModifierState(ZInputEvent::kCtrl | ZInputEvent::kShift | ZInputEvent::kAlt);
  w.OnFrameRightClick(nullptr);
  EXPECT_FALSE(FileExists(CombinePath(shots, ZString("Framed01.png"))));
  EXPECT_EQ(module->Windows().GetCursorOverride(), -1);  // the busy cursor ended
  const ZString path = w.ExportControlStructure();
  EXPECT_TRUE(FileExists(path));
  std::remove(path.ToUtf8().c_str());
  fake.SetModifierState(ZInputEvent::kCtrl);
  w.OnFrameRightClick(nullptr);
  EXPECT_FALSE(FileExists(CombinePath(shots, ZString("Framed01.png"))));
  std::remove(first.ToUtf8().c_str());
  // One window's section of the HTML export: opened for it, closed after.
  w.SetFlag(ZControlFlag::AutoSaveState, true);
  w.SetFlag(ZControlFlag::CloseOnDeactivate, true);
  ZHelpExportContext record;
  w.ShowAndExportHelp(record, ZString("main"), 3);
  EXPECT_TRUE(hooks.shownWhileWriting);
  EXPECT_EQ(hooks.written, "main/3");
  EXPECT_FALSE(Shown(w));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::AutoSaveState));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::CloseOnDeactivate));
}

}  // namespace
