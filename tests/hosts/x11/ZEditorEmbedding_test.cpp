// The plug-in library's editor, opened through both formats inside a host window on a real X
// server, as hosts open it: the test hosts load the library, embed the editor, drive it with
// their run loop or idle calls, resize and close it, again and again.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/aax/AaxController.h"
#include "platform/aax/AaxEffectGUI.h"
#include "platform/aax/AaxEffectParameters.h"
#include "platform/aax/AaxTransport.h"
#include "platform/vst2/Vst2Editor.h"
#include "platform/vst3/Vst3RunLoop.h"
#include "platform/vst3/Vst3View.h"
#include "platform/x11/X11HostWindow.h"
#include "tests/hosts/ZGainTestPlugin.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3BundleFixture.h"
#include "tests/hosts/x11/ZX11TestHostLoop.h"

namespace {

using namespace platform::vst3;
using namespace x11host;
using platform::x11::X11HostWindow;

constexpr int kCycles = 100;

class ZEditorEmbedding : public ZVST3BundleFixture {
 protected:
  void SetUp() override {
    host_ = X11HostWindow::Open(nullptr, 640, 480);
    if (host_ == nullptr) GTEST_SKIP() << "no X display";
    ZVST3BundleFixture::SetUp();
  }
  uint32_t PixelAt(int32_t x, int32_t y) {
    return host_->ReadPixels(host_->Handle(), {x, y, x, y}).at(0);
  }
  std::unique_ptr<X11HostWindow> host_;
};

TEST_F(ZEditorEmbedding, AVST3EditorOpensResizesAndClosesInTheHostsWindowAgainAndAgain) {
  PClassInfo2 info{};
  ASSERT_EQ(factory_.Query<IPluginFactory2>()->getClassInfo2(0, &info), kResultOk);
  void* object = nullptr;
  ASSERT_EQ(factory_->createInstance(info.cid, IComponent::iid.data(), &object), kResultOk);
  vst3test::Instance instance(static_cast<IComponent*>(object));
  ASSERT_TRUE(instance.SetUp());
  auto loop = InterfacePtr<PollRunLoop>::Adopt(new PollRunLoop);
  auto frame = InterfacePtr<PlugFrame>::Adopt(new PlugFrame(loop.get()));
  const auto parent = reinterpret_cast<void*>(uintptr_t(host_->Handle()));
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    auto view = InterfacePtr<IPlugView>::Adopt(instance.controller->createView("editor"));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    // The plug-in's window lives on between views, at the size the host last gave it.
    EXPECT_EQ(size.getWidth(), cycle == 0 ? ZGainTestPlugin::kEditorWidth : 400);
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(loop->timers.size(), 1u);
    EXPECT_FALSE(loop->handlers.empty());
    ViewRect larger{0, 0, 400, 260};
    frame->resizeView(view.get(), &larger);
    loop->RunOnce();
    EXPECT_EQ(host_->ChildCount(), 1);
    if (cycle % 25 == 0) {
      EXPECT_EQ(PixelAt(0, 0), ZGainTestPlugin::kEditorBackground);
      EXPECT_EQ(PixelAt(399, 259), ZGainTestPlugin::kEditorBackground);
      EXPECT_EQ(PixelAt(400, 260), 0xFF000000u);
    }
    // Unused keys stay the host's.
    EXPECT_EQ(view->onKeyDown(u'q', 0, 0), kResultFalse);
    RemoveViewAndExpectNothingLeft(*view.get(), *loop.get(), *host_);
  }
  EXPECT_EQ(OwnSharedSegments(), 0);
  instance.TearDown();
}

