// The product's own editor in both formats' test hosts on a real X server: opened in the host's
// window, resized by the host, switched between its two faces by a click on its "gui" button and
// closed, again and again. A switch keeps the window's size: the other face fills it; the host
// is asked for no size. In the last cycle, a content scale and back before the switch asks the
// host for the scaled size and then for the size it had. A drag of the editor's resizing border
// resizes it and asks the host for the new size.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZSystemFolders.h"
#include "platform/vst2/Vst2Editor.h"
#include "platform/x11/X11HostWindow.h"
#include "tests/ZTestPaths.h"
#include "tests/core/ZTempFolder.h"
#include "tests/hosts/ZTestBundle.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3BundleFixture.h"
#include "tests/hosts/x11/ZX11TestHostLoop.h"

namespace {

using namespace x11host;
using platform::x11::X11HostWindow;

constexpr int kProductEditorCycles = 100;

// Each face's design size and the middle of its "gui" button, as the configuration places them.
struct ProductFace {
  int32_t width, height;
  int32_t switchX, switchY;
};
constexpr ProductFace kProductFaces[2] = {{800, 480, 779, 17}, {720, 440, 700, 16}};

std::string ProductLibrary() {
  return std::string(kProductBundle) + "/Contents/x86_64-linux/Lowdrift.so";
}

// The product's plain VST2 library, its effect opened in a test host; the host goes before the
// library.
struct ProductVST2 {
  using MainFunction = platform::vst2::AEffect*(platform::vst2::audioMasterCallback);

  bool Open() {
    if (library.Handle() == nullptr) return false;
    auto* main = library.Symbol<MainFunction>("VSTPluginMain");
    if (main == nullptr) return false;
    host.effect = main(&ZVST2TestHost::Callback);
    if (host.effect == nullptr) return false;
    host.Dispatch(platform::vst2::effOpen);
    return true;
  }
  // The editor's size as the host reads it.
  std::pair<int32_t, int32_t> EditorSize() const {
    platform::vst2::ERect* rect = nullptr;
    EXPECT_EQ(host.Dispatch(platform::vst2::effEditGetRect, 0, 0, &rect), 1);
    return rect != nullptr ? std::pair{rect->right - rect->left, rect->bottom - rect->top}
                           : std::pair{0, 0};
  }
  bool OpenEditor(platform::WindowHandle parent) const {
    return host.Dispatch(platform::vst2::effEditOpen, 0, 0,
                         reinterpret_cast<void*>(uintptr_t(parent))) == 1;
  }

