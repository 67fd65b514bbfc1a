// The signal-generator editor on the scripted window system: its first state, the quick shape
// buttons, the harmonic axis, conversion, reset, the control state, the signal type menu and
// its icons, and the description tag.
#include "views/shapes/ZSignalGeneratorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "draw/ZBitmap.h"
#include "gui/ZButtonBase.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/ZHelpExportContext.h"
#include "gui/ZHelpHooks.h"
#include "io/ZXMLItem.h"
#include "modulation/ZShapeGenerator.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "modulation/ZSignalGeneratorShapeValue.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZShapeAxisLabels.h"
#include "views/shapes/ZShapeEditorCreators.h"
#include "views/shapes/ZSignalGeneratorViewer.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/values/ZParameterBinding.h"
#include "tests/ZScopedRestore.h"

namespace {

uint32_t Pixel(const ZBitmap& bitmap, int32_t x, int32_t y) {
  return bitmap.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) +
                         static_cast<size_t>(x)];
}

class ZSignalGeneratorEditorTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    editor = new ZSignalGeneratorEditor(root.get(), ZString("Editor"));  // the root owns it
    editor->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
  }
  ZButton& Button(const char* id) {
    return *static_cast<ZButton*>(editor->FindDescendant(ZString::FromCString(id)));
  }
  int32_t Changes() {
    int32_t n = 0;
    for (const std::string& e : log.Take()) n += e == "change";
    return n;
  }
  ZSignalGeneratorSettings& Settings() { return editor->Generator().Settings; }

  ZEventLog log{fake};
  ZSignalGeneratorEditor* editor = nullptr;
};

