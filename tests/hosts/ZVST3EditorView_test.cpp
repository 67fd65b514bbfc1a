#include "hosts/vst3/ZVST3EditorView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZPluginContextMenuTarget.h"
#include "platform/Fiber.h"
#include "platform/vst3/Vst3ContextMenu.h"
#include "platform/vst3/Vst3MemoryStream.h"
#include "platform/vst3/Vst3RunLoop.h"
#include "tests/hosts/ZEditorTestPlugin.h"
#include "tests/hosts/ZVST3TestHost.h"

namespace {

using namespace platform::vst3;

// A host frame that follows every resize request at once, as hosts do, through onSize.
class HostFrame final : public RefCounted<IPlugFrame> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IPlugFrame>(this, interfaceId, obj);
  }
  tresult resizeView(IPlugView* view, ViewRect* rect) override {
    requests.push_back(*rect);
    if (follow) view->onSize(rect);
    return kResultOk;
  }
  std::vector<ViewRect> requests;
  bool follow = true;

 private:
  ~HostFrame() override = default;
};

// The host's menu: records its items and where it opened; runs the chosen entry.
class HostMenu final : public RefCounted<IContextMenu> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IContextMenu>(this, interfaceId, obj);
  }
  int32 getItemCount() override { return int32(items.size()); }
  tresult getItem(int32, Item&, IContextMenuTarget**) override { return kResultFalse; }
  tresult addItem(const Item& item, IContextMenuTarget* target) override {
    items.push_back(item);
    targets.push_back(InterfacePtr<IContextMenuTarget>::Share(target));
    return kResultOk;
  }
  tresult removeItem(const Item&, IContextMenuTarget*) override { return kResultFalse; }
  tresult popup(UCoord x, UCoord y) override {
    at = {x, y};
    return kResultOk;
  }
  std::vector<Item> items;
  std::vector<InterfacePtr<IContextMenuTarget>> targets;
  std::pair<int32_t, int32_t> at{-1, -1};

 private:
  ~HostMenu() override = default;
};

class MenuHandler final : public RefCounted<IComponentHandler, IComponentHandler3> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IComponentHandler, IComponentHandler3>(this, interfaceId, obj);
  }
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32) override { return kResultOk; }
  IContextMenu* createContextMenu(IPlugView*, const ParamID* id) override {
    lastId = id != nullptr ? int32_t(*id) : -1;
    menu = InterfacePtr<HostMenu>::Adopt(new HostMenu);
    menu->addRef();  // the caller's reference
    return menu.get();
  }
  InterfacePtr<HostMenu> menu;
  int32_t lastId = -2;

 private:
  ~MenuHandler() override = default;
};

class VST3EditorView : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = std::make_unique<ZEditorTestPlugin>();
    plugin = made.get();
    adapter = new ZAudioPluginVST3Adapter(std::move(made));
    void* component = nullptr;
    ASSERT_EQ(adapter->queryInterface(IComponent::iid.data(), &component), kResultOk);
    adapter->release();
    instance = std::make_unique<vst3test::Instance>(static_cast<IComponent*>(component));
    ASSERT_TRUE(instance->SetUp());
    view = InterfacePtr<IPlugView>::Adopt(instance->controller->createView("editor"));
    ASSERT_TRUE(view);
    view->setFrame(frame.get());
  }
  void TearDown() override {
    view = {};
    if (instance) instance->TearDown();
  }
  void Attach() {
    ASSERT_EQ(
        view->attached(reinterpret_cast<void*>(uintptr_t(0x5000)), kPlatformTypeX11EmbedWindowID),
        kResultOk);
  }

  InterfacePtr<HostFrame> frame = InterfacePtr<HostFrame>::Adopt(new HostFrame);
  std::unique_ptr<vst3test::Instance> instance;
  ZAudioPluginVST3Adapter* adapter = nullptr;
  ZEditorTestPlugin* plugin = nullptr;
  InterfacePtr<IPlugView> view;
};

TEST_F(VST3EditorView, AttachRemoveAndAttachAgainReuseTheWindow) {
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 640);
  Attach();
  EXPECT_TRUE(plugin->GetSharedSettings().EditorOpen);
  ZRecordingView* window = &plugin->View();
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_FALSE(plugin->GetSharedSettings().EditorOpen);
  Attach();
  EXPECT_EQ(&plugin->View(), window);
  EXPECT_EQ(plugin->windowsMade, 1);
  EXPECT_EQ(adapter->ResizeGuard().load(), 0);
}

