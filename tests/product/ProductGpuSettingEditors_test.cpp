// "GPU acceleration" with two instances' editors open in one process, on one window system or
// each on a host's window system of its own: every editor's menu shows the drawer its window
// draws with, which is the one setting of the process, and switching it in either editor
// switches both and writes "GPU.xml".

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "gui/ZGuiPlatform.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/draw/ZOpenGLTestState.h"
#include "tests/draw/ZRecordingGL.h"
#include "tests/product/ZOpenProductEditor.h"

namespace {

using producttest::OpenProductEditor;
using producttest::StoredGpuSetting;

constexpr int32_t kIconChecked = 93;

// A scripted window system whose windows can carry an OpenGL surface.
struct GlPlatform {
  GlPlatform() { fake->SetNativeDisplay(&display); }
  int display = 0;  // any address: the recording OpenGL takes no real display
  std::shared_ptr<ZFakeWindowServices> fake = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform = std::make_shared<ZGuiPlatform>(fake);
};

// A started product with its editor open in a host's window of the given window system.
OpenProductEditor OpenOn(GlPlatform& on) {
  const std::shared_ptr<ZGuiPlatform> shared = on.platform;
  return OpenProductEditor(on.fake->AddForeignWindow({0, 0, 1999, 1499}, 0),
                           [shared] { return shared; });
}

class ProductGpuSettingEditors : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { ResetOpenGLState(); }

  ZRecordingGL gl_;
};

TEST_P(ProductGpuSettingEditors, EveryEditorShowsAndSwitchesTheDrawerInForce) {
  const bool ownWindowSystems = GetParam();
  GlPlatform first;
  GlPlatform second;
  OpenProductEditor a = OpenOn(first);
  OpenProductEditor b = OpenOn(ownWindowSystems ? second : first);
  ASSERT_NE(a.Window(), nullptr);
  ASSERT_NE(b.Window(), nullptr);
  const std::array<OpenProductEditor*, 2> editors{&a, &b};
  const auto expectInForce = [&](bool on) {
    for (OpenProductEditor* editor : editors) {
      SCOPED_TRACE(editor == &a ? "first editor" : "second editor");
      EXPECT_EQ(editor->DrawsWithOpenGL(), on);
      EXPECT_EQ(editor->MenuIcon("GPU acceleration") == kIconChecked, on);
    }
  };
  expectInForce(StoredGpuSetting() != 0);
  bool on = a.DrawsWithOpenGL();
  for (OpenProductEditor* switching : {&b, &a, &b}) {
    SCOPED_TRACE(switching == &a ? "switched in the first" : "switched in the second");
    switching->RunMenuEntry("GPU acceleration");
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
