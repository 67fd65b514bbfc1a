// Windows painted through OpenGL on a real X server: EGL window surfaces on the X11 windows.

#include <array>
#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "draw/ZBitmap.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZOpenGLState.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZTestWindow.h"
#include "gui/ZWindowSystem.h"
#include "platform/WarningBox.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11WindowServices.h"
#include "tests/draw/ZCountingGL.h"

namespace {

using platform::x11::X11HostWindow;
using platform::x11::X11WindowServices;

// Paints a red bitmap over its top-left 20 x 10 pixels through the window's drawer.
class ZRedCornerWindow : public ZTestWindow {
 public:
  void PerformPaintDispatch(ZBitmap&) override {
    ++paints;
    ZDrawer* drawer = NativeRecord()->system.GetDrawer(*this);
    ZBitmap red(ZSize{20, 10});
    red.Fill(0xFFFF0000);
    drawer->BitBlt(ZRect{0, 0, 19, 9}, red, ZPoint{}, 255, 12);
  }
};

class ZX11OpenGLWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    host = X11HostWindow::Open(nullptr, 400, 300);
    services = X11WindowServices::Open(nullptr);
    if (host == nullptr || services == nullptr) GTEST_SKIP() << "no X display";
    previous_ = platform::SetWarningBoxPresenter([this](const std::string&) { ++warnings; });
    system = std::make_unique<ZWindowSystem>(*services);
    system->Settings().gpuEnable = &enable;
    system->Initialize();
  }
  void TearDown() override {
    if (system == nullptr) return;
    system.reset();
    ZDrawerOpenGL::ReleaseGlobalResources();
    ZOpenGLState& state = ZOpenGLState::Get();
    state.displayReady = false;
    state.configChosen = false;
    state.nativeDisplay = nullptr;
    platform::SetWarningBoxPresenter(previous_);
  }
  // Opens the window embedded in the host; false (and a skip) without a usable EGL.
  bool Open(ZRedCornerWindow& w) {
    system->CreateNativeWindow(w, ZString("GL"), false, {0, 0}, w.size, true);
    system->SetNativeParent(w, host->Handle());
    system->ShowNormal(w);
    services->Sync();
    return system->FindRecord(w)->glDrawer.HasContext();
  }

  std::unique_ptr<X11HostWindow> host;
  std::unique_ptr<X11WindowServices> services;
  std::unique_ptr<ZWindowSystem> system;
  std::atomic<int32_t> enable{1};
  int32_t warnings = 0;
  ZCountingGL gl;

 private:
  platform::WarningBoxPresenter previous_;
};

TEST_F(ZX11OpenGLWindowTest, EmbeddedWindowShowsTheFrame) {
  ZRedCornerWindow window;
  if (!Open(window)) {
    system->DestroyNativeWindow(window);
    GTEST_SKIP() << "no EGL on this display";
  }
  system->InvalidateRect(window, nullptr);
  system->UpdateWindow(window);
  services->Sync();
  host->Sync();
  const std::vector<uint32_t> shown = host->ReadPixels(host->Handle(), {0, 0, 29, 0});
  ASSERT_EQ(shown.size(), 30U);
  EXPECT_EQ(shown[0], 0xFFFF0000U);
  EXPECT_EQ(shown[19], 0xFFFF0000U);
  EXPECT_NE(shown[25], 0xFFFF0000U);
  EXPECT_EQ(warnings, 0);
  system->DestroyNativeWindow(window);
}

TEST_F(ZX11OpenGLWindowTest, OpenAndCloseCyclesLeakNothing) {
  const size_t textures = ZOpenGLState::Get().registry.size();
  // The objects alive once the first window was open.
  std::array<int32_t, 4> start{};
  for (int32_t cycle = 0; cycle < 100; ++cycle) {
    ZRedCornerWindow window;
    if (!Open(window)) {
      system->DestroyNativeWindow(window);
      GTEST_SKIP() << "no EGL on this display";
    }
    if (cycle == 0) start = {gl.contexts, gl.surfaces, gl.framebuffers, gl.textures};
    system->InvalidateRect(window, nullptr);
    system->UpdateWindow(window);
    EXPECT_EQ(ZOpenGLState::Get().registry.size(), textures);
    system->DestroyNativeWindow(window);
    EXPECT_FALSE(window.NativeRecord() != nullptr &&
                 window.NativeRecord()->glDrawer.HasContext());
  }
  EXPECT_EQ(ZOpenGLState::Get().registry.size(), textures);
  // The window's context, surface, framebuffer and framebuffer texture went with each window;
  // the painted bitmaps' names wait for the next frame (one at most).
  EXPECT_EQ(gl.contexts, start[0] - 1);
  EXPECT_EQ(gl.surfaces, start[1] - 1);
  EXPECT_EQ(gl.framebuffers, start[2] - 1);
  const auto pending = static_cast<int32_t>(ZOpenGLState::Get().pendingDeletions.size());
  EXPECT_LE(pending, 1);
  EXPECT_EQ(gl.textures, start[3] - 1 + pending);
}

}  // namespace
