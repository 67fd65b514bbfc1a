// The product's presets and A/B reached through its face, as a user clicks them: the editor
// open in a host's window on a scripted window system, the clicks going through the host's ticks.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ZModule.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/presets/ZPluginPresets.h"
#include "editor/presets/ZPluginPresetButton.h"
#include "editor/presets/ZPluginPresetsWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "tests/core/ZTempFolder.h"
#include "tests/product/ZHostTick.h"
#include "tests/product/ZProductTestDocuments.h"
#include "widgets/lists/ZListBox.h"
#include "widgets/lists/ZListItem.h"

namespace {

using producttest::Middle;

const char* const kProductPresetScopes[] = {"gate", "compressor", "sub", "leveller", "modulation",
                                            "autowah", "amp", "EQ", "cab"};

class ProductEditorPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    ZAudioPlugin::ZLFO::Install();
    product = CreatePlugin(producttest::Context());
    product->Initialize();
    presets().DocumentsFolder = home.Path();
    ASSERT_TRUE(product->CreateEditor());
    editor = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
    ASSERT_NE(editor, nullptr);
    window = dynamic_cast<ZPluginEditorWindow*>(&editor->Window());
    ASSERT_NE(window, nullptr);
    editor->SetPlatformSource([this] { return platform; });
    ASSERT_TRUE(editor->Open(fake->AddForeignWindow({0, 0, 1999, 1999}, 0)));
    editor->Tick();
  }
  void TearDown() override {
    presets().DestroyPresetsWindow();
    if (editor != nullptr) editor->Close();
    if (product != nullptr) product->Uninitialize();
    product.reset();
  }
  CustomPlugin& custom() const { return dynamic_cast<CustomPlugin&>(*product); }
  ZPluginPresets& presets() { return custom().GetPresets(); }
  std::string Name(const char* scope) {
    return presets().GetCurrentPresetName(ZString::FromCString(scope)).ToUtf8();
  }
  std::map<std::string, std::string> Names() {
    std::map<std::string, std::string> names;
    for (const char* scope : kProductPresetScopes) names[scope] = Name(scope);
    return names;
  }
  ZMultiParameter& Multi(int32_t number) const {
    return producttest::Multi(*product, number);
  }
  ZControl* Control(const char* id, size_t nth = 0) const {
    return producttest::EditorControl(*window, id, nth);
  }
  // One input event at a point of a window (the editor's by default), handled at the host's
  // next tick.
  void Send(platform::NativeEventKind kind, ZPoint at, platform::WindowHandle to = 0) {
    if (to == 0) to = platform->System().GetNativeHandle(*window);
    int32_t x = at.x;
    int32_t y = at.y;
    fake->ClientToScreen(to, x, y);
    fake->SetCursorScreenPos(x, y);
    fake->Queue(ZPointerEvent(kind, to, at));
    producttest::HostTick(*fake, *editor);
  }
  // A press and release in the middle of a control, then the host's tick.
  void Click(const ZControl& control) {
    const ZPoint at = Middle(control);
    Send(platform::NativeEventKind::ButtonDown, at);
    Send(platform::NativeEventKind::ButtonUp, at);
    fake->Advance(500);
  }
  void Click(const char* id) {
    ZControl* control = Control(id);
    ASSERT_NE(control, nullptr) << id;
    Click(*control);
  }
  // The top bar's button of the main presets window.
  ZControl* MainPresetsButton() const {
    ZControl* button = nullptr;
    for (size_t nth = 0; (button = Control("presets", nth)) != nullptr; ++nth)
      if (dynamic_cast<ZPluginPresetButton&>(*button).presetId.IsEmpty()) break;
    return button;
  }

  ZTempFolder home;
  producttest::HeldLibraryModule library;
  std::unique_ptr<ZAudioPlugin> product;
  std::shared_ptr<ZFakeWindowServices> fake = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform = std::make_shared<ZGuiPlatform>(fake);
  ZEmbeddedEditor* editor = nullptr;
  ZPluginEditorWindow* window = nullptr;
};

