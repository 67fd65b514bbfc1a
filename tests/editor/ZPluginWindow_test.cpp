#include "editor/ZPluginWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "draw/ZBitmap.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZControlFlags.h"
#include "gui/ZGuiPlatform.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "core/ZEvent.h"
#include "io/ZXMLItem.h"
#include "tests/core/ZTempHome.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

class EmptyPlugin : public ZAudioPlugin {
 public:
  EmptyPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}) {
    ZParameter::SetupSimple(gain, this, "Output Gain", "Gain", {});
  }
  void ProcessBasicPlugin(float**, float**, int32_t) override {}
  ZNumberParameter gain{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  ZNumberParameter hidden{ZValueRef<double>::Own(0.25), 0.0, 1.0};  // no host parameter
};

// A visible child control at (x, y), 20 x 20.
ZControl& Child(ZControl& window, int32_t x, int32_t y) {
  auto* child = new ZControl(&window, ZString("Knob"));  // the window owns its children
  child->SetFlag(ZControlFlag::Visible, true);
  child->windowPosition = {x, y};
  child->visibleRect = {0, 0, 19, 19};
  return *child;
}

// A host that records the editor sizes it is asked for.
class SizeHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
  bool ChangeEditorSize(int32_t width, int32_t height) override {
    sizes.emplace_back(width, height);
    return true;
  }
  std::vector<std::pair<int32_t, int32_t>> sizes;
};

struct Hosted {
  explicit Hosted(const char* hostName) {
    auto made = std::make_unique<EmptyPlugin>();
    plugin = made.get();
    host.HostText(0) = ZString::FromCString(hostName);
    host.AttachPlugin(std::move(made), ZString("VST3"));
  }
  SizeHost host;
  EmptyPlugin* plugin = nullptr;
};

TEST(ZPluginWindow, ASizeGoesToTheHostOnlyWhenItChanged) {
  Hosted hosted("Test Host");
  ZPluginWindow window(nullptr, ZString("Lowdrift"), *hosted.plugin);
  EXPECT_EQ(window.ReportedSize(), (ZPoint{0, 0}));
  window.OnResize({0, 0}, {300, 200});
  window.OnResize({300, 200}, {300, 200});
  window.OnResize({300, 200}, {310, 200});
  EXPECT_EQ(hosted.host.sizes, (std::vector<std::pair<int32_t, int32_t>>{{300, 200}, {310, 200}}));
  EXPECT_EQ(window.ReportedSize(), (ZPoint{310, 200}));
}

TEST(ZPluginWindow, APlugInWithoutAHostKeepsItsSizeToItself) {
  EmptyPlugin plugin;
  ZPluginWindow window(nullptr, ZString("Lowdrift"), plugin);
  window.OnResize({0, 0}, {300, 200});
  EXPECT_EQ(window.ReportedSize(), (ZPoint{300, 200}));
  auto platform = std::make_shared<ZGuiPlatform>(std::make_shared<ZFakeWindowServices>());
  window.ApplyHostSettings(platform->System());
  EXPECT_TRUE(platform->System().Settings().enablePluginKeyboardInput);
}

TEST(ZPluginWindow, AHostThatKeepsTheKeyboardSwitchesPlugInKeyboardInputOff) {
  for (const auto& [name, keyboard] : {std::pair{"REASON 12", false}, std::pair{"Reas", true}}) {
    Hosted hosted(name);
    ZPluginWindow window(nullptr, ZString("Lowdrift"), *hosted.plugin);
    auto platform = std::make_shared<ZGuiPlatform>(std::make_shared<ZFakeWindowServices>());
    window.ApplyHostSettings(platform->System());
    EXPECT_EQ(platform->System().Settings().enablePluginKeyboardInput, keyboard) << name;
  }
}

