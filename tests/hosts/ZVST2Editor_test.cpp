#include "hosts/vst2/ZVST2Editor.h"

#include <gtest/gtest.h>

#include <memory>

#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "platform/vst2/AudioEffectX.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "tests/hosts/ZEditorTestPlugin.h"
#include "tests/hosts/ZVST2TestHost.h"

namespace {

namespace vst2 = platform::vst2;

using EditorPlugin = ZEditorTestPlugin;

class VST2Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = std::make_unique<EditorPlugin>();
    plugin = made.get();
    auto* adapter = new ZAudioPluginVSTAdapter(&ZVST2TestHost::Callback, std::move(made),
                                               vst2::FourCharCode('L', 'd', 'f', 't'));
    host.effect = adapter->getAeffect();
  }
  ZAudioPluginVSTAdapter& Adapter() {
    return *static_cast<ZAudioPluginVSTAdapter*>(
        static_cast<vst2::AudioEffect*>(host.effect->object));
  }
  vst2::ERect* GetRect() {
    vst2::ERect* rect = nullptr;
    host.Dispatch(vst2::effEditGetRect, 0, 0, &rect);
    return rect;
  }
  void* Parent() { return reinterpret_cast<void*>(uintptr_t(0x4000)); }

  ZPluginOptions saved = ZPluginOptions::Global();
  ZVST2TestHost host;
  EditorPlugin* plugin = nullptr;
};

TEST_F(VST2Editor, GetRectBeforeOpenCreatesTheWindowAndATinySideReportsZero) {
  plugin->width = 3;
  const vst2::ERect* rect = GetRect();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(plugin->windowsMade, 1);
  EXPECT_EQ(rect->right, 0);
  EXPECT_EQ(rect->bottom, 400);
  EXPECT_EQ(plugin->View().initializations, 1);
}

TEST_F(VST2Editor, OpenCloseAndOpenAgainReuseTheWindow) {
  ASSERT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, Parent()), 1);
  ZRecordingView* view = &plugin->View();
  EXPECT_TRUE(plugin->GetSharedSettings().EditorOpen);
  EXPECT_EQ(view->parent, 0x4000u);
  host.Dispatch(vst2::effEditIdle);
  EXPECT_EQ(view->ticks, 1);
  host.Dispatch(vst2::effEditClose);
  EXPECT_FALSE(plugin->GetSharedSettings().EditorOpen);
  EXPECT_FALSE(view->IsOpen());
  ASSERT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, Parent()), 1);
  EXPECT_EQ(&plugin->View(), view);
  EXPECT_EQ(plugin->windowsMade, 1);
  EXPECT_EQ(view->opens, 2);
  EXPECT_EQ(Adapter().ResizeGuard().load(), 0);
}

TEST_F(VST2Editor, TwoEditorsKeepTheirOwnRectangles) {
  const vst2::ERect first = *GetRect();
  EditorPlugin other;
  other.width = 900;
  ZVST2Editor editor(Adapter(), other);
  vst2::ERect* second = nullptr;
  ASSERT_TRUE(editor.getRect(&second));
  EXPECT_EQ(second->right, 900);
  EXPECT_EQ(GetRect()->right, first.right);
}

TEST_F(VST2Editor, AFailedCreationKeepsNoHalfBuiltWindow) {
  plugin->failCreation = true;
  EXPECT_EQ(GetRect(), nullptr);
  EXPECT_EQ(plugin->GetPluginWindow(), nullptr);
  plugin->failCreation = false;
  ASSERT_NE(GetRect(), nullptr);
  EXPECT_EQ(plugin->windowsMade, 2);  // built again, not the broken one shown
}

TEST_F(VST2Editor, SizeReportsReachTheHostOnlyWhileOpenAndNotDuringAnotherResize) {
  EXPECT_FALSE(Adapter().ChangeEditorSize(700, 500));  // no window yet
  host.Dispatch(vst2::effEditOpen, 0, 0, Parent());
  EXPECT_TRUE(Adapter().ChangeEditorSize(700, 500));
  Adapter().ResizeGuard().store(1);
  EXPECT_FALSE(Adapter().ChangeEditorSize(800, 500));
  Adapter().ResizeGuard().store(0);
  const std::vector<std::pair<int32_t, int32_t>> none;
  EXPECT_EQ(plugin->View().frameSizes, none);  // a host that follows sees no frame walk
  host.sizeWindowAnswer = 0;  // a host that refuses: its windows are resized around the editor
  EXPECT_TRUE(Adapter().ChangeEditorSize(900, 500));
  EXPECT_EQ(host.sizeRequests, (std::vector<std::pair<int32_t, int32_t>>{{700, 500}, {900, 500}}));
  EXPECT_EQ(plugin->View().frameSizes, (std::vector<std::pair<int32_t, int32_t>>{{900, 500}}));
  EXPECT_EQ(Adapter().ResizeGuard().load(), 0);
}

TEST_F(VST2Editor, KeysReachOnlyAnOpenWindow) {
  vst2::VstKeyCode key{'a', 0, 0};
  EXPECT_EQ(host.Dispatch(vst2::effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
  host.Dispatch(vst2::effEditOpen, 0, 0, Parent());
  EXPECT_TRUE(Adapter().getEditor()->onKeyDown(key));
  EXPECT_EQ(plugin->View().keys.size(), 2u);
}

TEST(ZAudioPluginEditor, APlugInWithoutAnEditorGetsNoWindowAndClosingWithoutOneOnlyClearsTheFlag) {
  EditorPlugin plugin;
  plugin.hasEditor = false;
  EXPECT_FALSE(plugin.CreateEditor());
  EXPECT_EQ(plugin.windowsMade, 0);
  plugin.hasEditor = true;
  ASSERT_TRUE(plugin.CreateEditor());
  plugin.GetSharedSettings().EditorOpen = true;
  plugin.SetEditorOpen(false);
  EXPECT_FALSE(plugin.GetSharedSettings().EditorOpen);
  EXPECT_EQ(plugin.View().opens, 0);
  plugin.DestroyPluginWindow();
  EXPECT_EQ(plugin.GetPluginWindow(), nullptr);
}

TEST(ZAudioPluginEditor, OnlyATopLevelEditorIsFittedAndOnlyWhenTheOptionAllowsIt) {
  const ZPluginOptions saved = ZPluginOptions::Global();
  struct Case {
    bool module;
    uint8_t allow;
    bool fitted;
  };
  for (const Case& c : {Case{false, 1, true}, Case{false, 0, false}, Case{true, 1, false}}) {
    ZPluginOptions::Global().AllowStyleChangeToFit = c.allow;
    EditorPlugin container;  // outlives its module, which detaches from it
    auto module = std::make_unique<EditorPlugin>();
    EditorPlugin& editor = c.module ? *module : container;
    if (c.module) container.AttachChild(module.get(), false);
    ASSERT_TRUE(editor.CreateEditor());
    EXPECT_EQ(editor.View().fittedToScreen, c.fitted) << c.module << int(c.allow);
  }
  ZPluginOptions::Global() = saved;
}

}  // namespace