TEST_F(ZSignalGeneratorEditorTest, StartsInNormalModeOnSine) {
  EXPECT_EQ(editor->controlType, ZControl::kDisplay);
  EXPECT_EQ(Settings().Mode, ZSignalGeneratorSettings::kModeNormal);
  EXPECT_EQ(editor->ShapeValue().Get(), 5.0);
  EXPECT_EQ(editor->ShapeValue().GetDisplayText().ToUtf8(), "Sine");
  EXPECT_TRUE(editor->NormalButton().IsSwitched());
  EXPECT_FALSE(editor->HarmonicsButton().IsSwitched());
  EXPECT_TRUE(editor->ConvertButton().HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(editor->NormalPanel().HasFlag(ZControlFlag::Visible));
  EXPECT_FALSE(editor->HarmonicsPanel().HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(editor->HarmonicCountValue().Get(), 32);
  for (const char* id : {"ModeShape", "ConvertToHarmonics", "ModeHarmonics", "Shape",
                         "CustomShapeDepth", "StepDepth", "Smooth", "Viewer", "Magnitudes",
                         "Phases", "sin", "tri", "rect", "saw"}) {
    EXPECT_NE(editor->FindDescendant(ZString::FromCString(id)), nullptr) << id;
  }
}

TEST_F(ZSignalGeneratorEditorTest, ValuesStepByTheirOwnIncrements) {
  ZNumericValue& shape = editor->ShapeValue();
  EXPECT_EQ(shape.GetDefault(), 5.0);
  shape.Step(1, 0);
  EXPECT_NEAR(shape.Get(), 5.01, 1e-12);
  shape.Step(1, 10);  // the accelerated step stops at 0.1
  EXPECT_NEAR(shape.Get(), 5.11, 1e-12);
  for (ZPercentValue* depth :
       {&editor->CustomDepthValue(), &editor->StepDepthValue(), &editor->SmoothValue()}) {
    depth->Set(0.0);
    depth->Step(1, 0);
    EXPECT_NEAR(depth->Get(), 0.00025, 1e-12);
    depth->Step(1, 10);
    EXPECT_NEAR(depth->Get(), 0.00275, 1e-12);
  }
}

TEST_F(ZSignalGeneratorEditorTest, ShapeButtonsSelectTheirShapesExactly) {
  struct Case {
    const char* button;
    double shape;
    const char* text;
  };
  for (const Case& c : {Case{"rect", 11.0, "Rectangle"}, Case{"tri", 1.0, "Triangle"},
                        Case{"saw", 13.0, "Saw"}, Case{"sin", 5.0, "Sine"}}) {
    Button(c.button).Click({0, 0});
    EXPECT_EQ(Changes(), 1) << c.button;
    EXPECT_EQ(Settings().Shape.Shape, c.shape);
    EXPECT_EQ(editor->Generator().LiveShape.Shape, c.shape);
    EXPECT_EQ(editor->ShapeValue().GetDisplayText().ToUtf8(), c.text);
  }
}

TEST_F(ZSignalGeneratorEditorTest, HarmonicAxisHasCountPlusOneTicks) {
  const ZGraphScale& scale = editor->HarmonicLayers().Scale;
  ASSERT_EQ(scale.Ticks.size(), 33u);
  for (int32_t i = 0; i <= 32; ++i) {
    EXPECT_DOUBLE_EQ(scale.Ticks[static_cast<size_t>(i)]->position, i / 32.0);
    EXPECT_EQ(scale.Ticks[static_cast<size_t>(i)]->label.GetText().ToUtf8(), std::to_string(i));
  }
  editor->HarmonicCountValue().Set(5);
  editor->OnHarmonicCountChanged(nullptr);
  EXPECT_EQ(Settings().Count, 5);
  EXPECT_EQ(scale.Ticks.size(), 6u);
  EXPECT_EQ(editor->MagnitudeGraph().AxisScaleX, &scale);
  EXPECT_EQ(editor->PhaseGraph().AxisScaleX, &scale);
  EXPECT_EQ(Changes(), 1);
}

TEST_F(ZSignalGeneratorEditorTest, ModeButtonsAndConversion) {
  Button("ModeHarmonics").Click({0, 0});
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Settings().Mode, ZSignalGeneratorSettings::kModeHarmonics);
  EXPECT_TRUE(editor->HarmonicsButton().IsSwitched());
  EXPECT_FALSE(editor->NormalButton().IsSwitched());
  EXPECT_FALSE(editor->NormalPanel().HasFlag(ZControlFlag::Visible));
  EXPECT_TRUE(editor->HarmonicsPanel().HasFlag(ZControlFlag::Visible));
  EXPECT_FALSE(editor->ConvertButton().HasFlag(ZControlFlag::Enabled));

  // In mode 1 the conversion changes nothing, but the editor still reports.
  const auto magnitudes = Settings().Harmonics.Magnitudes;
  editor->OnConvert(nullptr);
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Settings().Harmonics.Magnitudes, magnitudes);
  EXPECT_EQ(Settings().Mode, ZSignalGeneratorSettings::kModeHarmonics);

  Button("ModeShape").Click({0, 0});
  EXPECT_EQ(Changes(), 1);
  EXPECT_TRUE(editor->NormalButton().IsSwitched());
  editor->OnConvert(nullptr);
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Settings().Mode, ZSignalGeneratorSettings::kModeHarmonics);
  EXPECT_TRUE(editor->HarmonicsButton().IsSwitched());
  EXPECT_GT(Settings().Harmonics.Magnitudes[0], 0.5f);  // a sine is mostly its fundamental
}

TEST_F(ZSignalGeneratorEditorTest, KnobEditsReachTheGenerator) {
  editor->CustomDepthValue().Set(0.4);
  editor->OnKnobChanged(nullptr);
  EXPECT_EQ(Settings().Shape.EnvelopeDepth, 0.4);
  EXPECT_EQ(editor->Generator().LiveShape.EnvelopeDepth, 0.4);
  EXPECT_EQ(Changes(), 1);
  // A change made elsewhere shows in the knobs.
  Settings().Shape.Smoothness = 0.7;
  editor->RefreshFromGenerator();
  EXPECT_EQ(editor->SmoothValue().Get(), 0.7);
}