TEST_F(VST3EditorView, ResizesInEitherDirectionDoNotEcho) {
  Attach();
  // The plug-in's own resize: the frame is asked once; its onSize does not ask again.
  EXPECT_TRUE(adapter->ChangeEditorSize(700, 500));
  ASSERT_EQ(frame->requests.size(), 1u);
  EXPECT_EQ(frame->requests[0].getWidth(), 700);
  // The host's resize: the window's size report is not sent back.
  ViewRect host{0, 0, 800, 450};
  view->onSize(&host);
  EXPECT_EQ(plugin->View().width, 800);
  // A content scale asks the frame for the window's size; the echo is answered at once.
  auto* scale = static_cast<IPlugViewContentScaleSupport*>(nullptr);
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid.data(),
                                 reinterpret_cast<void**>(&scale)),
            kResultOk);
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
  scale->release();
  EXPECT_EQ(frame->requests.size(), 2u);
  EXPECT_EQ(adapter->ResizeGuard().load(), 0);
}

// The host's factor only has the window re-read its monitor's scale, whatever the factor says.
TEST_F(VST3EditorView, AContentScaleAsksTheFrameOnceForTheSizeTheWindowSettlesOn) {
  Attach();
  ZRecordingView& window = plugin->View();
  // As the product's window rescales to a monitor at 2x: a layout at the old scale cut to the
  // screen first.
  window.rescale = [&] {
    EXPECT_TRUE(adapter->ChangeEditorSize(1785, 980));
    window.width = 1280;
    window.height = 800;
    EXPECT_TRUE(adapter->ChangeEditorSize(window.width, window.height));
  };
  auto scaling = view.Query<IPlugViewContentScaleSupport>();
  ASSERT_TRUE(scaling);
  EXPECT_EQ(scaling->setContentScaleFactor(1.5f), kResultOk);
  EXPECT_EQ(window.scaleReads, 1);
  ASSERT_EQ(frame->requests.size(), 1u);
  EXPECT_EQ(frame->requests[0].getWidth(), 1280);
  EXPECT_EQ(frame->requests[0].getHeight(), 800);
  // The window's own reports after the scale reach the host again.
  EXPECT_TRUE(adapter->ChangeEditorSize(700, 500));
  EXPECT_EQ(frame->requests.size(), 2u);
}

TEST_F(VST3EditorView, APlugInResizeWhileAttachingIsNotSent) {
  adapter->ResizeGuard().store(1);
  EXPECT_FALSE(adapter->ChangeEditorSize(700, 500));
  adapter->ResizeGuard().store(0);
  EXPECT_TRUE(frame->requests.empty());
}

TEST_F(VST3EditorView, TheAdapterGoingTakesTheWindowOutOfALiveView) {
  Attach();
  InterfacePtr<IPlugView> held = view;
  view = {};
  instance->TearDown();
  instance.reset();  // the adapter and its plug-in go; the host still holds the view
  ViewRect size{1, 2, 3, 4};
  EXPECT_EQ(held->getSize(&size), kResultOk);
  EXPECT_EQ(size.right, 3);  // unchanged: no window behind it any more
  EXPECT_EQ(
      held->attached(reinterpret_cast<void*>(uintptr_t(0x5000)), kPlatformTypeX11EmbedWindowID),
      kResultFalse);
}

TEST_F(VST3EditorView, TheHostFindsTheParameterOfTheControlUnderThePoint) {
  Attach();
  plugin->View().parameterAtLeft = 3;  // a bound knob on the left, plain controls elsewhere
  auto finder = view.Query<IParameterFinder>();
  ASSERT_TRUE(finder);
  ParamID id = 99;
  EXPECT_EQ(finder->findParameter(20, 20, id), kResultOk);
  EXPECT_EQ(id, 3u);
  EXPECT_EQ(finder->findParameter(300, 20, id), kResultFalse);
}

TEST_F(VST3EditorView, KeysGoThroughTheSharedTranslation) {
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);  // no open window
  Attach();
  EXPECT_EQ(view->onKeyDown(0, 11, 0), kResultOk);
  EXPECT_EQ(plugin->View().keys.back(), (ZRecordingView::KeyEvent{13, 37, 0}));
}

TEST_F(VST3EditorView, TheHostsParameterMenuOpensForAMiddlePressOrAPlainRightPress) {
  auto handler = InterfacePtr<MenuHandler>::Adopt(new MenuHandler);
  instance->controller->setComponentHandler(handler.get());
  Attach();
  struct Case {
    int32_t kind;
    uint32_t modifiers;
    bool opens;
  };
  for (const Case& c :
       {Case{1, 0x40, false}, Case{0, 0, false}, Case{2, 0x40, true}, Case{1, 0, true}}) {
    handler->menu = {};
    ZParameterMouseEvent event{c.kind, c.modifiers, 30, 40};
    adapter->TouchAutomation(0, event);
    EXPECT_EQ(bool(handler->menu), c.opens) << c.kind << " " << c.modifiers;
    EXPECT_EQ(event.kind == ZParameterMouseEvent::kConsumed, c.opens);
  }
  ASSERT_TRUE(handler->menu);
  EXPECT_EQ(handler->lastId, 0);
  EXPECT_EQ(handler->menu->at, (std::pair<int32_t, int32_t>{30, 40}));
  ASSERT_FALSE(handler->menu->items.empty());
  plugin->gain.SetNormalized(0.9);
  EXPECT_EQ(handler->menu->targets[0]->executeMenuItem(handler->menu->items[0].tag), kResultOk);
  EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.25);  // "Default value"
  instance->controller->setComponentHandler(instance->handler.get());
}