// Each section's arrows step its own scope's files and no other scope's; every scope has its
// pair.
TEST_F(ProductEditorPresets, EachScopesArrowsStepItsPresetFiles) {
  for (const char* scope : kProductPresetScopes) {
    const std::string folder = presets().GetDataPath(ZString::FromCString(scope), false).ToUtf8();
    ZTempFolder::PutAt(folder + "/a.preset", "<preset/>");
    ZTempFolder::PutAt(folder + "/b.preset", "<preset/>");
  }
  std::set<std::string> stepped;
  for (size_t pair = 0; pair < std::size(kProductPresetScopes); ++pair) {
    SCOPED_TRACE(pair);
    ZControl* next = Control("presetnext", pair);
    ZControl* previous = Control("presetprev", pair);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    const std::map<std::string, std::string> before = Names();
    Click(*next);  // from "INIT", outside the list: the first file
    std::map<std::string, std::string> after = Names();
    std::string scope;
    for (const auto& [id, name] : after) {
      if (name != before.at(id)) {
        EXPECT_TRUE(scope.empty()) << "a second scope stepped: " << id;
        scope = id;
      }
    }
    ASSERT_FALSE(scope.empty()) << "no scope stepped";
    EXPECT_EQ(after[scope], "a");
    stepped.insert(scope);
    Click(*next);
    EXPECT_EQ(Name(scope.c_str()), "b");
    Click(*previous);
    EXPECT_EQ(Name(scope.c_str()), "a");
  }
  EXPECT_EQ(stepped.size(), std::size(kProductPresetScopes));
}

// A slot switched by the product, not by a click on the face, shows on its buttons: the host's
// next tick asks for the repaint, the one after presents it.
TEST_F(ProductEditorPresets, ASlotSwitchedOutsideTheFaceRepaintsItsButtonWithinTwoTicks) {
  const ZControl* b = Control("b");
  ASSERT_NE(b, nullptr);
  producttest::HostTick(*fake, *editor);
  const size_t before = fake->Frames().size();
  custom().SwitchABSlot();
  producttest::HostTick(*fake, *editor);
  producttest::HostTick(*fake, *editor);
  bool repainted = false;
  for (size_t i = before; i < fake->Frames().size(); ++i) {
    const platform::NativeRect& r = fake->Frames()[i].update;
    repainted |= r.x1 <= b->windowPosition.x + b->size.x - 1 && r.x2 >= b->windowPosition.x &&
                 r.y1 <= b->windowPosition.y + b->size.y - 1 && r.y2 >= b->windowPosition.y;
  }
  EXPECT_TRUE(repainted);
}

// The top bar's A/B buttons switch the slots and copy one onto the other.
TEST_F(ProductEditorPresets, TheTopBarSwitchesAndCopiesAB) {
  ZMultiParameter& input = Multi(2);
  input.Value.Assign(0.25);
  Click("b");  // A keeps 0.25, B starts as its copy
  EXPECT_TRUE(custom().GetSettings().BSelected);
  input.Value.Assign(0.75);
  Click("a");
  EXPECT_TRUE(custom().GetSettings().ASelected);
  EXPECT_DOUBLE_EQ(input.Value.Current(), 0.25);
  Click("b");
  EXPECT_DOUBLE_EQ(input.Value.Current(), 0.75);
  Click("copyab");  // B onto A
  Click("a");
  EXPECT_DOUBLE_EQ(input.Value.Current(), 0.75);
}