TEST_F(ZSignalGeneratorEditorTest, LaysOutWithTheViewerTakingTheRest) {
  root->size = {700, 400};
  root->SetPrimaryChild(editor);
  root->UpdateLayout();
  root->UpdatePlacementTree();
  root->UpdateLayout();
  root->UpdatePlacementTree();
  const ZSignalGeneratorViewer& viewer = editor->Viewer();
  EXPECT_GE(viewer.size.y, ZSignalGeneratorViewer::kMinClientHeight);
  EXPECT_GT(viewer.size.x, editor->ShapeKnob().size.x);
  EXPECT_GT(editor->ShapeKnob().size.x, 0);
  EXPECT_LT(editor->NormalButton().position.x, viewer.windowPosition.x);
  // The depth knobs stand right of the Shape panel, not under it.
  EXPECT_GE(editor->CustomKnob().windowPosition.x,
            editor->ShapeKnob().windowPosition.x + editor->ShapeKnob().size.x);
  EXPECT_LT(editor->CustomKnob().windowPosition.y, viewer.windowPosition.y);
}

TEST_F(ZSignalGeneratorEditorTest, ResetGivesTheEditorDefaults) {
  editor->ShapeValue().Set(2.0);
  editor->OnKnobChanged(nullptr);
  editor->ResetToDefaults();
  EXPECT_EQ(Settings().Shape.Shape, 5.0);
  EXPECT_EQ(Settings().Shape.EnvelopeDepth, 0.25);
  EXPECT_EQ(Settings().Shape.StepDepth, 0.25);
  EXPECT_EQ(Settings().Shape.Smoothness, 0.5);
  EXPECT_EQ(editor->CustomDepthValue().Get(), 0.25);
  EXPECT_EQ(editor->StepDepthValue().Get(), 0.25);
  EXPECT_EQ(editor->SmoothValue().Get(), 0.5);
  EXPECT_EQ(editor->ShapeValue().Get(), 5.0);
}

TEST_F(ZSignalGeneratorEditorTest, ControlStateRoundTripsThroughValue) {
  editor->ShapeValue().Set(12.5);
  editor->StepDepthValue().Set(0.6);
  editor->OnKnobChanged(nullptr);
  ZXMLItem state(ZString("Editor"));
  EXPECT_TRUE(editor->StoreControlState(state));
  ASSERT_NE(state.FindSubItem(ZString("value")), nullptr);

  auto* other = new ZSignalGeneratorEditor(root.get(), ZString("Other"));
  other->LoadControlState(state);
  EXPECT_EQ(other->Generator().Settings.Shape.Shape, 12.5);
  EXPECT_EQ(other->Generator().Settings.Shape.StepDepth, 0.6);
  EXPECT_EQ(other->ShapeValue().Get(), 12.5);
  EXPECT_EQ(other->StepDepthValue().Get(), 0.6);

  // A top-level editor that keeps no state of its contents leaves the generator out.
  ZSignalGeneratorEditor window(nullptr, ZString("Window"));
  ASSERT_TRUE(window.IsTopLevel());
  window.SetFlag(ZControlFlag::SaveSubControlState, false);
  ZXMLItem empty(ZString("Window"));
  window.StoreControlState(empty);
  EXPECT_EQ(empty.FindSubItem(ZString("value")), nullptr);
  window.LoadControlState(state);
  EXPECT_EQ(window.Generator().Settings.Shape.Shape, 5.0);
}

TEST_F(ZSignalGeneratorEditorTest, MenuChoiceSetsTheShapeExactly) {
  editor->OnShapeMenuRequest(nullptr);
  ZMenu* menu = editor->ShapeMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->id.ToUtf8(), "SignalTypeMenu");
  EXPECT_GE(menu->columns, 4);
  ASSERT_EQ(menu->GetCount(), 16);
  EXPECT_EQ(menu->GetMenuItem(12)->GetCaption().GetText().ToUtf8(), "Rect-saw");
  EXPECT_EQ(menu->GetMenuItem(12)->GetCommandId(), 12);

  menu->chosenCommand = 12;
  editor->OnShapeMenuChoice(nullptr);
  EXPECT_EQ(Settings().Shape.Shape, 12.0);
  EXPECT_EQ(editor->ShapeValue().Get(), 12.0);
  EXPECT_EQ(Changes(), 1);

  // Closed without a choice: ids above 99 (or none) change nothing.
  for (int32_t none : {-1, 100, 1000}) {
    menu->chosenCommand = none;
    editor->OnShapeMenuChoice(nullptr);
  }
  EXPECT_EQ(Settings().Shape.Shape, 12.0);
  EXPECT_EQ(Changes(), 0);
}

