#include <gtest/gtest.h>

#include <string>

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/presets/ZPresetManagerPluginGroupBase.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/presets/ZPresetFixtures.h"
#include "tests/values/ZStoreContexts.h"

using namespace presets_test;

namespace {

class ZGroupPlugin : public ZAudioPluginBase {
 public:
  ZGroupPlugin() : ZAudioPluginBase({nullptr, "Group", "Tools"}) {}
  void OnSettingsLoaded() override {
    ++afterLoads;
    ZAudioPluginBase::OnSettingsLoaded();
  }
  void RefreshEditorIfPending() override { ++refreshes; }
  int afterLoads = 0;
  int refreshes = 0;
};

ZNumberParameter MakeNumber() { return ZNumberParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0); }

// Two groups: [First, A, B] and [Second, C]; the first has presets.
class ZGroupPresets : public ::testing::Test {
 protected:
  ZGroupPresets() {
    ZParameter::Setup(first, &plugin, ZString("First"), ZString("GA"), {}, false, false);
    ZParameter::SetupSimple(a, &plugin, ZString("A"), {}, {});
    ZParameter::SetupSimple(b, &plugin, ZString("B"), {}, {});
    ZParameter::Setup(second, &plugin, ZString("Second"), ZString("GB"), {}, false, false);
    ZParameter::SetupSimple(c, &plugin, ZString("C"), {}, {});
    for (ZPresetSelectorParameter* header : {&first, &second})
      header->SetFlagsE(header->GetFlagsE() | ZAudioPluginBase::kTopLevelHeader);
    manager = &ZPresetManagerPluginGroupBase::Create(first, ZString("ZGroupCase"), 7);
  }

  ZGroupPlugin plugin;
  ZPresetSelectorParameter first, second;
  ZNumberParameter a = MakeNumber(), b = MakeNumber(), c = MakeNumber();
  ZPresetManagerPluginGroupBase* manager = nullptr;
};

