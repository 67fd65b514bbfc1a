// The signal-generator editor's windows on the scripted window system: advanced settings kept
// and toggled, step sequencer and custom shape rebuilt, the apply path, Randomize, help exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ZSharedRandom.h"
#include "gui/ZButtonBase.h"
#include "gui/ZHelpExportContext.h"
#include "gui/ZHelpHooks.h"
#include "modulation/ZShapeGenerator.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZSignalGeneratorAdvancedSettings.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "views/shapes/ZSignalGeneratorShapeWindow.h"
#include "views/shapes/ZSignalGeneratorStepSequencer.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZValueControl.h"

namespace {

class ZSubWindowsTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    editor = new ZSignalGeneratorEditor(root.get(), ZString("Editor"));  // the root owns it
  }
  ZSignalGeneratorSettings& Settings() { return editor->Generator().Settings; }
  ZControl& Find(ZControl& in, const char* id) {
    ZControl* found = in.FindDescendant(ZString::FromCString(id));
    EXPECT_NE(found, nullptr) << id;
    return *found;
  }
  static int32_t CheckBoxes(ZControl& panel) {
    return static_cast<int32_t>(std::count_if(panel.children.begin(), panel.children.end(), [](ZControl* c) {
      return dynamic_cast<ZCheckBox*>(c) != nullptr;
    }));
  }
  // A fresh advanced-settings window over the editor's generator.
  std::unique_ptr<ZSignalGeneratorAdvancedSettings> Advanced() {
    return std::make_unique<ZSignalGeneratorAdvancedSettings>(editor->Generator(), *editor);
  }

  ZSignalGeneratorEditor* editor = nullptr;
};

TEST_F(ZSubWindowsTest, AdvancedOpensHidesAndShowsTheSameWindow) {
  editor->OnAdvancedSettings(nullptr);
  ZSignalGeneratorAdvancedSettings* first = editor->AdvancedSettingsWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(ZSignalGeneratorEditor::IsWindowShown(first));
  EXPECT_EQ(first->id.ToUtf8(), "SignalGenerator_AdvancedSettings");
  editor->OnAdvancedSettings(nullptr);
  EXPECT_EQ(editor->AdvancedSettingsWindow(), first);
  EXPECT_FALSE(ZSignalGeneratorEditor::IsWindowShown(first));
  editor->OnAdvancedSettings(nullptr);
  EXPECT_EQ(editor->AdvancedSettingsWindow(), first);
  EXPECT_TRUE(ZSignalGeneratorEditor::IsWindowShown(first));
}

TEST_F(ZSubWindowsTest, StepAndCustomShapeWindowsAreRebuiltAndToggled) {
  editor->OnStepSequencer(nullptr);
  ASSERT_NE(editor->StepSequencerWindow(), nullptr);
  EXPECT_TRUE(ZSignalGeneratorEditor::IsWindowShown(editor->StepSequencerWindow()));
  // Closed by other means, then the steps change: the next press shows them in a new window.
  editor->StepSequencerWindow()->HideWindow();
  Settings().StepItemCount = 5;
  editor->OnStepSequencer(nullptr);
  ASSERT_NE(editor->StepSequencerWindow(), nullptr);
  EXPECT_TRUE(ZSignalGeneratorEditor::IsWindowShown(editor->StepSequencerWindow()));
  EXPECT_EQ(editor->StepSequencerWindow()->GetCountValue().Get(), 5);
  editor->OnStepSequencer(nullptr);
  EXPECT_EQ(editor->StepSequencerWindow(), nullptr);

  editor->OnEditCustomShape(nullptr);
  ASSERT_NE(editor->CustomShapeWindow(), nullptr);
  EXPECT_EQ(editor->CustomShapeWindow()->id.ToUtf8(), "SignalGenerator_EnvelopeEditor");
  EXPECT_EQ(editor->CustomShapeWindow()->Presets.GetBaseName().ToUtf8(), "ZOscillatorCustomShape");
  editor->OnEditCustomShape(nullptr);
  EXPECT_EQ(editor->CustomShapeWindow(), nullptr);
  editor->OnEditCustomShape(nullptr);
  editor->CustomShapeWindow()->HideWindow();
  editor->OnEditCustomShape(nullptr);
  EXPECT_TRUE(ZSignalGeneratorEditor::IsWindowShown(editor->CustomShapeWindow()));
}

