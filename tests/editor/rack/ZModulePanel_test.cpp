#include "editor/rack/ZModulePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/ZEvent.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControlFlags.h"
#include "gui/ZLabel.h"
#include "gui/layouts/ZGridLayout.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/parameters/ZLabelParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/presets/ZPresetManagerPluginGroupBase.h"
#include "tests/core/ZTempHome.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/plugin/presets/ZPresetFixtures.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZTabSet.h"
#include "widgets/controls/ZValueButton.h"

namespace {

const char* const kModes[] = {"Soft", "Hard", "Fold"};

ZNumberParameter Number() { return ZNumberParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0); }

// Drive, then the group "Tone" (switch, collapsible, presets) with Treble, the caption "Shape",
// Mode and Steps, a tab
// set over the groups "A" (AA, Hidden, Locked) and "B" (BB).
class PanelPlugin : public ZAudioPlugin {
 public:
  PanelPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Rig"), ZString()}) {
    ZParameter::SetupSimple(drive, this, "Drive", "Drive", {});
    ZParameter::Setup(tone, this, ZString("Tone"), ZString("Tone"), {}, false, true);
    tone.SetMenuOptions(ZPresetSelectorParameter::kCollapsible);
    tone.SetFlagsE(tone.GetFlagsE() | ZAudioPluginBase::kTopLevelHeader);
    ZParameter::SetupSimple(treble, this, "Treble", "Treble", {});
    ZLabelParameter::Setup(shape, this, ZString("Shape"), true, true);
    ZParameter::SetupList2(mode, this, ZString("Mode"), ZString("Mode"), {}, 0);
    ZParameter::SetupEx(steps, this, ZString("Steps"), ZString("Steps"), {}, 2);
    ZParameter::Register(view, this, ZString("View"), ZString("View"), {});
    view.SetFlagsE(view.GetFlagsE() | ZAudioPluginBase::kTopLevelHeader);
    for (auto [header, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
      ZParameter::SetupText(*header, this, ZString::FromCString(name), ZString::FromCString(name),
                            {}, false);
      header->SetFlagsE(header->GetFlagsE() | ZAudioPluginBase::kTopLevelHeader);
      if (header == &a) {
        ZParameter::SetupSimple(aa, this, "AA", "AA", {});
        ZParameter::SetupSimple(hidden, this, "Hidden", "Hidden", {});
        ZParameter::SetupSimple(locked, this, "Locked", "Locked", {});
      }
    }
    ZParameter::SetupNamed(bb, this, ZString("BB"), ZString("BB"), {}, false, 0, false);
    hidden.SetFlagsE(hidden.GetFlagsE() & ~ZParameter::kControlVisible);
    locked.SetFlagsB(locked.GetFlagsB() & ~ZParameterBase::kControlEnabled);
  }
  void ProcessBasicPlugin(float**, float**, int32_t) override {}

  ZNumberParameter drive = Number(), treble = Number(), aa = Number(), hidden = Number(),
                   locked = Number();
  ZPresetSelectorParameter tone, a, b;
  ZSwitchParameter mode{ZValueRef<int32_t>::Own(0), 3, kModes};
  ZIntParameter steps{ZValueRef<int32_t>::Own(0), 1, 8};
  ZTabStateParameter view;
  ZLabelParameter shape;
  ZOnOffParameter bb;
};

void Deliver() { ZEventQueue::Global().ExecutePendingEvents(); }

// The panel in a styled window of the scripted window system.
class ZModulePanelTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    made = new ZModulePanel(root.get(), plugin);  // owned by the root
  }
  ZModulePanel& Panel() { return *made; }
  ZControl* Of(const ZParameter& parameter) const { return made->ControlOf(parameter); }
  static bool Shown(const ZControl* control) {
    return control != nullptr && control->HasFlag(ZControlFlag::Visible);
  }
  std::unique_ptr<ZModulePanel> Again() {
    return std::make_unique<ZModulePanel>(root.get(), plugin);
  }

  PanelPlugin plugin;
  ZModulePanel* made = nullptr;
};