TEST_F(ZGroupPresets, AGroupPresetHoldsOnlyItsGroup) {
  EXPECT_EQ(first.GetPresetManager(), manager);
  EXPECT_EQ(manager->GetGroupTarget().GetNumber(), 7);
  EXPECT_EQ(manager->GetBaseName().ToUtf8(), "ZGroupCase");
  a.GetValue().Set(0.25);
  b.GetValue().Set(0.5);
  c.GetValue().Set(0.75);
  first.SetOn(true);

  ScriptedInfoEditor editor;
  editor.Answers = {{true, "Bright", "note"}};
  ZXMLItem preset(ZString("preset"));
  ASSERT_TRUE(manager->GetGroupTarget().StorePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(Attr(preset, "name"), "Bright");
  EXPECT_EQ(Attr(preset, "#C"), "<none>");

  a.GetValue().Set(0.0);
  b.GetValue().Set(0.0);
  c.GetValue().Set(0.0);
  first.SetOn(false);
  ASSERT_TRUE(manager->LoadPreset(preset, nullptr));
  EXPECT_DOUBLE_EQ(a.GetValue().Get(), 0.25);
  EXPECT_DOUBLE_EQ(b.GetValue().Get(), 0.5);
  EXPECT_DOUBLE_EQ(c.GetValue().Get(), 0.0);
  EXPECT_TRUE(first.IsOn());
  EXPECT_EQ(plugin.afterLoads, 1);
  EXPECT_EQ(plugin.refreshes, 1);

  // A cancelled naming stores nothing.
  editor.Answers = {{false, "", ""}};
  ZXMLItem cancelled(ZString("preset"));
  EXPECT_FALSE(manager->GetGroupTarget().StorePreset(cancelled, 0, nullptr, false, ZString()));
  EXPECT_EQ(cancelled.Attributes().Count(), 0);
}

TEST_F(ZGroupPresets, AFailingLoadAnswersFalseAndStillRefreshes) {
  // A header the plug-in never registered: the group store refuses it.
  ZPresetSelectorParameter stray;
  stray.SetOwner(&plugin);
  ZPresetManagerPluginGroupBase& strayManager = ZPresetManagerPluginGroupBase::Create(stray, ZString("ZStray"), 1);
  ZXMLItem preset(ZString("preset"));
  EXPECT_FALSE(strayManager.GetGroupTarget().LoadPreset(preset, nullptr));
  EXPECT_EQ(plugin.afterLoads, 1);
  EXPECT_EQ(plugin.refreshes, 1);

  // Without an owner plug-in nothing runs at all.
  ZPresetSelectorParameter orphan;
  ZPresetManagerPluginGroupBase& orphanManager = ZPresetManagerPluginGroupBase::Create(orphan, ZString("ZOrphan"), 1);
  ScriptedInfoEditor editor;
  editor.Answers = {{true, "x", ""}};
  EXPECT_FALSE(orphanManager.GetGroupTarget().LoadPreset(preset, nullptr));
  EXPECT_FALSE(orphanManager.GetGroupTarget().StorePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(editor.Shown.size(), 0u);
  EXPECT_EQ(plugin.afterLoads, 1);
}

TEST_F(ZGroupPresets, TheHeaderStoresItsSwitchCollapsedStateAndCurrentPreset) {
  ZXMLItem stored(ZString("settings"));
  first.Serialize(Storing(stored), false);
  EXPECT_EQ(stored.Attributes().Count(), 0) << "switch at its default, open, no current preset";
  EXPECT_EQ(stored.SubItemCount(), 0);
  first.Serialize(Storing(stored), true);
  EXPECT_EQ(Attr(stored, "#GA"), "0");

  first.SetMenuOptions(first.GetMenuOptions() | ZPresetSelectorParameter::kCollapsible |
                       ZPresetSelectorParameter::kCollapsedByDefault);
  manager->GetIdentity().Set(ZString("Dark~Warm"), ZString("Warm"));
  ZXMLItem collapsed(ZString("settings"));
  first.Serialize(Storing(collapsed), false);
  EXPECT_EQ(Attr(collapsed, "#GACollapsed"), "0") << "opened though collapsed by default";
  ASSERT_TRUE(collapsed.HasSubItem(ZString("#GAPresetManager")));
  EXPECT_EQ(Attr(*collapsed.GetSubItem(), "CurrentPresetID"), "Dark~Warm");

  manager->GetIdentity().Clear();
  first.SetCollapseState(1);
  ZXMLItem document(ZString("settings"));
  document.SetAttribute(ZXMLKey("#"), ZVariant(int8_t{1}));
  document.SetAttribute(ZXMLKey("#GACollapsed"), ZVariant(int8_t{0}));
  document.AddSubItem(ZString("#GAPresetManager"))
      ->SetAttribute(ZXMLKey("CurrentPresetID"), ZVariant(ZString("A~B")));
  // A preset document leaves the collapsed state alone; a settings document sets it.
  document.SetFlags(ZXMLItem::kFlagPreset);
  first.SetFlagsC(first.GetFlagsC() | ZParameter::kTakesPartInPresets);
  first.Serialize(Loading(document), false);
  EXPECT_EQ(first.GetCollapseState(), 1);
  EXPECT_EQ(manager->GetIdentity().Name.ToUtf8(), "B");
  document.SetFlags(0);
  first.Serialize(Loading(document), false);
  EXPECT_EQ(first.GetCollapseState(), 0);
  ZXMLItem missing(ZString("settings"));
  first.Serialize(Loading(missing), false);
  EXPECT_EQ(first.GetCollapseState(), 1) << "collapsed by default";
  EXPECT_EQ(missing.SubItemCount(), 0) << "no empty sub-item is left behind";
}

TEST_F(ZGroupPresets, AHeaderWithoutSwitchCollapseOrPresetsWritesNothing) {
  ZPresetSelectorParameter text;
  ZParameter::SetupText(text, &plugin, ZString("Text"), ZString("T"), {}, false);
  text.SetOn(true);
  ZXMLItem stored(ZString("settings"));
  text.Serialize(Storing(stored), true);
  EXPECT_EQ(stored.Attributes().Count(), 0);
  EXPECT_EQ(stored.SubItemCount(), 0);
}

struct SwitchControl : ZParameterControl {
  void SetEnabled(bool value) override { enabled = value; }
  void SetVisible(bool value) override { visible = value; }
  void SetOnState(bool value) override { on = value; }
  bool enabled = false, visible = false, on = false;
};

TEST_F(ZGroupPresets, RefreshingTheControlShowsTheSwitch) {
  SwitchControl control;
  first.AttachControl(&control);
  first.SetOn(true);
  first.Refresh();
  EXPECT_TRUE(control.on);
  EXPECT_TRUE(control.visible);
  first.DetachControl();
  EXPECT_EQ(first.GetControl(), nullptr);
}

}  // namespace