TEST_F(ZSignalGeneratorEditorTest, IconsAreDrawnOnceAtTheirSize) {
  EXPECT_EQ(editor->ShapeIcon(0), nullptr);
  editor->OnShapeMenuRequest(nullptr);
  EXPECT_EQ(editor->IconDraws(), 16);
  const ZBitmap* first = editor->ShapeIcon(3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width(), 61);
  EXPECT_EQ(first->Height(), 41);
  editor->OnShapeMenuRequest(nullptr);
  EXPECT_EQ(editor->IconDraws(), 16);
  EXPECT_EQ(editor->ShapeIcon(3), first);
}

TEST_F(ZSignalGeneratorEditorTest, IconCurveRunsFromTopToBottomAroundTheCentre) {
  // Half a period at +1, half at -1.
  std::vector<float> table(8192, 1.0f);
  std::fill(table.begin() + 4096, table.end(), -1.0f);
  const auto icon = ZSignalGeneratorEditor::DrawShapeIcon(table.data(), 60, 40, 0xFF2040FFu);
  ASSERT_EQ(icon->Width(), 61);
  ASSERT_EQ(icon->Height(), 41);
  const auto alpha = [&](int32_t x, int32_t y) { return Pixel(*icon, x, y) >> 24; };
  // The curve at y 0 over the first half, y 40 over the second; the fill reaches the centre.
  EXPECT_GT(alpha(10, 0), 0u);
  EXPECT_GT(alpha(10, 20), 0u);
  EXPECT_EQ(alpha(10, 25), 0u);
  EXPECT_GT(alpha(45, 40), 0u);
  EXPECT_GT(alpha(45, 20), 0u);
  EXPECT_EQ(alpha(45, 15), 0u);
  // A silent table is one line along the centre.
  const std::vector<float> silent(8192, 0.0f);
  const auto flat = ZSignalGeneratorEditor::DrawShapeIcon(silent.data(), 60, 40, 0xFF2040FFu);
  EXPECT_GT(Pixel(*flat, 30, 20) >> 24, 0u);
  EXPECT_EQ(Pixel(*flat, 30, 19) >> 24, 0u);
  EXPECT_EQ(Pixel(*flat, 30, 21) >> 24, 0u);
}

TEST_F(ZSignalGeneratorEditorTest, CtrlRightClickResetsThePhaseWithoutMenu) {
  Settings().Shape.Phase = 0.3;
  fake.SetModifierState(ZInputEvent::kCtrl);
  editor->OnShapeMenuRequest(nullptr);
  fake.SetModifierState(0);
  EXPECT_EQ(editor->ShapeMenu(), nullptr);
  EXPECT_EQ(Settings().Shape.Phase, 0.0);
  EXPECT_EQ(editor->Generator().LiveShape.Phase, 0.0);
  EXPECT_EQ(Changes(), 1);
}

TEST_F(ZSignalGeneratorEditorTest, DescriptionTagMakesAnEditor) {
  ZGuiTypeRegistry registry;
  RegisterShapeEditorCreators(registry);
  ZXMLItem element(ZString("signalgeneratoreditor"));
  element.SetAttribute(ZXMLKey("id"), ZVariant(ZString("LFOShape")));
  const ZGuiElementCreator* creator = registry.Find(element);
  ASSERT_NE(creator, nullptr);
  creator->Create(*root, element, false);
  auto* made = dynamic_cast<ZSignalGeneratorEditor*>(root->children.back());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->id.ToUtf8(), "LFOShape");
  EXPECT_EQ(made->Generator().Settings.Shape.Shape, 5.0);
}

