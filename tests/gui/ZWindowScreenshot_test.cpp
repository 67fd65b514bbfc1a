#include "gui/ZWindowScreenshot.h"

#include <gtest/gtest.h>

#include <string>

#include "ZWindowsFixture.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "draw/ZBitmap.h"
#include "gui/ZMessageBoxes.h"
#include "gui/ZPluginNameSource.h"
#include "tests/core/ZTempFolder.h"
#include "tests/core/ZTempHome.h"

namespace {

class ZErrorBoxes : public ZMessageBoxes {
 public:
  ZErrorBoxes() { Install(this); }
  ~ZErrorBoxes() override { Install(nullptr); }
  bool AskQuestion(ZControl*, const ZString&) override { return false; }
  void ShowError(ZControl*, const ZString& message) override { errors.push_back(message.ToUtf8()); }
  void ShowInformation(ZControl*, const ZString&, const ZString&) override {}
  std::vector<std::string> errors;
};

class ZWindowScreenshotTest : public ZWindowsTest {
 protected:
  std::string Folder(const char* name) const {
    return ZModule::GetDataPath_File_UserEx(ZString("SCREENSHOTS"), false).ToUtf8() + "/" + name;
  }
};

TEST(ZWindowScreenshot, TheMakersNameAndItsBlankLeaveTheFolderNameInAnyCase) {
  const struct {
    const char* plugin;
    const char* folder;
  } kCases[] = {
      {"Quorvane Lowdrift", "Lowdrift"},
      {"quorvane Lowdrift QUORVANE Bass", "Lowdrift Bass"},
      {"Quorvane Quorvane Twice", "Twice"},
      {"QuorvaneLowdrift", "QuorvaneLowdrift"},
      {"Lowdrift Quorvane", "Lowdrift Quorvane"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ScreenshotFolderName(ZString::FromUtf8(c.plugin), ZString("Quorvane")).ToUtf8(),
              c.folder);
  }
}

TEST(ZWindowScreenshot, TheFirstFreeNumberIsTakenAndTheLastOneIsReused) {
  const ZTempFolder folder;
  const ZString base = folder.Path("Shot");
  const auto next = [&] { return NextScreenshotPath(base).ToUtf8(); };
  EXPECT_EQ(next(), folder.Native("Shot00.png"));
  for (const char* taken : {"00", "01", "02", "03", "04"})
    folder.Put(std::string("Shot") + taken + ".png", "");
  EXPECT_EQ(next(), folder.Native("Shot05.png"));
  std::remove(folder.Native("Shot01.png").c_str());
  EXPECT_EQ(next(), folder.Native("Shot01.png"));
  for (int i = 0; i < 100; ++i)
    folder.Put("Shot" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png", "");
  EXPECT_EQ(next(), folder.Native("Shot99.png"));
}

TEST_F(ZWindowScreenshotTest, AWindowIsSavedAsItsLastFrameUnderThePluginsName) {
  module->pluginName = ZString("Quorvane Shots");
  module->vendorName = ZString("Quorvane");
  ZLoggedControl& w = Window("Shot", nullptr, {40, 30});
  w.OpenWindow();
  w.SaveWindowScreenshot();
  w.SaveWindowScreenshot();
  ZBitmap saved;
  saved.LoadPNG(ZString::FromUtf8(Folder("Shots") + "/Shots01.png"));
  ZBitmap frame;
  ASSERT_TRUE(w.TakeScreenshot(frame));
  ASSERT_EQ(saved.Size(), frame.Size());
  EXPECT_EQ(std::memcmp(saved.Pixels(), frame.Pixels(), 40 * 30 * 4), 0);
  EXPECT_EQ(module->Windows().GetCursorOverride(), -1);
}

// An editor window that knows its plug-in, as a plug-in's editor without a GUI context does.
class ZNamedEditor : public ZLoggedControl, public ZPluginNameSource {
 public:
  using ZLoggedControl::ZLoggedControl;
  ZString PluginName() const override { return ZString("Quorvane Editor"); }
  ZString VendorName() const override { return ZString("Quorvane"); }
};

TEST_F(ZWindowScreenshotTest, WithoutNamesInTheContextTheEditorAboveNamesTheFolder) {
  ZLoggedControl& loose = Window("Loose", nullptr, {30, 20});
  EXPECT_TRUE(FindPluginNames(loose).plugin.IsEmpty());
  // A module that names only its maker still names it.
  module->vendorName = ZString("Quorvane");
  EXPECT_EQ(FindPluginNames(loose).vendor.ToUtf8(), "Quorvane");
  controls.push_back(std::make_unique<ZNamedEditor>(module->RootControl(), "Editor", &log));
  ZControl& editor = *controls.back();
  editor.InitAsWindow(nullptr, ZString("Editor"), false, {100, 100}, {40, 30}, false);
  ZLoggedControl& owned = Window("Owned", &editor, {30, 20});
  const auto* knob = new ZControl(&owned, ZString("knob"));  // the window owns it
  const ZPluginNames names = FindPluginNames(*knob);
  EXPECT_EQ(names.plugin.ToUtf8(), "Quorvane Editor");
  EXPECT_EQ(names.vendor.ToUtf8(), "Quorvane");
  owned.OpenWindow();
  owned.SaveWindowScreenshot();
  EXPECT_TRUE(FileExists(ZString::FromUtf8(Folder("Editor") + "/Editor00.png")));
  // The context's own names come first.
  module->pluginName = ZString("Context");
  EXPECT_EQ(FindPluginNames(*knob).plugin.ToUtf8(), "Context");
}

TEST_F(ZWindowScreenshotTest, AFailureIsShownAndSavesNothing) {
  ZErrorBoxes boxes;
  module->pluginName = ZString("Blocked");
  ZTempFolder::PutAt(Folder("Blocked"), "a file where the folder goes");
  ZLoggedControl& w = Window("Shot", nullptr, {40, 30});
  w.OpenWindow();
  w.SaveWindowScreenshot();
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(boxes.errors[0].find("Blocked"), std::string::npos) << boxes.errors[0];
  EXPECT_EQ(module->Windows().GetCursorOverride(), -1);
}

}  // namespace