// A host frame with the host's run loop, whose timers the test calls.
class LoopFrame final : public RefCounted<IPlugFrame, IRunLoop> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IPlugFrame, IRunLoop>(this, interfaceId, obj);
  }
  tresult resizeView(IPlugView* view, ViewRect* rect) override { return view->onSize(rect); }
  tresult registerEventHandler(IEventHandler*, FileDescriptor) override { return kResultOk; }
  tresult unregisterEventHandler(IEventHandler*) override { return kResultOk; }
  tresult registerTimer(ITimerHandler* handler, TimerInterval) override {
    timer = InterfacePtr<ITimerHandler>::Share(handler);
    return kResultOk;
  }
  tresult unregisterTimer(ITimerHandler*) override {
    timer = {};
    return kResultOk;
  }
  InterfacePtr<ITimerHandler> timer;

 private:
  ~LoopFrame() override = default;
};

// The editor waits modally, as its window system's modal loops wait on the run loop's fiber:
// the host's timer call returns while it waits and the next ones resume it; the host's keys are
// refused meanwhile; a host that loads a state, resizes the editor or removes it ends the wait
// first, while the window is still open, and the editor answers the host's calls again.
TEST_F(VST3EditorView, AModalWaitGivesTheHostItsLoopBackUntilTheHostChangesTheEditor) {
  auto loop = InterfacePtr<LoopFrame>::Adopt(new LoopFrame);
  view->setFrame(loop.get());
  Attach();
  const ZVST3EditorView& editorView = static_cast<const ZVST3EditorView&>(*view.get());
  ZRecordingView& window = plugin->View();
  struct Wait {
    int turns = 0;
    bool ended = false;
    bool openAtTheEnd = false;
  } wait;
  window.tick = [&] {
    platform::Fiber* fiber = platform::Fiber::Current();
    ASSERT_NE(fiber, nullptr);
    while (!fiber->Unwinding()) {
      ++wait.turns;
      fiber->Suspend();
    }
    wait.ended = true;
    wait.openAtTheEnd = window.IsOpen();
  };
  const std::function<void()> changes[] = {
      [&] {
        auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
        ASSERT_EQ(instance->component->getState(state.get()), kResultOk);
        state->seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(instance->component->setState(state.get()), kResultOk);
      },
      [&] {
        ViewRect size{0, 0, 700, 500};
        EXPECT_EQ(view->onSize(&size), kResultOk);
      },
      [&] { EXPECT_EQ(view->removed(), kResultOk); },
  };
  for (const auto& change : changes) {
    wait = {};
    ASSERT_TRUE(loop->timer);
    loop->timer->onTimer();
    EXPECT_EQ(wait.turns, 1);
    EXPECT_TRUE(editorView.ModalLoopWaiting());
    for (int i = 0; i < 3; ++i) loop->timer->onTimer();
    EXPECT_EQ(wait.turns, 4);
    EXPECT_FALSE(wait.ended);
    const size_t keys = window.keys.size();
    EXPECT_EQ(view->onKeyDown(0, 11, 0), kResultFalse);
    EXPECT_EQ(window.keys.size(), keys);
    change();
    EXPECT_TRUE(wait.ended);
    EXPECT_TRUE(wait.openAtTheEnd);
    EXPECT_FALSE(editorView.ModalLoopWaiting());
    if (loop->timer) EXPECT_EQ(view->onKeyDown(0, 11, 0), kResultOk);
  }
  EXPECT_FALSE(loop->timer);
  window.tick = {};
}

TEST(ZVST3MenuItem, ASeparatorBecomesASeparatorItemAndCaptionsAreCut) {
  const IContextMenuItem separator = ZVST3MenuItem({ZString("-"), ZString(), 0, -1});
  EXPECT_EQ(separator.flags, IContextMenuItem::kIsSeparator);
  EXPECT_EQ(separator.name[0], 0);
  const ZString longCaption = ZString::FromCString(std::string(200, 'x').c_str());
  const IContextMenuItem entry = ZVST3MenuItem({longCaption, ZString(), 0, 7});
  EXPECT_EQ(entry.flags, 0);
  EXPECT_EQ(entry.tag, 7);
  EXPECT_EQ(entry.name[126], u'x');
  EXPECT_EQ(entry.name[127], 0);
}

}  // namespace
