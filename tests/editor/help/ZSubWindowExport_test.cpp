#include "editor/help/ZSubWindowExport.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "gui/ZHelpExportContext.h"
#include "gui/ZExclusiveWindow.h"
#include "tests/core/ZTempFolder.h"
#include "tests/gui/ZWindowsFixture.h"
#include "tests/ZScopedRestore.h"

namespace {

// A window whose reset closes it, as a window that cannot show its documented state does.
class ZVanishingWindow : public ZLoggedControl {
 public:
  using ZLoggedControl::ZLoggedControl;
  void ResetToDefaults() override {
    ZLoggedControl::ResetToDefaults();
    SetFlag(ZControlFlag::Visible, false);
  }
};

class ZSubWindowExportTest : public ZWindowsTest {
 protected:
  void SetUp() override {
    ZWindowsTest::SetUp();
    folder.MakeFolder("images");
    context.imagesFolder = folder.Path("images");
    context.page = &page;
  }
  // A shown window with one documented knob.
  ZLoggedControl& Documented(const char* name, ZControl* owner = nullptr) {
    ZLoggedControl& w = Window(name, owner, {60, 40});
    w.controlType = ZControl::kEmpty;
    // The export lays windows out anew: this one keeps its size.
    w.SetFixedSize(60, 40);
    auto* knob = new ZControl(&w, ZString("Knob"));  // the window owns it
    knob->controlType = ZControl::kKnob;
    knob->size = {10, 10};
    knob->SetHelpText(ZString("Turns."));
    w.OpenWindow();
    return w;
  }
  std::string Page() {
    return std::string(reinterpret_cast<const char*>(page.GetData()),
                       static_cast<size_t>(page.GetSize()));
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  ZTempFolder folder;
  ZMemoryStream page;
  ZHelpExportContext context;
};

TEST_F(ZSubWindowExportTest, AWindowIsWrittenOncePerNameButHashWritesItEveryTime) {
  ZLoggedControl& w = Documented("Tuner");
  ExportSubWindowHtml(w, context, ZString("Tuner"), 0, false);
  ExportSubWindowHtml(w, context, ZString("tUNER"), 0, false);
  // An empty name is the identifier.
  ExportSubWindowHtml(w, context, ZString(), 0, false);
  EXPECT_EQ(Count(Page(), "Turns."), 1u);
  ExportSubWindowHtml(w, context, ZString("#"), 0, false);
  ExportSubWindowHtml(w, context, ZString("#"), 0, false);
  EXPECT_EQ(Count(Page(), "Turns."), 3u);
  EXPECT_EQ(context.screenshot, nullptr);
}

TEST_F(ZSubWindowExportTest, NestedWindowsAreWrappedInASubwindowDiv) {
  ZLoggedControl& w = Documented("Settings");
  // At the start of a run mode -1 writes a plain section.
  ExportSubWindowHtml(w, context, ZString("#"), -1, false);
  EXPECT_EQ(Page().find("subwindow"), std::string::npos);
  // During a section it nests, and a window of another type raises the level for it.
  context.depth = 1;
  ExportSubWindowHtml(w, context, ZString("#"), -1, true);
  const std::string page = Page();
  const size_t open = page.find("<div class=\"subwindow\">\r\n");
  ASSERT_NE(open, std::string::npos) << page;
  EXPECT_NE(page.find("</div>\r\n", open), std::string::npos);
  // The heading of the window itself: no container inside the sub-window div.
  EXPECT_EQ(page.find("container", open), std::string::npos) << page;
  EXPECT_EQ(context.level, 1);
  EXPECT_FALSE(context.inSubWindow);
  // A control inside a window nests without the div.
  ZMemoryStream inner;
  context.page = &inner;
  ExportSubWindowHtml(*w.children[0], context, ZString("#"), 1, false);
  EXPECT_GT(inner.GetSize(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(inner.GetData()),
                        static_cast<size_t>(inner.GetSize()))
                .find("subwindow"),
            std::string::npos);
}

TEST_F(ZSubWindowExportTest, AWindowThatClosesWhileResetEndsTheExportAndPutsTheStateBack) {
  ZLoggedControl& editor = Documented("Editor");
  controls.push_back(std::make_unique<ZVanishingWindow>(module->RootControl(), "Vanishing"));
  ZControl& vanishing = *controls.back();
  vanishing.SetFlag(ZControlFlag::AutoWidth, false);
  vanishing.SetFlag(ZControlFlag::AutoHeight, false);
  vanishing.InitAsWindow(&editor, ZString("Vanishing"), false, {100, 100}, {50, 50}, false);
  vanishing.OpenWindow();
  ZBitmap outer;
  context.screenshot = &outer;
  try {
    const auto mode = ZScopedValue(HelpExportMode, 1);
    ExportSubWindowHtml(vanishing, context, ZString("Vanishing"), 1, false);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Window has been unexpectedly closed.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(context.screenshot, &outer);
  EXPECT_EQ(ExclusiveWindow(editor), nullptr);
  EXPECT_TRUE(context.MarkWindowExported(ZString("Vanishing")));
}

TEST_F(ZSubWindowExportTest, OnlyTheCapturedWindowOfItsEditorHandlesMessagesDuringCapture) {
  ZLoggedControl& editor = Documented("Editor");
  ZLoggedControl& dialog = Documented("Dialog", &editor);
  ZLoggedControl& other = Documented("Other");
  struct Watcher : ZEventLinks {
    void OnCapture(ZControlEventPayload* payload) {
      captured = payload->control;
      editorHandles = editor->HandlesMessages();
      otherHandles = other->HandlesMessages();
    }
    ZControl* editor = nullptr;
    ZControl* other = nullptr;
    ZControl* captured = nullptr;
    bool editorHandles = true;
    bool otherHandles = false;
  } watcher;
  watcher.editor = &editor;
  watcher.other = &other;
  module->Windows().exportEvent.AddListener(&watcher, &Watcher::OnCapture);
  try {
    const auto mode = ZScopedValue(HelpExportMode, 1);
    ExportSubWindowHtml(dialog, context, ZString("Dialog"), 0, false);
  } catch (const ZException& e) {
    ADD_FAILURE() << e.GetMessage().ToUtf8();
  }
  EXPECT_EQ(watcher.captured, &dialog);
  EXPECT_FALSE(watcher.editorHandles);
  EXPECT_TRUE(watcher.otherHandles);
  EXPECT_TRUE(editor.HandlesMessages());
}

}  // namespace