// The top bar's "presets" opens the main presets window in a window of its own, listing the
// main folder's files; a second click closes it.
TEST_F(ProductEditorPresets, TheTopBarPresetsButtonOpensAndClosesThePresetsWindow) {
  const std::string folder = presets().GetDataPath(ZString(), false).ToUtf8();
  ZTempFolder::PutAt(folder + "/one.preset", "<preset/>");
  ZTempFolder::PutAt(folder + "/two.preset", "<preset/>");
  ZControl* button = MainPresetsButton();
  ASSERT_NE(button, nullptr) << "no main presets button";
  const size_t windows = fake->OwnWindowCount();
  Click(*button);
  ZPluginPresetsWindow* opened = presets().GetPresetsWindow();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->titleText.ToUtf8(), "Presets");
  EXPECT_TRUE(opened->GetPresetId().IsEmpty());
  EXPECT_EQ(fake->OwnWindowCount(), windows + 1);
  // The user's files beside the product's own, which the folder's first use wrote.
  const ZListBox& list = opened->GetPresetList();
  std::set<std::string> listed;
  for (int32_t i = 0; i < list.GetCount(); ++i) listed.insert(list.GetItem(i)->GetText().ToUtf8());
  EXPECT_EQ(listed, (std::set<std::string>{"Clean DI", "Growl", "Slap", "one", "two"}));
  Click(*button);
  EXPECT_EQ(presets().GetPresetsWindow(), nullptr);
  EXPECT_EQ(fake->OwnWindowCount(), windows);
}

// A preset dragged out of the presets window's list offers its file to other programs; a
// release that no control of the editor takes leaves files, list and current preset as they were.
TEST_F(ProductEditorPresets, APresetDraggedOutOfThePresetsWindowOffersItsFile) {
  const std::string folder = presets().GetDataPath(ZString(), false).ToUtf8();
  ZTempFolder::PutAt(folder + "/one.preset", "<preset/>");
  ZTempFolder::PutAt(folder + "/two.preset", "<preset/>");
  ZControl* button = MainPresetsButton();
  ASSERT_NE(button, nullptr);
  Click(*button);
  ZPluginPresetsWindow* opened = presets().GetPresetsWindow();
  ASSERT_NE(opened, nullptr);
  const platform::WindowHandle handle = platform->System().GetNativeHandle(*opened);
  const ZListBox& list = opened->GetPresetList();
  const auto rows = [&list] {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetCount(); ++i)
      texts.push_back(list.GetItem(i)->GetText().ToUtf8());
    return texts;
  };
  const std::vector<std::string> before = rows();
  const auto two = std::find(before.begin(), before.end(), "two");
  ASSERT_NE(two, before.end());
  const int32_t row = int32_t(two - before.begin());
  const ZRect r = list.GetRowRect(row);
  const ZPoint at{list.windowPosition.x + (r.x1 + r.x2) / 2,
                  list.windowPosition.y + (r.y1 + r.y2) / 2};
  const std::string current = Name("");

  Send(platform::NativeEventKind::MouseMove, at, handle);
  Send(platform::NativeEventKind::ButtonDown, at, handle);
  EXPECT_TRUE(fake->DraggedOutFiles().empty()) << "a press alone drags nothing";
  Send(platform::NativeEventKind::MouseMove, {at.x + 3, at.y + 2}, handle);
  Send(platform::NativeEventKind::MouseMove, {at.x + 30, at.y + 2}, handle);
  EXPECT_EQ(fake->DraggedOutFiles(), std::vector<std::string>{folder + "/two.preset"});
  const std::string started = "dragout " + std::to_string(handle);
  EXPECT_EQ(std::count(fake->Calls().begin(), fake->Calls().end(), started), 1)
      << "one drag per press";
  ASSERT_NE(ZWindows::Instance()->dragSource, nullptr);

  // Released outside every window of the editor.
  Send(platform::NativeEventKind::ButtonUp, {-40, -40}, handle);
  EXPECT_EQ(ZWindows::Instance()->dragSource, nullptr);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(list.GetCurrentIndex(), row);
  EXPECT_EQ(Name(""), current);
  EXPECT_EQ(ZTempFolder::GetAt(folder + "/two.preset"), "<preset/>");
}

}  // namespace