  ZLoadedLibrary library{std::string(kProductBundle) + "/../vst/Lowdrift.so"};
  ZVST2TestHost host;
};

// The user's settings (the chosen face among them) stay in a folder of the test.
class ProductEditorInHosts : public ZVST3BundleFixture {
 protected:
  ProductEditorInHosts() : ZVST3BundleFixture(ProductLibrary()) {}
  void SetUp() override {
    host_ = X11HostWindow::Open(nullptr, 1200, 800);
    if (host_ == nullptr) GTEST_SKIP() << "no X display";
    ZVST3BundleFixture::SetUp();
  }
  // The product's VST3 instance, set up as a host does; null when a step failed.
  std::unique_ptr<Instance> MakeVST3Instance() {
    PClassInfo2 info{};
    if (factory_.Query<IPluginFactory2>()->getClassInfo2(0, &info) != kResultOk) return nullptr;
    void* object = nullptr;
    if (factory_->createInstance(info.cid, IComponent::iid.data(), &object) != kResultOk) {
      return nullptr;
    }
    auto instance = std::make_unique<Instance>(static_cast<IComponent*>(object));
    return instance->SetUp() ? std::move(instance) : nullptr;
  }
  // The product's VST3 instance with its editor shown in the host's window, over the host's run
  // loop and frame; instance or view null when a step failed.
  struct HostedEditor {
    std::unique_ptr<Instance> instance;
    InterfacePtr<PollRunLoop> loop;
    InterfacePtr<PlugFrame> frame;
    InterfacePtr<IPlugView> view;
  };
  HostedEditor ShowVST3Editor() {
    HostedEditor hosted;
    hosted.instance = MakeVST3Instance();
    if (hosted.instance == nullptr) return hosted;
    hosted.loop = InterfacePtr<PollRunLoop>::Adopt(new PollRunLoop);
    hosted.frame = InterfacePtr<PlugFrame>::Adopt(new PlugFrame(hosted.loop.get()));
    hosted.view = AttachedEditorView(*hosted.instance, *hosted.frame.get());
    return hosted;
  }
  // The editor's view, made and attached to the host's window as a host shows it; null when
  // either step failed.
  InterfacePtr<IPlugView> AttachedEditorView(Instance& instance, PlugFrame& frame) {
    auto view = InterfacePtr<IPlugView>::Adopt(instance.controller->createView("editor"));
    if (!view) return view;
    view->setFrame(&frame);
    const auto parent = reinterpret_cast<void*>(uintptr_t(host_->Handle()));
    if (view->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk) return {};
    return view;
  }
  platform::WindowHandle Editor() {
    const std::vector<platform::WindowHandle> children = host_->Children();
    return children.size() == 1 ? children[0] : 0;
  }
  // The editor's top bar as the server shows it: each face has its own.
  std::vector<uint32_t> TopBar(int32_t width) {
    return host_->ReadPixels(Editor(), {0, 0, width - 1, 39});
  }
  // A click on the "gui" button of a face shown at a size.
  void ClickGUISwitch(int32_t shown, int32_t width, int32_t height) {
    const ProductFace& face = kProductFaces[shown];
    const int32_t x = face.switchX * width / face.width;
    const int32_t y = face.switchY * height / face.height;
    const platform::WindowHandle child = Editor();
    ASSERT_NE(child, 0u);
    host_->SendButton(child, 1, x, y, true, clickTime_);
    host_->SendButton(child, 1, x, y, false, clickTime_ + 50);
    clickTime_ += 1000;
    host_->Sync();
  }
  // A drag of the editor's bottom right corner, on its resizing border, by (dx, dy): the
  // pointer taken there, pressed, moved in steps and let go, the host's loop run after each.
  template <class HostLoop>
  void DragResizingCorner(int32_t width, int32_t height, int32_t dx, int32_t dy,
                          HostLoop&& runHostLoop) {
    constexpr int kSteps = 4;
    const platform::WindowHandle child = Editor();
    ASSERT_NE(child, 0u);
    const int32_t x = width - 2;
    const int32_t y = height - 2;
    host_->MovePointer(child, x, y);
    host_->SendButton(child, 1, x, y, true, clickTime_);
    runHostLoop();
    for (int step = 1; step <= kSteps; ++step) {
      host_->MovePointer(child, x + dx * step / kSteps, y + dy * step / kSteps);
      runHostLoop();
    }
    host_->SendButton(child, 1, x + dx, y + dy, false, clickTime_ + 50);
    clickTime_ += 1000;
    runHostLoop();
  }

  // A drag of the knob at (x, y) by 40 px up (direction 1) or down (-1) in four steps: the
  // pointer taken there, pressed, afterPress run, moved and let go, the host's loop run after
  // each.
  template <class HostLoop, class AfterPress>
  void DragKnob(platform::WindowHandle child, int32_t x, int32_t y, int32_t direction,
                HostLoop&& runHostLoop, AfterPress&& afterPress) {
    host_->MovePointer(child, x, y);
    runHostLoop();
    host_->SendButton(child, 1, x, y, true, clickTime_);
    runHostLoop();
    afterPress();
    for (int32_t step = 1; step <= 4; ++step) {
      host_->MovePointer(child, x, y - 10 * step * direction);
      runHostLoop();
    }
    host_->SendButton(child, 1, x, y - 40 * direction, false, clickTime_ + 50);
    clickTime_ += 1000;
    runHostLoop();
  }