TEST(ZPluginWindow, TheParameterUnderAPointIsTheOneAttachedToTheControlThere) {
  Hosted hosted("Test Host");
  ZPluginWindow window(nullptr, ZString("Lowdrift"), *hosted.plugin);
  ZPluginWindow::AttachParameter(Child(window, 10, 10), hosted.plugin->gain);
  Child(window, 50, 10);  // a plain control
  ZPluginWindow::AttachParameter(Child(window, 90, 10), hosted.plugin->hidden);
  EXPECT_EQ(window.HostParameterAt({15, 15}),
            hosted.plugin->FindParameterIndexByObject(&hosted.plugin->gain));
  EXPECT_GE(window.HostParameterAt({15, 15}), 0);
  EXPECT_EQ(window.HostParameterAt({55, 15}), -1);
  EXPECT_EQ(window.HostParameterAt({95, 15}), -1);
  EXPECT_EQ(window.HostParameterAt({5, 5}), -1);  // the window itself
}

TEST(ZPluginEditorWindow, WithoutAPictureItPaintsOpaqueBlackAndRemembersItsSize) {
  EmptyPlugin plugin;
  ZPluginEditorWindow window(nullptr, ZString("Lowdrift"), plugin, false);
  window.bottomColor = 0xFF336699u;
  window.BuildGUI(ZImageVariants());
  window.size = {40, 30};
  window.OnResize({0, 0}, window.size);
  EXPECT_EQ(window.EditorSize(), (ZPoint{40, 30}));
  EXPECT_EQ(window.BackgroundRect(), (ZRect{0, 0, 39, 29}));
  EXPECT_EQ(window.FitSize({900, 900}), (ZPoint{900, 900}));
  ZBitmap buffer(ZSize{40, 30});
  window.PerformPaintDispatch(buffer);
  EXPECT_EQ(buffer.Pixels()[0], 0xFF000000u);
  EXPECT_EQ(buffer.Pixels()[40 * 30 - 1], 0xFF000000u);
}

// A pitch display that counts the live ones.
class CountedPitchDisplay : public ZPitchDisplay {
 public:
  explicit CountedPitchDisplay(int& live) : live_(live) { ++live_; }
  ~CountedPitchDisplay() override { --live_; }
  void Setup(double) override {}
  void ProcessAudio(const float*, int32_t) override {}
  void Invalidate() override {}

 private:
  int& live_;
};

TEST(ZPluginEditorWindow, AGUISwitchStoresTheNextVariantAndBuildsTheWindowAgain) {
  EmptyPlugin plugin;
  int liveDisplays = 0;
  plugin.AnalysisDisplays = std::make_unique<ZAnalysisDisplays>();
  plugin.AnalysisDisplays->active = true;
  plugin.AnalysisDisplays->pitchDisplays[3] = std::make_unique<CountedPitchDisplay>(liveDisplays);
  ZPluginEditorWindow window(nullptr, ZString("Lowdrift"), plugin, false);
  int builds = 0;
  window.SetBuilder([&](ZPluginEditorWindow& built) {
    ++builds;
    EXPECT_TRUE(built.children.empty());  // emptied before the build
    built.BuildGUI(ZImageVariants());
  });
  Child(window, 10, 10);
  window.placements.push_back({window.children[0], nullptr, {0, 0, 9, 9}});
  window.PostGUISwitch();
  EXPECT_EQ(builds, 0);  // it runs from the pending-event queue
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(window.guiIndex, 1);
  EXPECT_TRUE(window.placements.empty());
  EXPECT_EQ(liveDisplays, 0);
  EXPECT_FALSE(plugin.AnalysisDisplays->active);
  ZXMLItem configuration;
  plugin.LoadGlobalConfiguration(configuration, false);
  ASSERT_TRUE(configuration.HasAttribute(ZXMLKey("GUI")));
  EXPECT_EQ(configuration.GetAttribute().GetInt(), 1);
}

TEST(ZPluginEditorWindow, APlainWindowDoesNotSwitch) {
  EmptyPlugin plugin;
  ZPluginEditorWindow window(nullptr, ZString("Lowdrift"), plugin, true);
  int builds = 0;
  window.SetBuilder([&](ZPluginEditorWindow&) { ++builds; });
  window.PostGUISwitch();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(window.guiIndex, 0);
}

}  // namespace
