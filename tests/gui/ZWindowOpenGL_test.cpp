#include "gui/ZWindowOpenGL.h"

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "platform/WarningBox.h"
#include "tests/draw/ZOpenGLTestState.h"
#include "tests/draw/ZRecordingGL.h"
#include "ZTestWindow.h"

namespace {

class ZWindowOpenGLTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::SetWarningBoxPresenter(
        [this](const std::string& text) { warnings.push_back(text); });
    system.Settings().gpuEnable = &enable;
    fake.SetNativeDisplay(&display_);
    system.Initialize();
  }
  void TearDown() override {
    for (ZTestWindow* w : {&first, &second}) system.DestroyNativeWindow(*w);
    ResetOpenGLState();
    platform::SetWarningBoxPresenter(previous_);
  }
  void Open(ZTestWindow& w) {
    system.CreateNativeWindow(w, ZString("GL"), false, {0, 0}, w.size, false);
  }
  ZNativeWindow& Record(ZTestWindow& w) { return *system.FindRecord(w); }

  ZRecordingGL gl;
  std::atomic<int32_t> enable{1};
  std::vector<std::string> warnings;
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZTestWindow first;
  ZTestWindow second;

 private:
  int display_ = 0;  // any address: the recording OpenGL takes no real display
  platform::WarningBoxPresenter previous_;
};

TEST_F(ZWindowOpenGLTest, WindowPaintsThroughItsContextAndFramebuffer) {
  Open(first);
  ZNativeWindow& record = Record(first);
  ASSERT_TRUE(record.glDrawer.HasContext());
  EXPECT_EQ(system.GetDrawer(first), &record.glDrawer);
  EXPECT_EQ(record.glDrawer.GetInner(), &record.drawer);  // style services
  EXPECT_NE(record.glDrawer.FramebufferName(), 0U);
  EXPECT_EQ(record.glDrawer.FramebufferTextureSize(), (ZSize{200, 100}));
  EXPECT_FALSE(first.IsFullRepaint());  // the framebuffer keeps the last frame
  EXPECT_EQ(gl.calls.back(), "MakeCurrent none");
  system.OnPaintMessage(first, ZRect{0, 0, 9, 9});
  EXPECT_EQ(first.paints, 1);
  EXPECT_EQ(gl.Count("SwapBuffers"), 1);
  ZBitmap shot;
  EXPECT_TRUE(system.GetScreenShot(first, shot));
  EXPECT_EQ(shot.Size(), (ZSize{200, 100}));
  system.DestroyNativeWindow(first);
  EXPECT_EQ(gl.liveContexts, 1);  // only the global one
  EXPECT_TRUE(warnings.empty());
}

TEST_F(ZWindowOpenGLTest, ContextThatCannotBeMadeCurrentGivesWayToSoftware) {
  Open(first);
  gl.failStep = "current";
  gl.calls.clear();
  system.OnPaintMessage(first, ZRect{0, 0, 9, 9});
  EXPECT_FALSE(Record(first).glDrawer.HasContext());
  EXPECT_EQ(system.GetDrawer(first), &Record(first).drawer);
  EXPECT_EQ(first.paints, 1);  // painted by the software drawer instead
  EXPECT_EQ(gl.Count("SwapBuffers"), 0);
  EXPECT_EQ(gl.Count("Viewport"), 0);
}

TEST_F(ZWindowOpenGLTest, SettingTwoAndSmallTexturesDrawWithoutFramebuffer) {
  enable = 2;
  Open(first);
  EXPECT_EQ(Record(first).glDrawer.FramebufferName(), 0U);
  EXPECT_TRUE(first.IsFullRepaint());
  EXPECT_TRUE(ZOpenGLState::Get().exactSize);
  enable = 1;
  gl.maxTextureSize = 2048;
  Open(second);
  EXPECT_EQ(Record(second).glDrawer.FramebufferName(), 0U);
  EXPECT_FALSE(ZOpenGLState::Get().exactSize);
  EXPECT_EQ(ZOpenGLState::Get().maxTextureSize, 2048);
}

TEST_F(ZWindowOpenGLTest, FailedContextFallsBackToSoftwareAndWarnsOnce) {
  gl.failStep = "display";
  Open(first);
  Open(second);
  EXPECT_EQ(enable.load(), 0);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_EQ(warnings[0].rfind("Sorry, your system is out of GPU resources.", 0), 0U);
  EXPECT_NE(warnings[0].find("\n\nInformation: Error opening OpenGL library. EGL_BAD_ALLOC"),
            std::string::npos);
  for (ZTestWindow* w : {&first, &second}) {
    EXPECT_FALSE(Record(*w).glDrawer.HasContext());
    EXPECT_EQ(system.GetDrawer(*w), &Record(*w).drawer);
  }
  EXPECT_EQ(gl.Count("GetDisplay"), 1);
}

TEST_F(ZWindowOpenGLTest, SettingZeroMakesNoContext) {
  enable = 0;
  Open(first);
  EXPECT_FALSE(Record(first).glDrawer.HasContext());
  EXPECT_TRUE(gl.calls.empty());
}

}  // namespace