  // The host's content scale x2 has the plug-in ask once for twice the size, and x1 once for the
  // size it had (no size its rescale passed through); the host follows both requests.
  void ExpectContentScaleRoundTrip(IPlugView& view, PlugFrame& frame, const ViewRect& shown) {
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view.queryInterface(IPlugViewContentScaleSupport::iid.data(),
                                  reinterpret_cast<void**>(&scaling)),
              kResultOk);
    for (const float scale : {2.0f, 1.0f}) {
      SCOPED_TRACE(scale);
      frame.requests.clear();
      ASSERT_EQ(scaling->setContentScaleFactor(scale), kResultOk);
      ASSERT_EQ(frame.requests.size(), 1u);
      const auto width = int32(std::lround(shown.getWidth() * scale));
      const auto height = int32(std::lround(shown.getHeight() * scale));
      EXPECT_EQ(frame.requests[0].getWidth(), width);
      EXPECT_EQ(frame.requests[0].getHeight(), height);
      ViewRect size{};
      ASSERT_EQ(view.getSize(&size), kResultOk);
      EXPECT_EQ(size.getWidth(), width);
      EXPECT_EQ(size.getHeight(), height);
    }
    scaling->release();
    frame.requests.clear();
  }

  // The editor draws with the software drawer from the next start of the product's library on:
  // each start of OpenGL on a fresh display connection costs a large part of a cycle, and the
  // resizing-border tests open the editor on OpenGL. Its GUI ticks at the fastest rate, so
  // that the host's idle passes after a click wait only a few milliseconds each.
  void DrawWithSoftware() {
    home_.Put(std::string("config/") + kVendorName + "/GPU.xml",
              R"(<GPU Enable="0" FPS="240"/>)");
  }
  // The host's idle passes after an input, each a GUI period after the last: the GUI ticks at
  // most once a period, whichever host timer calls.
  // Idle passes until done answers true, for at most 2 s: a face switch is posted, built and
  // painted over a few ticks, more on a busy machine.
  static void IdleUntil(const std::function<void()>& pass, const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pass();
    }
  }
  static void IdlePasses(const std::function<void()>& pass) {
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pass();
    }
  }

  ZTempFolder home_;
  ZScopedEnv config_{"XDG_CONFIG_HOME", home_.Native("config")};
  ZScopedEnv data_{"XDG_DATA_HOME", home_.Native("data")};
  std::unique_ptr<X11HostWindow> host_;
  uint64_t clickTime_ = 1000;
};

TEST_F(ProductEditorInHosts, TheVST3EditorOpensResizesSwitchesFacesAndClosesAgainAndAgain) {
  DrawWithSoftware();
  const std::unique_ptr<Instance> instance = MakeVST3Instance();
  ASSERT_NE(instance, nullptr);
  auto loop = InterfacePtr<PollRunLoop>::Adopt(new PollRunLoop);
  auto frame = InterfacePtr<PlugFrame>::Adopt(new PlugFrame(loop.get()));
  const auto parent = reinterpret_cast<void*>(uintptr_t(host_->Handle()));
  std::vector<uint32_t> shownFaces[2];
  for (int cycle = 0; cycle < kProductEditorCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    const ProductFace& face = kProductFaces[cycle % 2];
    auto view = InterfacePtr<IPlugView>::Adopt(instance->controller->createView("editor"));
    ASSERT_TRUE(view);
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    // The host's resize: a quarter larger than the face.
    ViewRect larger{0, 0, face.width * 5 / 4, face.height * 5 / 4};
    ASSERT_EQ(view->onSize(&larger), kResultOk);
    loop->RunOnce();
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), larger.getWidth());
    EXPECT_EQ(size.getHeight(), larger.getHeight());
    EXPECT_EQ(host_->ChildCount(), 1);
    // Last, a content scale and back, after which the switch keeps the size as well.
    if (cycle == kProductEditorCycles - 1)
      ExpectContentScaleRoundTrip(*view.get(), *frame.get(), larger);
    // The click switches to the other face; the window keeps its size.
    const std::vector<uint32_t> before = TopBar(size.getWidth());
    if (cycle < 2) shownFaces[cycle] = before;
    EXPECT_EQ(before, shownFaces[cycle % 2]);
    ClickGUISwitch(cycle % 2, size.getWidth(), size.getHeight());
    IdleUntil([&] { loop->RunOnce(); }, [&] { return TopBar(size.getWidth()) != before; });
    EXPECT_NE(TopBar(size.getWidth()), before);
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), larger.getWidth());
    EXPECT_EQ(size.getHeight(), larger.getHeight());
    EXPECT_TRUE(frame->requests.empty());
    RemoveViewAndExpectNothingLeft(*view.get(), *loop.get(), *host_);
  }
  EXPECT_EQ(OwnSharedSegments(), 0);
  instance->TearDown();
}