TEST_F(ZEditorEmbedding, AVST2EditorOpensResizesAndClosesInTheHostsWindowAgainAndAgain) {
  using MainFunction = platform::vst2::AEffect* (*)(platform::vst2::audioMasterCallback);
  void* library = dlopen(ZTestVST2LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto main = reinterpret_cast<MainFunction>(dlsym(library, "VSTPluginMain"));
  ASSERT_NE(main, nullptr);
  {
    ZVST2TestHost host;
    host.effect = main(&ZVST2TestHost::Callback);
    ASSERT_NE(host.effect, nullptr);
    EXPECT_NE(host.effect->flags & platform::vst2::effFlagsHasEditor, 0);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      SCOPED_TRACE(cycle);
      platform::vst2::ERect* rect = nullptr;
      ASSERT_EQ(host.Dispatch(platform::vst2::effEditGetRect, 0, 0, &rect), 1);
      ASSERT_NE(rect, nullptr);
      EXPECT_EQ(rect->right - rect->left, ZGainTestPlugin::kEditorWidth);
      EXPECT_EQ(rect->bottom - rect->top, ZGainTestPlugin::kEditorHeight);
      ASSERT_EQ(host.Dispatch(platform::vst2::effEditOpen, 0, 0,
                              reinterpret_cast<void*>(uintptr_t(host_->Handle()))),
                1);
      host.Dispatch(platform::vst2::effEditIdle);
      EXPECT_EQ(host_->ChildCount(), 1);
      if (cycle % 25 == 0) {
        EXPECT_EQ(PixelAt(319, 199), ZGainTestPlugin::kEditorBackground);
        EXPECT_EQ(PixelAt(320, 0), 0xFF000000u);
      }
      platform::vst2::VstKeyCode key{'q', 0, 0};
      EXPECT_EQ(host.Dispatch(platform::vst2::effEditKeyDown, 'q', 0, &key), 0);
      host.Dispatch(platform::vst2::effEditClose);
      EXPECT_EQ(host_->ChildCount(), 0);
    }
    host.Close();
  }
  EXPECT_EQ(OwnSharedSegments(), 0);
  dlclose(library);
}

// The host's container of the editor: its X11 window.
class AAXContainer final : public platform::aax::AAX_IViewContainer {
 public:
  explicit AAXContainer(uint64_t window) : window_(window) {}
  int32_t GetViewContainerType() override {
    return platform::aax::AAX_eViewContainer_Type_X11Window;
  }
  void* GetViewContainerPtr() override { return reinterpret_cast<void*>(uintptr_t(window_)); }
  platform::aax::AAX_Result GetModifiers(uint32_t* modifiers) override {
    *modifiers = 0;
    return platform::aax::AAX_SUCCESS;
  }
  platform::aax::AAX_Result SetViewSize(platform::aax::AAX_Point&) override {
    return platform::aax::AAX_SUCCESS;
  }
  platform::aax::AAX_Result HandleParameterMouseDown(platform::aax::AAX_CParamID,
                                                     uint32_t) override {
    return platform::aax::AAX_SUCCESS;
  }
  platform::aax::AAX_Result HandleParameterMouseUp(platform::aax::AAX_CParamID,
                                                   uint32_t) override {
    return platform::aax::AAX_SUCCESS;
  }

 private:
  uint64_t window_;
};

TEST_F(ZEditorEmbedding, AnAAXEditorOpensAndClosesInTheHostsContainerAgainAndAgain) {
  namespace aax = platform::aax;
  using Create = void* (*)();
  void* library = dlopen(ZTestBundleLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto createEffect = reinterpret_cast<Create>(dlsym(library, "ZAAXCreateEffectParameters"));
  const auto createGUI = reinterpret_cast<Create>(dlsym(library, "ZAAXCreateEffectGUI"));
  ASSERT_NE(createEffect, nullptr);
  ASSERT_NE(createGUI, nullptr);
  {
    aax::Controller controller;
    aax::Transport transport;
    std::unique_ptr<aax::AAX_CEffectParameters> effect(
        static_cast<aax::AAX_CEffectParameters*>(createEffect()));
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->Initialize({&controller, &transport, nullptr}), aax::AAX_SUCCESS);
    std::unique_ptr<aax::AAX_CEffectGUI> gui(static_cast<aax::AAX_CEffectGUI*>(createGUI()));
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(gui->Initialize(effect.get()), aax::AAX_SUCCESS);
    aax::AAX_Point size{};
    ASSERT_EQ(gui->GetViewSize(&size), aax::AAX_SUCCESS);
    EXPECT_EQ(size.horz, float(ZGainTestPlugin::kEditorWidth));
    AAXContainer container(host_->Handle());
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      SCOPED_TRACE(cycle);
      gui->SetViewContainer(&container);
      EXPECT_EQ(host_->ChildCount(), 1);
      gui->SetViewContainer(nullptr);
      EXPECT_EQ(host_->ChildCount(), 0);
    }
    gui.reset();  // the window goes with the GUI
    effect.reset();
  }
  EXPECT_EQ(OwnSharedSegments(), 0);
  dlclose(library);
}

}  // namespace
