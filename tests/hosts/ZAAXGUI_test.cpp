#include "hosts/aax/ZAAXGUI.h"

#include <gtest/gtest.h>

#include <memory>

#include "hosts/aax/ZAAXEntry.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "platform/aax/AaxController.h"
#include "platform/aax/AaxTransport.h"
#include "tests/hosts/ZEditorTestPlugin.h"

namespace {

namespace aax = platform::aax;

// The host's container of the editor: an X11 window id, or another kind.
class Container final : public aax::AAX_IViewContainer {
 public:
  int32_t GetViewContainerType() override { return type; }
  void* GetViewContainerPtr() override { return reinterpret_cast<void*>(uintptr_t(0x6000)); }
  aax::AAX_Result GetModifiers(uint32_t* modifiers) override {
    *modifiers = 0;
    return aax::AAX_SUCCESS;
  }
  aax::AAX_Result SetViewSize(aax::AAX_Point&) override { return aax::AAX_SUCCESS; }
  aax::AAX_Result HandleParameterMouseDown(aax::AAX_CParamID, uint32_t) override {
    return aax::AAX_SUCCESS;
  }
  aax::AAX_Result HandleParameterMouseUp(aax::AAX_CParamID, uint32_t) override {
    return aax::AAX_SUCCESS;
  }
  int32_t type = aax::AAX_eViewContainer_Type_X11Window;
};

class AAXGUI : public ::testing::Test {
 protected:
  AAXGUI() {
    auto made = std::make_unique<ZEditorTestPlugin>();
    plugin = made.get();
    adapter = std::make_unique<ZAudioPluginAAXAdapter>(std::move(made));
    adapter->Initialize({&controller, &transport, nullptr});
    gui.reset(static_cast<aax::AAX_CEffectGUI*>(ZAAXCreateEffectGUI()));
  }
  ZAAXGUI& Gui() { return static_cast<ZAAXGUI&>(*gui); }

  aax::Controller controller;
  aax::Transport transport;
  ZEditorTestPlugin* plugin = nullptr;
  std::unique_ptr<ZAudioPluginAAXAdapter> adapter;
  std::unique_ptr<aax::AAX_CEffectGUI> gui;
  Container container;
};

TEST_F(AAXGUI, ShowsTheWindowInTheContainerAndReusesItForTheNext) {
  aax::AAX_Point size{};
  EXPECT_EQ(gui->GetViewSize(&size), aax::AAX_ERROR_NULL_OBJECT);  // not bound yet
  ASSERT_EQ(gui->Initialize(adapter.get()), aax::AAX_SUCCESS);
  EXPECT_EQ(adapter->GUIObject, &Gui());
  ASSERT_EQ(gui->GetViewSize(&size), aax::AAX_SUCCESS);
  EXPECT_EQ(size.horz, 640.0f);
  EXPECT_EQ(size.vert, 400.0f);
  gui->SetViewContainer(&container);
  ZRecordingView* window = &plugin->View();
  EXPECT_EQ(window->parent, 0x6000u);
  EXPECT_TRUE(plugin->GetSharedSettings().EditorOpen);
  gui->SetViewContainer(nullptr);
  EXPECT_FALSE(plugin->GetSharedSettings().EditorOpen);
  EXPECT_FALSE(window->IsOpen());
  gui->SetViewContainer(&container);
  EXPECT_EQ(&plugin->View(), window);
  EXPECT_EQ(plugin->windowsMade, 1);
}

TEST_F(AAXGUI, AContainerOfAnotherKindShowsNothing) {
  gui->Initialize(adapter.get());
  container.type = aax::AAX_eViewContainer_Type_HWND;
  gui->SetViewContainer(&container);
  EXPECT_FALSE(plugin->GetSharedSettings().EditorOpen);
  EXPECT_EQ(plugin->View().opens, 0);
}

TEST_F(AAXGUI, ADeletedGUILeavesTheAdapterClearAndTheWindowGone) {
  gui->Initialize(adapter.get());
  gui->SetViewContainer(&container);
  gui.reset();
  EXPECT_EQ(adapter->GUIObject, nullptr);
  EXPECT_EQ(plugin->GetPluginWindow(), nullptr);
}

TEST_F(AAXGUI, AGUIOutlivingItsInstanceForgetsIt) {
  gui->Initialize(adapter.get());
  adapter.reset();
  EXPECT_EQ(Gui().EffectAdapter(), nullptr);
  aax::AAX_Point size{};
  EXPECT_EQ(gui->GetViewSize(&size), aax::AAX_ERROR_NULL_OBJECT);
}

}  // namespace
