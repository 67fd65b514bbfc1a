#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/ZException.h"
#include "core/ZPath.h"

#include "gui/ZHelpHooks.h"
#include "io/ZXMLItem.h"
#include "ZWindowsFixture.h"

namespace {

using ZFrameMenuWindow = ZWindowsTest;

class ZExportHooks : public ZHelpHooks {
 public:
  ZExportHooks() { Install(this); }
  ~ZExportHooks() override { Install(nullptr); }
  int32_t RunHelpMenu(ZControl&, const ZString&, const ZString&, int32_t, int32_t) override {
    return 0;
  }
  void StartHelpExport(ZControl& window) override { started.push_back(&window); }
  void ExportSubWindowHtml(ZControl& window, ZHelpExportContext&, const ZString& name,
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

TEST_F(ZFrameMenuWindow, TheFramesRightClickDumpsOrExportsByItsModifiers) {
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
  w.ShowAndExportHelp(*reinterpret_cast<ZHelpExportContext*>(storage), ZString("main"), 3);
  EXPECT_TRUE(hooks.shownWhileWriting);
  EXPECT_EQ(hooks.written, "main/3");
  EXPECT_FALSE(Shown(w));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::AutoSaveState));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::CloseOnDeactivate));
}

}  // namespace