TEST_F(ZModulePanelTest, EveryRegisteredParameterGetsTheControlItsClassAsksFor) {
  struct Case {
    ZParameter* parameter;
    const std::type_info& type;
  };
  const Case cases[] = {{&plugin.drive, typeid(ZKnob)},        {&plugin.tone, typeid(ZPanel)},
                        {&plugin.treble, typeid(ZKnob)},       {&plugin.shape, typeid(ZStatic)},
                        {&plugin.mode, typeid(ZValueButton)},
                        {&plugin.steps, typeid(ZValueButton)}, {&plugin.view, typeid(ZTabSet)},
                        {&plugin.a, typeid(ZPanel)},           {&plugin.aa, typeid(ZKnob)},
                        {&plugin.hidden, typeid(ZKnob)},       {&plugin.locked, typeid(ZKnob)},
                        {&plugin.b, typeid(ZPanel)},           {&plugin.bb, typeid(ZCheckBox)}};
  for (const Case& c : cases) {
    ZControl* control = Of(*c.parameter);
    ASSERT_NE(control, nullptr) << c.parameter->GetKey().ToUtf8();
    EXPECT_EQ(typeid(*control), c.type) << c.parameter->GetKey().ToUtf8();
  }
  // The plug-in's own parameters (bypass, oversampling) have theirs too: one per parameter.
  EXPECT_EQ(Panel().Entries().size(), plugin.GetRegisteredParameters().size());
  EXPECT_EQ(Panel().Groups().size(), 4u);  // the ungrouped first parameters, Tone, A, B
  EXPECT_EQ(Panel().Groups()[0].header, nullptr);
  EXPECT_FALSE(Shown(Of(plugin.hidden)));
  EXPECT_TRUE(Shown(Of(plugin.aa)));
  EXPECT_FALSE(Of(plugin.locked)->HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(Of(plugin.aa)->HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(dynamic_cast<ZValueButton&>(*Of(plugin.mode)).options &
              ZValueControl::kChooserEnabled);
  // The caption shows its name across both columns, and the next row starts at a label.
  auto& caption = dynamic_cast<ZStatic&>(*Of(plugin.shape));
  EXPECT_EQ(caption.GetCaptionRef().GetText().ToUtf8(), "Shape");
  auto& rows = dynamic_cast<ZGridLayout&>(*caption.parent->layouts.back());
  int32_t row = -1;
  for (int32_t r = 0; r < rows.Rows() && row < 0; ++r)
    if (rows.CellAt(r, 0) == &caption) row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(rows.CellAt(row, 1), nullptr);
  EXPECT_NE(dynamic_cast<ZLabel*>(rows.CellAt(row + 1, 0)), nullptr);
}

TEST_F(ZModulePanelTest, AControlEditReachesTheParameterAndAChangeElsewhereReachesTheControl) {
  int edits = 0;
  struct Counter : ZEventLinks {
    int* count;
    void OnEdit(ZParameterEvent*) { ++*count; }
  } counter;
  counter.count = &edits;
  plugin.treble.OnEdit().AddListener(&counter, &Counter::OnEdit);
  auto& knob = dynamic_cast<ZKnob&>(*Of(plugin.treble));
  knob.SetNormalizedValue(0.75, ZValueControl::kValue);
  EXPECT_DOUBLE_EQ(plugin.treble.GetValue().Get(), 0.75);
  EXPECT_DOUBLE_EQ(plugin.treble.GetProcessing(), 0.75) << "the processing side follows the edit";
  EXPECT_EQ(edits, 1);

  auto& box = dynamic_cast<ZCheckBox&>(*Of(plugin.bb));
  box.Toggle();
  Deliver();
  EXPECT_TRUE(plugin.bb.IsOn());
  plugin.bb.SetNormalized(0.0);  // from the host
  EXPECT_EQ(box.GetState(), 1) << "not before the post is delivered";
  Deliver();
  EXPECT_EQ(box.GetState(), 0);

  // Visibility and enabling follow the posted change too.
  plugin.aa.SetFlagsE(plugin.aa.GetFlagsE() & ~ZParameter::kControlVisible);
  plugin.aa.SetFlagsB(plugin.aa.GetFlagsB() & ~ZParameterBase::kControlEnabled);
  plugin.aa.PostChanged();
  Deliver();
  EXPECT_FALSE(Shown(Of(plugin.aa)));
  EXPECT_FALSE(Of(plugin.aa)->HasFlag(ZControlFlag::Enabled));
}

TEST_F(ZModulePanelTest, AGroupSwitchesCollapsesAndKeepsItsStateInTheHeader) {
  const ZModulePanel::Group& tone = Panel().Groups()[1];
  ASSERT_EQ(tone.header, &plugin.tone);
  ASSERT_NE(tone.switchBox, nullptr);
  EXPECT_EQ(tone.switchBox->GetState(), 1);
  tone.switchBox->Toggle();
  Deliver();
  EXPECT_FALSE(plugin.tone.IsOn());
  EXPECT_EQ(Panel().Groups()[2].switchBox, nullptr) << "a text header has no switch";

  Panel().SetGroupCollapsed(1, true);
  EXPECT_TRUE(tone.panel->IsCollapsed());
  EXPECT_EQ(plugin.tone.GetCollapseState(), 1);
  // A panel built again shows the stored state.
  auto again = Again();
  EXPECT_TRUE(again->Groups()[1].panel->IsCollapsed());
  again->SetGroupCollapsed(1, false);
  EXPECT_EQ(plugin.tone.GetCollapseState(), 0);
  // Groups that are not collapsible ignore it.
  Panel().SetGroupCollapsed(2, true);
  EXPECT_FALSE(Panel().Groups()[2].panel->IsCollapsed());
}

TEST_F(ZModulePanelTest, TheTabSetShowsOneOfItsGroupsAndStoresTheTab) {
  ASSERT_EQ(Panel().TabSets().size(), 1u);
  const ZModulePanel::TabSet& set = Panel().TabSets()[0];
  EXPECT_EQ(set.tabs->TabCount(), 2);
  EXPECT_EQ(set.groups, (std::vector<int32_t>{2, 3}));
  EXPECT_TRUE(Shown(Panel().Groups()[2].panel));
  EXPECT_FALSE(Shown(Panel().Groups()[3].panel));
  set.tabs->SetSelected(1, true);
  Deliver();
  EXPECT_EQ(plugin.view.GetTabIndex(), 1);
  EXPECT_FALSE(Shown(Panel().Groups()[2].panel));
  EXPECT_TRUE(Shown(Panel().Groups()[3].panel));
  Panel().SelectTab(0, 9);  // clamped
  // A header's posted change leaves its group to the tab set.
  plugin.a.PostChanged();
  Deliver();
  EXPECT_FALSE(Shown(Panel().Groups()[2].panel));
  EXPECT_TRUE(Shown(Panel().Groups()[3].panel));
  EXPECT_EQ(plugin.view.GetTabIndex(), 1);
  auto again = Again();
  EXPECT_EQ(again->TabSets()[0].tabs->GetSelected(), 1);
}

TEST_F(ZModulePanelTest, AGroupPresetStoredAndLoadedChangesOnlyItsGroup) {
  ZPresetManagerPluginGroupBase::Create(plugin.tone, ZString("ZPanelGroupCase"), 7);
  auto withPresets = Again();
  EXPECT_NE(withPresets->Groups()[1].panel->FindDescendant(ZString("StorePreset")), nullptr);
  EXPECT_EQ(withPresets->Groups()[2].panel->FindDescendant(ZString("StorePreset")), nullptr);
  presets_test::ScriptedInfoEditor editor;
  editor.Answers = {{true, "First", ""}, {true, "Second", ""}, {false, "", ""}};
  plugin.treble.GetValue().Set(0.25);
  plugin.drive.GetValue().Set(0.5);
  ASSERT_TRUE(withPresets->StoreGroupPreset(1));
  plugin.treble.GetValue().Set(0.75);
  ASSERT_TRUE(withPresets->StoreGroupPreset(1));
  EXPECT_FALSE(withPresets->StoreGroupPreset(1)) << "the naming was cancelled";
  EXPECT_FALSE(withPresets->StoreGroupPreset(2)) << "no presets for the group";

  plugin.drive.GetValue().Set(0.0);
  ASSERT_TRUE(withPresets->LoadAdjacentGroupPreset(1, 1));
  const double first = plugin.treble.GetValue().Get();
  ASSERT_TRUE(withPresets->LoadAdjacentGroupPreset(1, 1));
  EXPECT_NE(plugin.treble.GetValue().Get(), first);
  EXPECT_DOUBLE_EQ(plugin.treble.GetValue().Get() + first, 1.0);
  EXPECT_DOUBLE_EQ(plugin.drive.GetValue().Get(), 0.0) << "outside the group";
}

TEST_F(ZModulePanelTest, TheRackBuildsThePanelAgainWhenThePlugInRegistersOtherParameters) {
  ZXMLItem state(ZString("Rack"));
  auto* rack = new ZRackWindow(root.get(), plugin, state, nullptr);  // owned by the root
  rack->Select(&rack->RootItem());
  ZModulePanel* first = rack->Panel();
  ASSERT_NE(first, nullptr);
  rack->Tick();
  EXPECT_EQ(rack->Panel(), first) << "nothing changed";
  ZNumberParameter extra = Number();
  ZParameter::SetupSimple(extra, &plugin, "Extra", "Extra", {});
  rack->Tick();
  ASSERT_NE(rack->Panel(), nullptr);
  EXPECT_NE(rack->Panel()->ControlOf(extra), nullptr);
  EXPECT_EQ(rack->Panel()->Entries().size(), plugin.GetRegisteredParameters().size());
  delete rack;  // before the extra parameter goes
}

// A host that records the automation it is sent.
class RecordingHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t index, double value) override {
    automated.emplace_back(index, value);
  }
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
  std::vector<std::pair<int32_t, double>> automated;
};

class ZModulePanelHosted : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    auto made = std::make_unique<PanelPlugin>();
    plugin = made.get();
    host.AttachPlugin(std::move(made), ZString("VST3"));
  }
  void TearDown() override {
    ZControlsFixture::TearDown();  // the panel goes before the plug-in
  }
  RecordingHost host;
  PanelPlugin* plugin = nullptr;
};

TEST_F(ZModulePanelHosted, AnEditOfAHostParameterReachesTheHost) {
  const int32_t index = plugin->FindParameterIndexByObject(&plugin->treble);
  ASSERT_GE(index, 0);
  ASSERT_LT(index, plugin->GetHostParameterCount());
  auto* panel = new ZModulePanel(root.get(), *plugin);  // owned by the root
  dynamic_cast<ZKnob&>(*panel->ControlOf(plugin->treble))
      .SetNormalizedValue(0.5, ZValueControl::kValue);
  ASSERT_FALSE(host.automated.empty());
  EXPECT_EQ(host.automated.back().first, index);
  EXPECT_DOUBLE_EQ(host.automated.back().second, 0.5);
}

}  // namespace