// A corner drag that keeps the first face's aspect, 5:3.
constexpr int32_t kCornerDragX = 120;
constexpr int32_t kCornerDragY = 72;

TEST_F(ProductEditorInHosts, DraggingTheVST3EditorsResizingBorderResizesItAndAsksTheHost) {
  HostedEditor hosted = ShowVST3Editor();
  ASSERT_NE(hosted.instance, nullptr);
  ASSERT_TRUE(hosted.view);
  hosted.loop->RunOnce();
  ViewRect before{};
  ASSERT_EQ(hosted.view->getSize(&before), kResultOk);
  DragResizingCorner(before.getWidth(), before.getHeight(), kCornerDragX, kCornerDragY, [&] {
    for (int pass = 0; pass < 3; ++pass) hosted.loop->RunOnce();
  });
  ViewRect after{};
  ASSERT_EQ(hosted.view->getSize(&after), kResultOk);
  EXPECT_EQ(after.getWidth(), before.getWidth() + kCornerDragX);
  EXPECT_EQ(after.getHeight(), before.getHeight() + kCornerDragY);
  ASSERT_FALSE(hosted.frame->requests.empty());
  EXPECT_EQ(hosted.frame->requests.back().getWidth(), after.getWidth());
  EXPECT_EQ(hosted.frame->requests.back().getHeight(), after.getHeight());
  RemoveViewAndExpectNothingLeft(*hosted.view.get(), *hosted.loop.get(), *host_);
  hosted.instance->TearDown();
}

// The first face's first continuous knob and its host parameter.
constexpr int32_t kKnobX = 61;
constexpr int32_t kKnobY = 75;
constexpr ParamID kKnobParameter = 1;

// A press on a knob after which the host takes the keyboard focus into its own window (as a
// window manager focusing the host's frame on the same click does) and the pointer is reported
// leaving: the drag goes on and the host hears the knob's new value.
TEST_F(ProductEditorInHosts, AVST3KnobDragSurvivesTheHostTakingTheFocusOnItsPress) {
  HostedEditor hosted = ShowVST3Editor();
  ASSERT_NE(hosted.instance, nullptr);
  ASSERT_TRUE(hosted.view);
  const auto runHostLoop = [&] {
    for (int pass = 0; pass < 3; ++pass) hosted.loop->RunOnce();
  };
  runHostLoop();
  const platform::WindowHandle child = Editor();
  ASSERT_NE(child, 0u);
  const double before = hosted.instance->controller->getParamNormalized(kKnobParameter);
  const int32_t direction = before > 0.5 ? -1 : 1;
  DragKnob(child, kKnobX, kKnobY, direction, runHostLoop, [&] {
    host_->TakeFocus();
    host_->SendLeave(child);
    runHostLoop();
  });
  const ComponentHandler::Heard heard = hosted.instance->handler->HeardOf(kKnobParameter);
  const double told = heard.values > 0 ? heard.last : before;
  EXPECT_GT((told - before) * direction, 1e-3);
  // The knob's own gesture: one beginEdit at the press, one endEdit at the release.
  EXPECT_EQ(heard.begins, 1);
  EXPECT_EQ(heard.ends, 1);
  RemoveViewAndExpectNothingLeft(*hosted.view.get(), *hosted.loop.get(), *host_);
  hosted.instance->TearDown();
}

