// What the editor asks and tells the test hosts of both formats. The zoom entries of its menu
// each give the size they name, a percentage of the face's design size (800 x 480 for the first
// face), asked of the host through the format's resize call; a host that refuses keeps the
// editor at its size, and the plug-in never configures the host's window itself. Random values
// from the top bar reach a VST2 host as automation of every control they moved, and each of the
// editor's own actions has either host mark its project modified. While the settings menu runs
// its modal loop inside a VST2 host's call, the host's idle keeps its rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZControlFlags.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVST2Entry.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3InProcess.h"
#include "tests/product/ZHostTick.h"
#include "widgets/menus/ZMenu.h"
#include "modulation/ZLFO.h"

namespace {

using namespace vst3test;

constexpr int32_t kZoomPercent[] = {50, 75, 100, 150, 200};
constexpr ZPoint kDesign{800, 480};
constexpr int32_t kPublicControlCount = 101;

// A VST3 host frame that follows the plug-in's requests, or refuses them.
class RecordingFrame final : public RefCounted<IPlugFrame> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IPlugFrame>(this, interfaceId, obj);
  }
  tresult resizeView(IPlugView* view, ViewRect* size) override {
    requests.push_back({size->getWidth(), size->getHeight()});
    return refuse ? kResultFalse : view->onSize(size);
  }

  std::vector<ZPoint> requests;
  bool refuse = false;

 private:
  ~RecordingFrame() override = default;
};

class ProductEditorHostCalls : public ::testing::Test {
 protected:
  // Other suites of this program replace the modulator factory the library installs.
  void SetUp() override { ZAudioPlugin::ZLFO::Install(); }
  // The editor opened in the host's window on the scripted window system.
  // The product through the VST2 adapter with its editor open in the host's window.
  void OpenInVST2(ZVST2TestHost& host, ZPluginEditorWindow*& window) {
    namespace vst2 = platform::vst2;
    ZAudioPluginVSTAdapter* adapter = ZVST2DispatchCreateInstance(
        kVST2PluginName, "", kVST2UniqueId, &ZVST2TestHost::Callback);
    ASSERT_NE(adapter, nullptr);
    host.effect = adapter->getAeffect();
    host.Dispatch(vst2::effOpen);
    auto* plugin = dynamic_cast<ZAudioPlugin*>(adapter->GetPlugin());
    ASSERT_NE(plugin, nullptr);
    window = &OpenOn(*plugin);
    ASSERT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(host_))),
              1);
  }
  ZPluginEditorWindow& OpenOn(ZAudioPlugin& plugin) {
    EXPECT_TRUE(plugin.CreateEditor());
    auto* editor = dynamic_cast<ZEmbeddedEditor*>(plugin.GetPluginWindow());
    EXPECT_NE(editor, nullptr);
    const std::shared_ptr<ZGuiPlatform> platform = platform_;
    editor->SetPlatformSource([platform] { return platform; });
    return dynamic_cast<ZPluginEditorWindow&>(editor->Window());
  }
  // Each zoom entry in turn, then the editor's size, after the size the host was asked for.
  template <class Requests>
  void ExpectEveryZoom(ZPluginEditorWindow& window, Requests&& requests) {
    for (size_t id = 0; id < std::size(kZoomPercent); ++id) {
      SCOPED_TRACE(kZoomPercent[id]);
      const ZPoint expected{kDesign.x * kZoomPercent[id] / 100, kDesign.y * kZoomPercent[id] / 100};
      const size_t asked = requests().size();
      const bool changes = window.size != expected;
      window.RunSettingsMenuEntry(int32_t(id), {});
      ZEventQueue::Global().ExecutePendingEvents();
      if (changes) {
        ASSERT_EQ(requests().size(), asked + 1);
        EXPECT_EQ(requests().back(), expected);
      }
      EXPECT_EQ(window.size, expected);
    }
  }
  // A press and release of the left button at a point of the editor.
  void Click(ZPluginEditorWindow& window, ZPoint at) {
    producttest::PressAndRelease(*fake_, *platform_, window.NativeRecord()->handle, at, 0,
                                 ZInputEvent::kLeftButton);
  }
  // Each of the editor's own actions from the top bar has the host mark its project modified:
  // marks counts the host's marks.
  template <class Marks>
  void ExpectEachActionMarksModified(ZPluginEditorWindow& window, Marks&& marks) {
    for (const char* word : {"random", "undo", "redo", "b", "copyab", "a"}) {
      SCOPED_TRACE(word);
      ZControl* button = producttest::EditorControl(window, word);
      ASSERT_NE(button, nullptr);
      const int before = marks();
      Click(window, producttest::Middle(*button));
      EXPECT_GT(marks(), before);
    }
  }
  // Nothing of the host's own window was moved or resized by the plug-in.
  void ExpectHostWindowUntouched() const {
    const ZPoint host{fake_->WindowRect(host_).Width(), fake_->WindowRect(host_).Height()};
    EXPECT_EQ(host, (ZPoint{2000, 1400}));
  }

  std::shared_ptr<ZFakeWindowServices> fake_ = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform_ = std::make_shared<ZGuiPlatform>(fake_);
  platform::WindowHandle host_ = fake_->AddForeignWindow({0, 0, 1999, 1399}, 0);
};