TEST_F(ZSubWindowsTest, CustomShapeAxisReadsOneBarOfBeatsWithoutDoubleTable) {
  for (const bool doubleTable : {false, true}) {
    Settings().InterpolateShapeChanges = doubleTable;
    ZSignalGeneratorShapeWindow window(*editor, editor->Generator());
    ZGraphEditor& graph = *window.GraphEditor;
    EXPECT_EQ(graph.AxisScaleX == &window.BeatScale, !doubleTable);
    if (doubleTable) continue;
    EXPECT_EQ(graph.FullRange.minX, 1.0);
    EXPECT_EQ(graph.FullRange.maxX, 5.0);
    ZString left, right;
    graph.FormatX(left, graph.FullRange.minX);
    graph.FormatX(right, graph.FullRange.maxX);
    EXPECT_EQ(left.ToUtf8(), "1.00");
    EXPECT_EQ(right.ToUtf8(), "5.00");
    ASSERT_GE(window.BeatScale.Ticks.size(), 16u);
    EXPECT_EQ(window.BeatScale.Ticks[1]->label.GetText().ToUtf8(), "1.2");
    EXPECT_EQ(window.BeatScale.Ticks[15]->label.GetText().ToUtf8(), "4.4");
  }
}

TEST_F(ZSubWindowsTest, AdvancedWindowBuildsFromTheGeneratorsSettings) {
  Settings().Shape.PostScale = 12.0;
  Settings().Shape.Phase = -3.0;
  {
    auto window = Advanced();
    EXPECT_EQ(CheckBoxes(Find(*window, "Settings")), 4);
    EXPECT_EQ(window->FindDescendant(ZString("Position")), nullptr);
    EXPECT_EQ(Settings().Shape.PostScale, 10.0);
    EXPECT_EQ(Settings().Shape.Phase, -1.0);
    EXPECT_FALSE(Find(*window, "Depth").HasFlag(ZControlFlag::Enabled));
    EXPECT_FALSE(Find(*window, "Clear").HasFlag(ZControlFlag::Enabled));
    EXPECT_TRUE(Find(*window, "Load").HasFlag(ZControlFlag::Enabled));
    EXPECT_TRUE(Find(*window, "Transformations").IsCollapsed());
    EXPECT_EQ(window->Presets.GetBaseName().ToUtf8(), "ZOscillator_AdvancedSettings");
  }
  editor->Generator().HighlightPosition.store(0.25);
  Settings().AmplitudeTransformEnable = true;
  ZSampleBuffer sample;
  sample.Allocate(1, 64);
  std::fill_n(sample.GetChannel(0), 64, 0.5f);
  editor->Generator().SetCustomSample(sample);
  auto window = Advanced();
  EXPECT_EQ(CheckBoxes(Find(*window, "Settings")), 5);
  EXPECT_FALSE(Find(*window, "Transformations").IsCollapsed());
  ASSERT_TRUE(Find(*window, "Clear").HasFlag(ZControlFlag::Enabled));
  // Clearing disables the sample controls again and renders without the sample.
  Settings().Shape.Depth = 1.0;
  editor->Generator().CopyBackSettings();
  editor->Generator().Update();
  const double withSample = editor->Generator().Lookup(0.3);
  window->OnClearSample(nullptr);
  EXPECT_FALSE(Settings().CustomSample);
  EXPECT_FALSE(Find(*window, "Depth").HasFlag(ZControlFlag::Enabled));
  EXPECT_FALSE(Find(*window, "Clear").HasFlag(ZControlFlag::Enabled));
  EXPECT_NE(editor->Generator().Lookup(0.3), withSample);
}

