// "GPU acceleration" with two instances' editors open in one process, on one window system or
// each on a host's window system of its own: every editor's menu shows the drawer its window
// draws with, which is the one setting of the process, and switching it in either editor
// switches both and writes "GPU.xml".

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "core/ZModule.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZGuiSettings.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "product/CustomPlugin.h"
#include "tests/draw/ZOpenGLTestState.h"
#include "tests/draw/ZRecordingGL.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr int32_t kGpu = 300;
constexpr int32_t kIconChecked = 93;

// A scripted window system whose windows can carry an OpenGL surface.
struct GlPlatform {
  GlPlatform() { fake->SetNativeDisplay(&display); }
  int display = 0;  // any address: the recording OpenGL takes no real display
  std::shared_ptr<ZFakeWindowServices> fake = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform = std::make_shared<ZGuiPlatform>(fake);
};

// A started product with its editor open in a host's window of the given window system.
class OpenEditor {
 public:
  explicit OpenEditor(GlPlatform& on) : product_(producttest::StartProduct()) {
    if (product_ == nullptr || !product_->CreateEditor()) return;
    editor_ = dynamic_cast<ZEmbeddedEditor*>(product_->GetPluginWindow());
    if (editor_ == nullptr) return;
    const std::shared_ptr<ZGuiPlatform> shared = on.platform;
    editor_->SetPlatformSource([shared] { return shared; });
    if (!editor_->Open(on.fake->AddForeignWindow({0, 0, 1999, 1499}, 0))) return;
    window_ = dynamic_cast<ZPluginEditorWindow*>(&editor_->Window());
  }
  ~OpenEditor() {
    if (editor_ != nullptr) editor_->Close();
    if (product_ != nullptr) product_->Uninitialize();
  }
  OpenEditor(const OpenEditor&) = delete;
  OpenEditor& operator=(const OpenEditor&) = delete;

  ZPluginEditorWindow* Window() const noexcept { return window_; }
  bool DrawsWithOpenGL() const { return window_->NativeRecord()->system.DrawsWithOpenGL(*window_); }
  bool MenuShowsGpu() const {
    std::vector<ZPluginEditorWindow::MenuEntry> entries;
    std::vector<ZMultiParameter*> switches;
    window_->BuildSettingsMenu(entries, switches);
    for (const ZPluginEditorWindow::MenuEntry& entry : entries)
      if (entry.id == kGpu) return entry.icon == kIconChecked;
    ADD_FAILURE() << "no \"GPU acceleration\"";
    return false;
  }
  void SwitchGpu() { window_->RunSettingsMenuEntry(kGpu, {}); }

 private:
  std::unique_ptr<CustomPlugin> product_;
  ZEmbeddedEditor* editor_ = nullptr;
  ZPluginEditorWindow* window_ = nullptr;
};

int32_t StoredGpuSetting() {
  ZGuiSettings stored;
  const ZString path = ZModule::GetDataPath_File_UserEx(ZString(ZGuiSettings::kFileName), false);
  return stored.Load(path) ? stored.enable.load() : -1;
}

class ProductGpuSettingEditors : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { ResetOpenGLState(); }

  producttest::HeldLibraryModule library_;
  ZRecordingGL gl_;
};

TEST_P(ProductGpuSettingEditors, EveryEditorShowsAndSwitchesTheDrawerInForce) {
  const bool ownWindowSystems = GetParam();
  GlPlatform first;
  GlPlatform second;
  OpenEditor a(first);
  OpenEditor b(ownWindowSystems ? second : first);
  ASSERT_NE(a.Window(), nullptr);
  ASSERT_NE(b.Window(), nullptr);
  const std::array<OpenEditor*, 2> editors{&a, &b};
  const auto expectInForce = [&](bool on) {
    for (OpenEditor* editor : editors) {
      SCOPED_TRACE(editor == &a ? "first editor" : "second editor");
      EXPECT_EQ(editor->DrawsWithOpenGL(), on);
      EXPECT_EQ(editor->MenuShowsGpu(), on);
    }
  };
  expectInForce(StoredGpuSetting() != 0);
  bool on = a.DrawsWithOpenGL();
  for (OpenEditor* switching : {&b, &a, &b}) {
    SCOPED_TRACE(switching == &a ? "switched in the first" : "switched in the second");
    switching->SwitchGpu();
    on = !on;
    expectInForce(on);
    EXPECT_EQ(StoredGpuSetting() != 0, on);
    EXPECT_NE(StoredGpuSetting(), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(, ProductGpuSettingEditors, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OwnWindowSystems" : "OneWindowSystem";
                         });

}  // namespace