TEST_F(ProductEditorHostCalls, EachZoomEntryAsksAVST3HostForItsSize) {
  InProcess made = CreateInProcess("Lowdrift");
  ASSERT_NE(made.adapter, nullptr);
  ASSERT_TRUE(made.instance->SetUp());
  auto* plugin = dynamic_cast<ZAudioPlugin*>(made.adapter->GetPlugin());
  ASSERT_NE(plugin, nullptr);
  ZPluginEditorWindow& window = OpenOn(*plugin);
  auto frame = InterfacePtr<RecordingFrame>::Adopt(new RecordingFrame);
  auto view = InterfacePtr<IPlugView>::Adopt(made.instance->controller->createView("editor"));
  ASSERT_TRUE(view);
  view->setFrame(frame.get());
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(host_)),
                           kPlatformTypeX11EmbedWindowID),
            kResultOk);
  ExpectEveryZoom(window, [&] { return frame->requests; });
  ViewRect shown{};
  ASSERT_EQ(view->getSize(&shown), kResultOk);
  EXPECT_EQ((ZPoint{shown.getWidth(), shown.getHeight()}), window.size);

  // A host that refuses leaves the editor as it is.
  frame->refuse = true;
  const ZPoint before = window.size;
  window.RunSettingsMenuEntry(0, {});
  EXPECT_EQ(frame->requests.back(), (ZPoint{400, 240}));
  EXPECT_EQ(window.size, before);
  ExpectHostWindowUntouched();
  frame->refuse = false;
  ExpectEachActionMarksModified(window, [&] { return made.instance->handler->dirtyMarks; });
  EXPECT_EQ(view->removed(), kResultOk);
  made.instance->TearDown();
}

TEST_F(ProductEditorHostCalls, EachZoomEntryAsksAVST2HostForItsSize) {
  namespace vst2 = platform::vst2;
  ZVST2TestHost host;
  ZPluginEditorWindow* shown = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenInVST2(host, shown));
  ZPluginEditorWindow& window = *shown;
  const auto requests = [&] {
    std::vector<ZPoint> asked;
    for (const auto& [width, height] : host.sizeRequests) asked.push_back({width, height});
    return asked;
  };
  ExpectEveryZoom(window, requests);
  // A host that refuses keeps the editor's size, and its window is not resized for it.
  host.sizeWindowAnswer = 0;
  const ZPoint zoomed = window.size;
  window.RunSettingsMenuEntry(0, {});
  EXPECT_EQ(host.sizeRequests.back(), (std::pair<int32_t, int32_t>{400, 240}));
  EXPECT_EQ(window.size, zoomed);
  ExpectHostWindowUntouched();
  host.sizeWindowAnswer = 1;

  // RAND: every public control it moved is automated inside its gesture.
  ZControl* random = nullptr;
  for (ZControl* child : window.children)
    if (child->id.ToUtf8() == "random") random = child;
  ASSERT_NE(random, nullptr);
  std::vector<float> before;
  for (int32_t i = 0; i < kPublicControlCount; ++i) before.push_back(host.GetParameter(i));
  host.automated.clear();
  Click(window, {random->windowPosition.x + random->size.x / 2,
                 random->windowPosition.y + random->size.y / 2});
  int32_t moved = 0;
  for (int32_t i = 0; i < kPublicControlCount; ++i) {
    const float now = host.GetParameter(i);
    if (std::fabs(now - before[size_t(i)]) < 1e-6f) continue;
    ++moved;
    const auto told = std::find_if(host.automated.rbegin(), host.automated.rend(),
                                   [i](const auto& a) { return a.index == i; });
    ASSERT_NE(told, host.automated.rend()) << i;
    EXPECT_NEAR(told->value, now, 1e-6) << i;
    EXPECT_NE(std::find(host.beginEdits.begin(), host.beginEdits.end(), i), host.beginEdits.end());
    EXPECT_NE(std::find(host.endEdits.begin(), host.endEdits.end(), i), host.endEdits.end());
  }
  EXPECT_GT(moved, kPublicControlCount / 2);
  ExpectEachActionMarksModified(window, [&] { return host.updateDisplayCalls; });
  host.Dispatch(vst2::effEditClose);
  host.Close();
}