// Notes which window sections the help export writes, and the mode each one saw.
class ZExportHooks : public ZHelpHooks {
 public:
  explicit ZExportHooks(ZSignalGenerator& generator) : generator_(generator) {}
  int32_t RunHelpMenu(ZControl&, const ZString&, const ZString&, int32_t, int32_t) override {
    return 0;
  }
  void ExportSubWindowHtml(ZControl& window, ZHelpExportContext&, const ZString& name,
                           int32_t index) override {
    sections.push_back(window.id.ToUtf8() + " " + name.ToUtf8() + " " + std::to_string(index));
    modes.push_back(generator_.Settings.Mode);
  }
  std::vector<std::string> sections;
  std::vector<int32_t> modes;

 private:
  ZSignalGenerator& generator_;
};

TEST_F(ZSignalGeneratorEditorTest, HelpExportShowsTheHarmonicsPanelThenGoesBack) {
  ZExportHooks hooks(editor->Generator());
  ZHelpHooks::Install(&hooks);
  const ZScopedRestore hooksBack([] { ZHelpHooks::Install(nullptr); });
  ZHelpExportContext context;
  {
    // Mode 2 leaves the harmonics window out.
    auto mode = ZScopedValue(HelpExportMode, 2);
    editor->ExportHelp(context);
    EXPECT_TRUE(hooks.sections.empty());
    HelpExportMode = 1;
    editor->ExportHelp(context);
  }
  EXPECT_EQ(hooks.sections, std::vector<std::string>{"ModeHarmonics # 1"});
  EXPECT_EQ(hooks.modes, std::vector<int32_t>{ZSignalGeneratorSettings::kModeHarmonics});
  EXPECT_EQ(Settings().Mode, ZSignalGeneratorSettings::kModeNormal);
  EXPECT_TRUE(editor->NormalButton().IsSwitched());
  EXPECT_GT(Settings().Harmonics.Magnitudes[0], 0.5f);  // the converted harmonics stay
}

class ZShapesPlugin : public ZAudioPluginBase {
 public:
  ZShapesPlugin() : ZAudioPluginBase({nullptr, "Shapes", "Tools"}) {}
};

TEST_F(ZSignalGeneratorEditorTest, KnobsOfAModuleGeneratorShowItsParameters) {
  ZShapesPlugin plugin;
  ZSignalGenerator generator;
  ZShapeGenerator shapes;
  shapes.CreateParameters(&plugin, &generator, ZString("Shape"), true);
  plugin.Initialize();  // the host table binds the shape generator to the generator
  ASSERT_EQ(generator.BoundShapeGenerator, &shapes);
  auto* module = new ZSignalGeneratorEditor(root.get(), ZString("Module"), &generator);
  EXPECT_EQ(&module->Generator(), &generator);
  EXPECT_EQ(ZParameterBinding::FindParameter(module->ShapeKnob()), &shapes.Shape);
  EXPECT_EQ(ZParameterBinding::FindParameter(module->CustomKnob()), &shapes.CustomMorph);
  EXPECT_EQ(ZParameterBinding::FindParameter(module->StepKnob()), &shapes.StepSequencer);
  EXPECT_EQ(ZParameterBinding::FindParameter(module->SmoothKnob()), &shapes.Smoothness);
  // The owner renders: the edit leaves the changed flag for it.
  generator.ClearChanged();
  module->SmoothValue().Set(0.3);
  module->OnKnobChanged(nullptr);
  EXPECT_EQ(generator.LiveShape.Smoothness, 0.3);
  EXPECT_TRUE(generator.IsChanged());
  delete module;  // before the generator it edits
}

TEST_F(ZSignalGeneratorEditorTest, AxisLabelsHaveTwoDecimals) {
  ZGraphEditor& graph = editor->MagnitudeGraph();
  ZString out;
  for (const auto& [value, text] : {std::pair{0.5, "0.50"}, std::pair{-0.0000001, "0.00"},
                                    std::pair{-1.256, "-1.26"}}) {
    FormatLabelTwoDecimals(out, graph, value);
    EXPECT_EQ(out.ToUtf8(), text);
  }
}

}  // namespace
