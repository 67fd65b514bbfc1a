// "GPU acceleration" of the product's settings menu on a real X server: the editor in a host's
// window draws its next frame with the other drawer (OpenGL through EGL, llvmpipe under Xvfb, or
// the software drawer), "GPU.xml" keeps the choice and the next instance starts with it.

#include <gtest/gtest.h>

#include <memory>

#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZOpenGLState.h"
#include "platform/x11/X11HostWindow.h"
#include "tests/draw/ZCountingGL.h"
#include "tests/product/ZOpenProductEditor.h"

namespace {

using platform::x11::X11HostWindow;
using producttest::OpenProductEditor;
using producttest::StoredGpuSetting;

class ProductGpuSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = X11HostWindow::Open(nullptr, 1200, 800);
    if (host_ == nullptr) GTEST_SKIP() << "no X display";
  }
  void TearDown() override {
    ZDrawerOpenGL::ReleaseGlobalResources();
    ZOpenGLState& state = ZOpenGLState::Get();
    state.displayReady = false;
    state.configChosen = false;
    state.nativeDisplay = nullptr;
  }

  std::unique_ptr<X11HostWindow> host_;
  ZCountingGL gl_;
};

TEST_F(ProductGpuSetting, TheSwitchChangesTheNextFramesDrawerAndTheNextInstanceStartsWithIt) {
  bool inForce = true;  // the setting's start value
  for (const bool wanted : {false, true}) {
    SCOPED_TRACE(wanted ? "switched on" : "switched off");
    OpenProductEditor open(host_->Handle());
    ASSERT_NE(open.Window(), nullptr);
    if (inForce && !open.DrawsWithOpenGL()) GTEST_SKIP() << "no EGL on this display";
    EXPECT_EQ(open.DrawsWithOpenGL(), inForce) << "the instance started with the stored choice";
    open.Editor().Tick();
    open.RunMenuEntry("GPU acceleration");
    EXPECT_EQ(open.DrawsWithOpenGL(), wanted);
    // The switch asks for a whole frame, which the host's next tick draws.
    const int32_t swaps = gl_.swaps;
    open.Editor().Tick();
    EXPECT_EQ(gl_.swaps > swaps, wanted) << "the frame came from the other drawer";
    EXPECT_EQ(StoredGpuSetting() != 0, wanted);
    EXPECT_NE(StoredGpuSetting(), -1);
    inForce = wanted;
  }
}

// Two instances' editors in two host windows, the second opened after a switch in the first:
// each menu shows the drawer its window draws with, and a switch in either switches both.
TEST_F(ProductGpuSetting, EveryEditorsMenuShowsTheDrawerInForce) {
  std::unique_ptr<X11HostWindow> otherHost = X11HostWindow::Open(nullptr, 1200, 800);
  ASSERT_NE(otherHost, nullptr);
  OpenProductEditor first(host_->Handle());
  ASSERT_NE(first.Window(), nullptr);
  bool on = StoredGpuSetting() != 0;
  if (on && !first.DrawsWithOpenGL()) GTEST_SKIP() << "no EGL on this display";
  first.RunMenuEntry("GPU acceleration");
  on = !on;
  OpenProductEditor second(otherHost->Handle());
  ASSERT_NE(second.Window(), nullptr);
  const auto expectInForce = [&](bool wanted) {
    for (OpenProductEditor* open : {&first, &second}) {
      SCOPED_TRACE(open == &first ? "first editor" : "second editor");
      EXPECT_EQ(open->DrawsWithOpenGL(), wanted);
      EXPECT_EQ(open->MenuIcon("GPU acceleration"), wanted ? 93 : 92);
    }
  };
  expectInForce(on);
  for (OpenProductEditor* switching : {&second, &first}) {
    switching->RunMenuEntry("GPU acceleration");
    on = !on;
    expectInForce(on);
    EXPECT_EQ(StoredGpuSetting() != 0, on);
  }
}

}  // namespace