// A drag of the same knob in the VST2 editor, the host idling between the moves: one begin and
// one end edit, and the knob's new value automated between them.
TEST_F(ProductEditorInHosts, AVST2KnobDragIsOneHostGesture) {
  DrawWithSoftware();
  ProductVST2 product;
  ASSERT_TRUE(product.Open()) << dlerror();
  ZVST2TestHost& host = product.host;
  ASSERT_TRUE(product.OpenEditor(host_->Handle()));
  const auto idle = [&] {
    for (int pass = 0; pass < 3; ++pass) host.Dispatch(platform::vst2::effEditIdle);
  };
  idle();
  const platform::WindowHandle child = Editor();
  ASSERT_NE(child, 0u);
  const double before = host.GetParameter(kKnobParameter);
  const int32_t direction = before > 0.5 ? -1 : 1;
  DragKnob(child, kKnobX, kKnobY, direction, idle, [] {});
  const ZHostHeard heard = HeardOfEdits(host.edits, static_cast<uint32_t>(kKnobParameter));
  EXPECT_EQ(heard.begins, 1);
  EXPECT_EQ(heard.ends, 1);
  ASSERT_GT(heard.values, 0);
  EXPECT_GT((heard.last - before) * direction, 1e-3);
  host.Dispatch(platform::vst2::effEditClose);
  EXPECT_EQ(host_->ChildCount(), 0);
}

TEST_F(ProductEditorInHosts, TheVST2EditorOpensSwitchesFacesAndClosesAgainAndAgain) {
  DrawWithSoftware();
  namespace vst2 = platform::vst2;
  ProductVST2 product;
  ASSERT_TRUE(product.Open()) << dlerror();
  ZVST2TestHost& host = product.host;
  const auto chunk = [&] {
    void* data = nullptr;
    const auto size = host.Dispatch(vst2::effGetChunk, 0, 0, &data);
    return size > 0 && data != nullptr
               ? std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size)
               : std::vector<char>();
  };
  std::vector<char> openState;
  std::vector<uint32_t> shownFaces[2];
  for (int cycle = 0; cycle < kProductEditorCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    // The host's size is the window's: the design size of the first face, kept by a switch.
    EXPECT_EQ(product.EditorSize(), (std::pair{kProductFaces[0].width, kProductFaces[0].height}));
    const auto [width, height] = product.EditorSize();
    ASSERT_TRUE(product.OpenEditor(host_->Handle()));
    host.Dispatch(vst2::effEditIdle);
    EXPECT_EQ(host_->ChildCount(), 1);
    const std::vector<uint32_t> before = TopBar(width);
    if (cycle < 2) shownFaces[cycle] = before;
    EXPECT_EQ(before, shownFaces[cycle % 2]);
    ClickGUISwitch(cycle % 2, width, height);
    const int32_t shownWidth = width;
    IdleUntil([&] { host.Dispatch(vst2::effEditIdle); },
              [&] { return TopBar(shownWidth) != before; });
    EXPECT_NE(TopBar(width), before);
    EXPECT_TRUE(host.sizeRequests.empty());
    if (cycle == 0) openState = chunk();
    host.Dispatch(vst2::effEditClose);
    EXPECT_EQ(host_->ChildCount(), 0);
    // A state saved with the editor open loads with it closed and saves the same bytes.
    if (cycle == 0) {
      std::vector<char> bytes = openState;
      EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, vst2::VstIntPtr(bytes.size()), bytes.data()), 1);
      EXPECT_EQ(chunk(), openState);
    }
  }
  host.Close();
  EXPECT_EQ(OwnSharedSegments(), 0);
}

TEST_F(ProductEditorInHosts, DraggingTheVST2EditorsResizingBorderResizesItAndAsksTheHost) {
  ProductVST2 product;
  ASSERT_TRUE(product.Open()) << dlerror();
  ZVST2TestHost& host = product.host;
  const auto [width, height] = product.EditorSize();
  ASSERT_TRUE(product.OpenEditor(host_->Handle()));
  host.Dispatch(platform::vst2::effEditIdle);
  DragResizingCorner(width, height, kCornerDragX, kCornerDragY, [&] {
    for (int pass = 0; pass < 3; ++pass) host.Dispatch(platform::vst2::effEditIdle);
  });
  const std::pair dragged{width + kCornerDragX, height + kCornerDragY};
  EXPECT_EQ(product.EditorSize(), dragged);
  ASSERT_FALSE(host.sizeRequests.empty());
  EXPECT_EQ(host.sizeRequests.back(), dragged);
  host.Dispatch(platform::vst2::effEditClose);
  EXPECT_EQ(host_->ChildCount(), 0);
}

}  // namespace
