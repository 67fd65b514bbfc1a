#include "gui/ZEmbeddedEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "gui/ZControlFlags.h"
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

// The host's windows around an editor whose host did not follow its size: the editor's parent
// A inside B inside C, C top-level.
TEST_F(ZEmbeddedEditorTest, AHostThatDoesNotFollowGetsItsFramesResizedFromTheEditorOutwards) {
  struct Case {
    const char* what;
    platform::NativeRect b;   // in C
    const char* bClass;
    platform::NativeRect a;   // in B
    platform::NativeRect aAfter;
    platform::NativeRect bAfter;
    platform::NativeRect cAfter;
  };
  const platform::NativeRect c0{50, 50, 1067, 819};
  const Case cases[] = {
      // Borders 10 x 30 then 8 x 40 gathered: every frame up to the top-level one grows.
      {"frames", {0, 0, 1009, 729}, "", {5, 25, 1004, 724}, {5, 25, 805, 625},
       {0, 0, 810, 630}, {50, 50, 868, 720}},
      // Only the child of a multiple-document client is the editor's frame.
      {"mdi", {0, 0, 1009, 729}, "mdiclient", {5, 25, 1004, 724}, {5, 25, 805, 625},
       {0, 0, 1009, 729}, c0},
      // A parent 200 px wider than its child is the host's layout: it keeps its size.
      {"layout", {0, 0, 1199, 729}, "", {5, 25, 1004, 724}, {5, 25, 805, 625},
       {0, 0, 1199, 729}, c0},
      // A border of twice a dialog frame (6 x 6) gathered: B is the last window resized.
      {"limit", {0, 0, 1005, 705}, "", {3, 3, 1002, 702}, {3, 3, 803, 603},
       {0, 0, 806, 606}, c0},
  };
  for (const Case& t : cases) {
    const auto c = fake->AddForeignWindow(c0, 0);
    const auto b = fake->AddForeignWindow(t.b, c);
    fake->Get(b).className = t.bClass;
    const auto a = fake->AddForeignWindow(t.a, b);
    ZEmbeddedEditor::Options options;
    options.size = {1000, 700};
    ZEmbeddedEditor editor(options, Source());
    EXPECT_FALSE(editor.ResizeHostFrames(800, 600)) << t.what;  // not open
    ASSERT_TRUE(editor.Open(a));
    EXPECT_TRUE(editor.ResizeHostFrames(800, 600)) << t.what;
    EXPECT_EQ(fake->Get(a).rect, t.aAfter) << t.what;
    EXPECT_EQ(fake->Get(b).rect, t.bAfter) << t.what;
    EXPECT_EQ(fake->Get(c).rect, t.cAfter) << t.what;
    EXPECT_EQ(platform->System().LoopCounter().Depth(), 0);
  }
}

TEST_F(ZEmbeddedEditorTest, AWindowReadiedForAHostOffersOnlyHelpAndLinksEveryControlIntoOneRing) {
  auto window = std::make_unique<ZControl>(nullptr, ZString("Editor"));
  auto* panel = new ZControl(window.get(), ZString("Panel"));  // the window owns its children
  auto* inner = new ZControl(panel, ZString("Inner"));
  auto* last = new ZControl(window.get(), ZString("Last"));
  window->SetFlag(ZControlFlag::MoveToScreenCenter, true);
  window->SetFlag(ZControlFlag::AutoSaveState, true);
  window->SetFlag(ZControlFlag::CloseOnEscape, true);
  ZEmbeddedEditor editor(std::move(window), {}, Source());
  editor.InitializeForHost(false);
  ZControl& root = editor.Window();
  EXPECT_EQ(root.titleOptions, ZControl::kShowHelp);
  EXPECT_FALSE(root.HasFlag(ZControlFlag::MoveToScreenCenter));
  EXPECT_FALSE(root.HasFlag(ZControlFlag::AutoSaveState));
  EXPECT_FALSE(root.HasFlag(ZControlFlag::CloseOnEscape));
  // Depth first in child order, back round to the window.
  const std::vector<ZControl*> ring = {&root, panel, inner, last};
  for (size_t i = 0; i < ring.size(); ++i) {
    ZControl* next = ring[(i + 1) % ring.size()];
    EXPECT_EQ(ring[i]->nextInFocusOrder, next) << ring[i]->id.ToUtf8();
    EXPECT_EQ(next->previousInFocusOrder, ring[i]) << next->id.ToUtf8();
  }
}