TEST_F(ZSubWindowsTest, AdvancedEditsWriteTheSettingAndTellTheEditor) {
  ZEventLog log{fake};
  editor->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
  editor->OnAdvancedSettings(nullptr);
  ZSignalGeneratorAdvancedSettings& window = *editor->AdvancedSettingsWindow();
  auto& skew = static_cast<ZValueControl&>(Find(window, "Skew"));
  skew.GetValue()->SetNormalized(0.75);
  skew.ExecuteOnChange();
  EXPECT_DOUBLE_EQ(Settings().Shape.Skew, 0.5);
  EXPECT_DOUBLE_EQ(editor->Generator().LiveShape.Skew, 0.5);  // the editor applied it
  EXPECT_EQ(log.Take(), std::vector<std::string>{"change"});
}

TEST_F(ZSubWindowsTest, WithoutAnOwnerKnobsOnlyStoreWhileSwitchesAndTheFundamentalRender) {
  // With a second harmonic beside it, the fundamental's level shows after normalisation.
  Settings().Shape.Harmonic[0] = 0.5;
  auto window = Advanced();  // nobody listens to its OnChange
  ZSignalGenerator& g = editor->Generator();
  g.CopyBackSettings();
  g.Update();
  const double before = g.Lookup(0.25);
  auto& skew = static_cast<ZValueControl&>(Find(*window, "Skew"));
  skew.GetValue()->SetNormalized(1.0);
  skew.ExecuteOnChange();
  EXPECT_EQ(Settings().Shape.Skew, 1.0);
  EXPECT_EQ(g.LiveShape.Skew, 0.0);
  EXPECT_EQ(g.Lookup(0.25), before);

  static_cast<ZCheckBox&>(Find(*window, "Invert")).Toggle();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_TRUE(Settings().Invert);
  EXPECT_EQ(g.LiveShape.Skew, 1.0);  // the switch copied back and rendered
  EXPECT_NE(g.Lookup(0.25), before);

  const double inverted = g.Lookup(0.25);
  auto& fundamental = static_cast<ZValueControl&>(Find(Find(*window, "Harmonics"), "1"));
  fundamental.GetValue()->SetNormalized(0.75);
  fundamental.ExecuteOnChange();
  EXPECT_DOUBLE_EQ(Settings().Fundamental, 0.5);
  EXPECT_NE(g.Lookup(0.25), inverted);
}

class ZSubWindowsPlugin : public ZAudioPluginBase {
 public:
  ZSubWindowsPlugin() : ZAudioPluginBase({nullptr, "Shapes", "Tools"}) {}
};

struct ZRefreshCounter : ZEventLinks {
  void On(ZSignalGeneratorEvent*) { ++Count; }
  int32_t Count = 0;
};

TEST_F(ZSubWindowsTest, AnOwnerRenderedGeneratorGetsOneRefreshForRepeatedEdits) {
  ZSubWindowsPlugin plugin;
  ZSignalGenerator generator;
  ZShapeGenerator shapes;
  shapes.CreateParameters(&plugin, &generator, ZString("Shape"), true);
  plugin.Initialize();
  ASSERT_EQ(generator.BoundShapeGenerator, &shapes);
  auto* module = new ZSignalGeneratorEditor(root.get(), ZString("Module"), &generator);
  ZEventQueue::Global().ExecutePendingEvents();
  ZRefreshCounter refreshes;
  generator.EventChanged.AddListener(&refreshes, &ZRefreshCounter::On);
  for (double skew : {0.1, 0.2, 0.3}) {
    generator.Settings.Shape.Skew = skew;
    module->OnSubWindowChange(nullptr);
  }
  EXPECT_TRUE(generator.IsChanged());
  EXPECT_FALSE(generator.IsSpectrumChanged());
  EXPECT_EQ(generator.Settings.Shape.Skew, 0.3);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(refreshes.Count, 1);
  delete module;  // before the generator it edits
}

