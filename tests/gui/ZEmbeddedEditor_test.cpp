#include "gui/ZEmbeddedEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/core/ZTempFolder.h"

namespace {

class ZEmbeddedEditorTest : public ::testing::Test {
 protected:
  ZEmbeddedEditor::PlatformSource Source() {
    return [this] {
      ++taken;
      return platform;
    };
  }
  std::shared_ptr<ZFakeWindowServices> fake = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform = std::make_shared<ZGuiPlatform>(fake);
  int taken = 0;
};

TEST_F(ZEmbeddedEditorTest, AnOpenEditorPaintsItsBackgroundInsideTheHostAtTheOrigin) {
  const auto host = fake->AddForeignWindow({300, 200, 1299, 899}, 0);
  ZEmbeddedEditor::Options options;
  options.size = {120, 80};
  options.background = 0xFF102030u;
  ZEmbeddedEditor editor(options, Source());
  EXPECT_FALSE(editor.IsOpen());
  EXPECT_EQ(taken, 0);  // a closed editor holds no window system
  ASSERT_TRUE(editor.Open(host));
  EXPECT_EQ(platform.use_count(), 2);
  const auto handle = platform->System().GetNativeHandle(editor.Window());
  EXPECT_EQ(fake->Get(handle).parent, host);
  EXPECT_EQ(fake->Get(handle).rect, (platform::NativeRect{0, 0, 119, 79}));
  EXPECT_TRUE(fake->Get(handle).visible);
  editor.Tick();
  ASSERT_EQ(fake->Frames().size(), 1u);
  EXPECT_EQ(fake->Frames()[0].width, 120);
  EXPECT_EQ(fake->Frames()[0].pixels.back(), 0xFF102030u);
  editor.Resize(200, 10);  // below the minimal height
  editor.Tick();
  EXPECT_EQ(fake->Get(handle).rect, (platform::NativeRect{0, 0, 199, 69}));
  EXPECT_EQ(fake->Frames().back().height, 70);
  EXPECT_FALSE(editor.HostKeyEvent(13, 'Q', 0));  // an empty editor uses no key
  editor.Close();
  EXPECT_FALSE(fake->Exists(handle));
  EXPECT_EQ(platform.use_count(), 1);
}

TEST_F(ZEmbeddedEditorTest, AFixedSizeEditorKeepsItsSize) {
  ZEmbeddedEditor::Options options;
  options.size = {300, 200};
  options.resizable = false;
  ZEmbeddedEditor editor(options, Source());
  int32_t width = 500;
  int32_t height = 50;
  editor.ConstrainSize(width, height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
  EXPECT_FALSE(editor.CanResize());
}

TEST_F(ZEmbeddedEditorTest, WithoutAWindowSystemTheEditorDoesNotOpen) {
  ZEmbeddedEditor editor({}, [] { return std::shared_ptr<ZGuiPlatform>(); });
  EXPECT_FALSE(editor.Open(0x42));
  EXPECT_FALSE(editor.IsOpen());
  EXPECT_TRUE(editor.EventFds().empty());
  editor.Tick();
}

TEST_F(ZEmbeddedEditorTest, AScreenshotIsTheEditorAtEveryScaleOnAWindowSystemOfItsOwn) {
  const ZTempFolder folder;
  ZEmbeddedEditor::Options options;
  options.size = {60, 40};
  options.background = 0xFF405060u;
  ZEmbeddedEditor editor(options, Source());
  for (double scale : {0.5, 0.75, 1.0, 1.5, 2.0}) {
    const std::string path = folder.Native("shot.png");
    ASSERT_TRUE(editor.WriteScreenshot(path.c_str(), scale, -1)) << scale;
    ZBitmap shot;
    shot.LoadPNG(ZString::FromUtf8(path));
    EXPECT_EQ(shot.Width(), int32_t(60 * scale)) << scale;
    EXPECT_EQ(shot.Height(), int32_t(40 * scale)) << scale;
    EXPECT_EQ(shot.Pixels()[shot.Width() * shot.Height() - 1], 0xFF405060u) << scale;
  }
  EXPECT_EQ(taken, 0);  // the editor's own window system was never asked
  int32_t width = 0;
  int32_t height = 0;
  editor.GetSize(width, height);
  EXPECT_EQ(width, 60);  // the editor keeps its size
  // An editor open in a host draws no screenshot; a bad scale neither.
  ASSERT_TRUE(editor.Open(fake->AddForeignWindow({0, 0, 99, 99}, 0)));
  EXPECT_FALSE(editor.WriteScreenshot(folder.Native("open.png").c_str(), 1.0, -1));
  editor.Close();
  EXPECT_FALSE(editor.WriteScreenshot(folder.Native("bad.png").c_str(), 0.0, -1));
  // A face variant needs what shows variants.
  EXPECT_FALSE(editor.WriteScreenshot(folder.Native("variant.png").c_str(), 1.0, 0));
  EXPECT_FALSE(std::filesystem::exists(folder.Native("variant.png")));
  EXPECT_FALSE(std::filesystem::exists(folder.Native("open.png")));
  EXPECT_FALSE(std::filesystem::exists(folder.Native("bad.png")));
}

TEST_F(ZEmbeddedEditorTest, TheHelpIsWrittenByTheWriterOnAWindowSystemOfItsOwnAtTheScale) {
  ZEmbeddedEditor::Options options;
  options.size = {60, 40};
  ZEmbeddedEditor editor(options, Source());
  EXPECT_FALSE(editor.WriteHelp("help", 1.0));  // no writer
  std::string written;
  ZPoint sizeWhileWriting;
  bool shownWhileWriting = false;
  editor.SetHelpWriter([&](ZControl& window, const ZString& folder) {
    written = folder.ToUtf8();
    sizeWhileWriting = window.size;
    shownWhileWriting = window.IsOnScreen();
  });
  ASSERT_TRUE(editor.WriteHelp("help", 1.5));
  EXPECT_EQ(written, "help");
  EXPECT_EQ(sizeWhileWriting, (ZPoint{90, 60}));
  EXPECT_TRUE(shownWhileWriting);
  EXPECT_EQ(taken, 0);
  EXPECT_FALSE(editor.IsOpen());
  EXPECT_EQ(editor.Window().size, (ZPoint{60, 40}));
  // A failing writer is a failed export; an open editor writes no help.
  editor.SetHelpWriter([](ZControl&, const ZString&) {
    throw ZException({}, ZString("Could not write."), 0);
  });
  EXPECT_FALSE(editor.WriteHelp("help", 1.0));
  ASSERT_TRUE(editor.Open(fake->AddForeignWindow({0, 0, 99, 99}, 0)));
  EXPECT_FALSE(editor.WriteHelp("help", 1.0));
  editor.Close();
}

}  // namespace