// On a screen narrower than the zoomed face, the editor keeps the size the VST2 host agreed to,
// and its controls are laid out for that size: each at twice its place and size at 100 %.
TEST_F(ProductEditorHostCalls, AZoomWiderThanTheScreenKeepsItsSizeAndLayoutInAVST2Host) {
  namespace vst2 = platform::vst2;
  fake_->SetMonitors({{{0, 0, 1279, 1023}, {0, 0, 1279, 1023}, 96}});
  ZVST2TestHost host;
  ZPluginEditorWindow* shown = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenInVST2(host, shown));
  ZPluginEditorWindow& window = *shown;
  ASSERT_EQ(window.size, kDesign);
  std::vector<std::pair<ZPoint, ZPoint>> designed;  // each control's place and size
  for (const ZControl* child : window.children) designed.push_back({child->position, child->size});
  window.RunSettingsMenuEntry(4, {});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(host.sizeRequests.back(), (std::pair<int32_t, int32_t>{1600, 960}));
  EXPECT_EQ(window.size, (ZPoint{1600, 960}));
  ASSERT_EQ(window.children.size(), designed.size());
  for (size_t i = 0; i < designed.size(); ++i) {
    const ZControl& child = *window.children[i];
    SCOPED_TRACE(child.id.ToUtf8());
    const auto& [place, extent] = designed[i];
    EXPECT_NEAR(child.position.x, 2 * place.x, 1);
    EXPECT_NEAR(child.position.y, 2 * place.y, 1);
    EXPECT_NEAR(child.size.x, 2 * extent.x, 2);
    EXPECT_NEAR(child.size.y, 2 * extent.y, 2);
  }
  ExpectHostWindowUntouched();
  host.Dispatch(vst2::effEditClose);
  host.Close();
}

// The settings menu open for 5 s inside the host's call (the click's): the host's idle is
// called at least every 20 ms meanwhile, a host timer of 50 ms fires at its rate, and the
// editor's idle that the host calls on its turn comes back at once.
TEST_F(ProductEditorHostCalls, AVST2HostsTimerKeepsItsRateWhileTheSettingsMenuIsOpen) {
  namespace vst2 = platform::vst2;
  constexpr uint64_t kHostTimerMs = 50;
  constexpr uint64_t kOpenMs = 5000;
  ZVST2TestHost host;
  ZPluginEditorWindow* shown = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenInVST2(host, shown));
  ZPluginEditorWindow& window = *shown;
  ZControl* menuButton = nullptr;
  for (ZControl* child : window.children)
    if (child->id.ToUtf8() == "menu") menuButton = child;
  ASSERT_NE(menuButton, nullptr);

  const uint64_t opened = fake_->NowMs();
  uint64_t last = opened;
  uint64_t longestGap = 0;
  uint64_t nextTimer = opened + kHostTimerMs;
  uint64_t timerTicks = 0;
  const auto closeMenu = [&] {
    for (ZControl* w : ZWindows::Instance()->OpenWindows()) {
      auto* menu = dynamic_cast<ZMenu*>(w);
      if (menu == nullptr || !menu->HasFlag(ZControlFlag::ModalWindow)) continue;
      platform::NativeEvent close;
      close.kind = platform::NativeEventKind::Close;
      close.window = menu->NativeRecord()->handle;
      fake_->Queue(close);
    }
  };
  bool closedByHost = false;
  host.onIdle = [&] {
    const uint64_t now = fake_->NowMs();
    longestGap = std::max(longestGap, now - last);
    last = now;
    if (now >= nextTimer) {
      ++timerTicks;
      nextTimer += kHostTimerMs;
    }
    // As a host's GUI does on its turn: the editor's own idle, which the loop answers.
    host.Dispatch(vst2::effEditIdle);
    if (closedByHost || now - opened < kOpenMs) return;
    closeMenu();
    closedByHost = true;
  };
  // Should the host never idle, the loop's own timer ends the run.
  ZWindowSystem& system = platform_->System();
  const int32_t backstop = system.Timers().Add(uint32_t(2 * kOpenMs), closeMenu, opened);
  Click(window, {menuButton->windowPosition.x + menuButton->size.x / 2,
                 menuButton->windowPosition.y + menuButton->size.y / 2});
  system.Timers().Remove(backstop);
  host.onIdle = nullptr;
  EXPECT_TRUE(closedByHost);
  EXPECT_LE(longestGap, uint64_t(ZWindowSystem::kModalIdleMs));
  EXPECT_GE(timerTicks, kOpenMs / kHostTimerMs - 1);
  host.Dispatch(vst2::effEditClose);
  host.Close();
}

}  // namespace