TEST_F(ZSubWindowsTest, CtrlRandomizeMovesATenth) {
  for (const uint8_t keys : {uint8_t{0}, uint8_t{0x10}}) {
    ZSignalGenerator reference;
    reference.Settings.Harmonics.Harmonicity = Settings().Harmonics.Harmonicity;
    reference.Settings.Harmonics.Slope = Settings().Harmonics.Slope;
    ZSharedRandom::Seed(777);
    reference.Randomize(keys != 0 ? 0.1 : 1.0);
    ZSharedRandom::Seed(777);
    fake.SetModifierState(keys);
    ZClickEventPayload click{nullptr, editor, nullptr, {}};
    editor->OnRandomize(&click);
    fake.SetModifierState(0);
    EXPECT_EQ(Settings().Harmonics.Harmonicity, reference.Settings.Harmonics.Harmonicity) << int(keys);
    EXPECT_EQ(Settings().Harmonics.Slope, reference.Settings.Harmonics.Slope) << int(keys);
    EXPECT_TRUE(editor->Generator().IsSpectrumChanged());
  }
}

class ZWindowExportHooks : public ZHelpHooks {
 public:
  int32_t RunHelpMenu(ZControl&, const ZString&, const ZString&, int32_t, int32_t) override {
    return 0;
  }
  void ExportSubWindowHtml(ZControl& window, ZHelpExportContext&, const ZString&, int32_t) override {
    names.push_back(window.id.ToUtf8());
    help.push_back(window.helpText.ToUtf8());
  }
  std::vector<std::string> names, help;
};

TEST_F(ZSubWindowsTest, HelpExportsUseTemporaryWindowsAndLeaveOpenOnesAlone) {
  editor->OnAdvancedSettings(nullptr);
  ZSignalGeneratorAdvancedSettings* open = editor->AdvancedSettingsWindow();
  ZWindowExportHooks hooks;
  ZHelpHooks::Install(&hooks);
  ZHelpExportContext record;
  // The "Advanced" panel holds the button of that name.
  static_cast<ZButton&>(*Find(*editor, "Advanced").primaryChild).ExportHelp(record);
  static_cast<ZButton&>(Find(Find(*editor, "Custom"), "edit")).ExportHelp(record);
  ZHelpExportPayload payload{nullptr, editor, nullptr, &record};
  editor->OnExportStepSequencerHelp(&payload);
  ZHelpHooks::Install(nullptr);
  EXPECT_EQ(hooks.names, (std::vector<std::string>{"SignalGenerator_AdvancedSettings",
                                                   "SignalGenerator_EnvelopeEditor",
                                                   "SignalGenerator_StepSequencer"}));
  EXPECT_EQ(hooks.help[1],
            "<name>Signal generator custom shape editor</name> controls the custom shape. You can "
            "edit virtually any shape that you can imagine and then blend it with the standard "
            "shapes, the step sequencer etc.");
  EXPECT_EQ(hooks.help[2].size(), 489u);
  EXPECT_EQ(hooks.help[2].rfind("<name>Signal generator step sequencer editor</name>", 0), 0u);
  EXPECT_EQ(editor->AdvancedSettingsWindow(), open);
  EXPECT_TRUE(ZSignalGeneratorEditor::IsWindowShown(open));
  EXPECT_EQ(editor->StepSequencerWindow(), nullptr);
}

TEST_F(ZSubWindowsTest, WindowsOpenAndCloseAHundredTimes) {
  for (int32_t i = 0; i < 100; ++i) {
    editor->OnAdvancedSettings(nullptr);
    editor->OnStepSequencer(nullptr);
    editor->OnEditCustomShape(nullptr);
  }
  EXPECT_FALSE(ZSignalGeneratorEditor::IsWindowShown(editor->AdvancedSettingsWindow()));
  EXPECT_EQ(editor->StepSequencerWindow(), nullptr);
  EXPECT_EQ(editor->CustomShapeWindow(), nullptr);
}

}  // namespace
