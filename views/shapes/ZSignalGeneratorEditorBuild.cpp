// The signal-generator editor's control tree.
#include <array>

#include "core/ZLibraryContext.h"
#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "modulation/ZShapeGenerator.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalGeneratorShapeValue.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "views/shapes/ZSignalGeneratorViewer.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZMaskArt.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/controls/ZZoomer.h"
#include "widgets/values/ZParameterBinding.h"

namespace {

constexpr int32_t kEditorLabelFlags = 24;
constexpr int32_t kDownThickIcon = 3;
constexpr int32_t kBoldFont = 1;

// The images of the sin, rect, tri and saw buttons.
constexpr int32_t kMaskWidth = 13;
constexpr int32_t kMaskHeight = 7;
constexpr auto kSineMask = MakeMaskStream<kMaskWidth, kMaskHeight>(
    "  ###        "
    " +   +       "
    "#     #     #"
    "       +   + "
    "        ###  "
    "             "
    "             ");
constexpr auto kRectMask = MakeMaskStream<kMaskWidth, kMaskHeight>(
    "#######      "
    "#     #      "
    "#     #      "
    "#     #     #"
    "      #     #"
    "      #     #"
    "      #######");
constexpr auto kTriangleMask = MakeMaskStream<kMaskWidth, kMaskHeight>(
    "   #         "
    "  + +        "
    " #   #       "
    "#     #     #"
    "       #   # "
    "        + +  "
    "         #   ");
constexpr auto kSawMask = MakeMaskStream<kMaskWidth, kMaskHeight>(
    "     +#     #"
    "    + #    + "
    "   +  #   +  "
    "  +   #  +   "
    " +    # +    "
    "+     #+     "
    "      #      ");

ZString Name(const char* text) { return ZString::FromCString(text); }
ZCaptionRef Label(const char* text) { return ZCaptionRef::FromString(Name(text), kEditorLabelFlags); }
ZString Fragment(const char* name) {
  return ZLibraryContext::Get().builtInTexts.ExpandMacros(Name(name));
}

void SetUserValue(ZControl& control, int32_t value) {
  control.extensions.Add(ZControl::kHandlerValueTag, ZControlExtensions::kPlain,
                         static_cast<uint64_t>(value));
}

ZPanel& AddPanel(ZControl& owner, const char* id) {
  return *new ZPanel(&owner, Name(id), false);  // owned by owner's children
}

ZKnob& AddKnob(ZControl& owner, const char* id, const char* label, ZNormalizedValue& value,
               const char* help) {
  auto* knob = new ZKnob(&owner, Name(id), &value, false);
  knob->SetLabel(Label(label));
  knob->SetHelpText(Name(help));
  return *knob;
}

}  // namespace

void ZSignalGeneratorEditor::Build(ZControl*, int32_t flags) {
  const std::array<const uint8_t*, 4> art = {kSineMask.data(), kRectMask.data(),
                                             kTriangleMask.data(), kSawMask.data()};
  for (size_t i = 0; i < masks_.size(); ++i) {
    masks_[i].LoadFromMemory(art[i], static_cast<int64_t>(kSineMask.size()), false);
  }
  BuildPresetBar();
  BuildModeButtons();
  auto* stack = new ZStackLayout(*this, 1);  // in layouts: the first visible panel fills it
  normalPanel_ = &AddPanel(*this, "ModeNormal");
  normalPanel_->SetHelpText(Fragment("F_SignalGenerator_Normal"));
  harmonicsPanel_ = &AddPanel(*this, "ModeHarmonics");
  harmonicsPanel_->SetHelpText(Fragment("F_SignalGenerator_Harmonics"));
  stack->Attach(*normalPanel_);
  stack->Attach(*harmonicsPanel_);
  BuildNormalPanel(flags);
  BuildHarmonicsPanel();
  UpdateHarmonicScale();

  for (size_t i = 0; i < generator_->GroupEvents.size(); ++i) {
    generator_->GroupEvents[i].AddListener(this, &ZSignalGeneratorEditor::OnGeneratorChanged);
  }
  generator_->StepEvents[0].AddListener(this, &ZSignalGeneratorEditor::OnGeneratorChanged);
  generator_->EventChanged.AddListener(this, &ZSignalGeneratorEditor::OnGeneratorChanged);
  AttachParameters();
  RefreshFromGenerator();
}

void ZSignalGeneratorEditor::BuildModeButtons() {
  auto* left = new ZSideLayout(*this, ZSideLayout::kLeft);
  const auto modeButton = [&](const char* id, const char* text, int32_t mode, const char* help) {
    auto* button = new ZButton(this, Name(id), Label(text), ZClickHandler());
    button->switchable = true;
    button->SetFontIndex(kBoldFont);
    button->SetHelpText(Name(help));
    SetUserValue(*button, mode);
    button->changeEvents[0].AddListener(this, &ZSignalGeneratorEditor::OnModeButton);
    return button;
  };
  normalButton_ = modeButton(
      "ModeShape", "Normal", ZSignalGeneratorSettings::kModeNormal,
      "<name>Normal</name> button switches the generator into the normal mode, which lets you "
      "edit the shape of the oscillator. This is especially advantageous for low-frequency "
      "oscillators, where the shape matters even though it doesn't have any physical meaning.");
  convertButton_ = new ZButton(this, Name("ConvertToHarmonics"),
                               ZCaptionRef::FromIcon(kDownThickIcon, 0),
                               ZClickHandler(this, &ZSignalGeneratorEditor::OnConvert));
  convertButton_->SetHelpText(Name(
      "<name><img icon=downthick> Convert</name> button converts the current shape into "
      "harmonic-based representation. Please note that since the number of harmonics is "
      "limited, the result will not perfectly resemble the original shape."));
  harmonicsButton_ = modeButton(
      "ModeHarmonics", "Harmonics", ZSignalGeneratorSettings::kModeHarmonics,
      "<name>Harmonics</name> button switches the generator into the harmonics mode, which lets "
      "you edit the levels and phases of individual harmonics. This is especially advantageous "
      "for high-frequency oscillators, hence sound generators.");
  left->Attach(*normalButton_);
  left->Attach(*convertButton_);
  left->Attach(*harmonicsButton_);
}

void ZSignalGeneratorEditor::BuildNormalPanel(int32_t flags) {
  ZPanel& trackers = AddPanel(*normalPanel_, "Trackers");
  (new ZSideLayout(*normalPanel_, ZSideLayout::kTop))->Attach(trackers);
  viewer_ = new ZSignalGeneratorViewer(normalPanel_, Name("Viewer"), *generator_);
  normalPanel_->SetPrimaryChild(viewer_);
  viewer_->changeEvents[0].AddListener(this, &ZSignalGeneratorEditor::OnSubWindowChange);
  viewer_->clickEvents[1].AddListener(this, &ZSignalGeneratorEditor::OnShapeMenuRequest);

  // A top stripe holds its controls left to right.
  auto* row = new ZSideLayout(trackers, ZSideLayout::kTop);
  ZPanel& shape = AddPanel(trackers, "Shape");
  row->Attach(shape);
  knobs_[0] = &AddKnob(
      shape, "Shape", "Shape", *shapeValue_,
      "<name>Shape</name> controls the main shape used by the signal generator. There are "
      "several predefined shapes: exponential, triangle, sine power 8, sine power 4, sine "
      "square, sine, harmonics, more harmonics, disharmonics, sine square root, sine 4 root, "
      "rectangle, rect-saw, saw, noise and mess. You can choose any of them or interpolate "
      "between any 2 adjacent shapes using this control.");
  shape.SetPrimaryChild(knobs_[0]);
  knobs_[0]->clickEvents[4].AddListener(this, &ZSignalGeneratorEditor::OnShapeMenuRequest);
  auto* buttons = new ZSideLayout(shape, ZSideLayout::kBottom);
  struct ShapeButton {
    const char* id;
    size_t mask;
    int32_t shape;
  };
  constexpr std::array<ShapeButton, 4> kShapeButtons = {{{"sin", 0, kSineShape},
                                                         {"tri", 2, kTriangleShape},
                                                         {"rect", 1, kRectangleShape},
                                                         {"saw", 3, kSawShape}}};
  for (const ShapeButton& b : kShapeButtons) {
    ZCaptionRef caption;
    caption.Modify().SetAlphaMask(&masks_[b.mask], 1);
    auto* button = new ZButton(&shape, Name(b.id), caption,
                               ZClickHandler(this, &ZSignalGeneratorEditor::OnShapeButton));
    SetUserValue(*button, b.shape);
    buttons->Attach(*button);
  }

  // With the flag the depth knobs share the row; otherwise a panel of their own.
  ZControl* column = &trackers;
  ZSideLayout* columnLayout = row;
  if ((flags & kFlatTrackers) == 0) {
    ZPanel& group = AddPanel(trackers, "");
    row->Attach(group);
    column = &group;
    columnLayout = new ZSideLayout(group, ZSideLayout::kTop);
  }
  const auto depthPanel = [&](const char* panelId, const char* knobId, const char* label,
                              ZNormalizedValue& value, const char* help) -> ZKnob& {
    ZPanel& panel = AddPanel(*column, panelId);
    columnLayout->Attach(panel);
    ZKnob& knob = AddKnob(panel, knobId, label, value, help);
    panel.SetPrimaryChild(&knob);
    return knob;
  };
  knobs_[1] = &depthPanel("Custom", "CustomShapeDepth", "Custom", *depthValues_[0],
                          "<name>Custom</name> controls the amount of the custom shape that is "
                          "blended into the main shape.");
  knobs_[2] = &depthPanel("Step", "StepDepth", "Step", *depthValues_[1],
                          "<name>Step</name> controls the amount of the step sequencer shape "
                          "that is blended into the main shape (which has already been blended "
                          "with the custom shape).");
  knobs_[3] = &AddKnob(
      *column, "Smooth", "Smooth", *depthValues_[2],
      "<name>Smooth</name> controls the amount of smoothing. Many shapes, especially those "
      "produced by the step sequencer, have rough jagged edges, which may be advantageous, but "
      "when used to modulate certain parameters, the output may be clicking or causing other "
      "artifacts. Smoothness helps it by smoothing the whole signal shape out and removing "
      "these rough edges.");
  columnLayout->Attach(*knobs_[3]);
  ZPanel& advanced = AddPanel(*column, "Advanced");
  columnLayout->Attach(advanced);
  BuildSubWindowButtons(static_cast<ZPanel&>(*knobs_[1]->parent), static_cast<ZPanel&>(*knobs_[2]->parent),
                        advanced);
  for (ZKnob* knob : knobs_) {
    knob->changeEvents[0].AddListener(this, &ZSignalGeneratorEditor::OnKnobChanged);
  }
}

void ZSignalGeneratorEditor::BuildHarmonicsPanel() {
  ZPanel& side = AddPanel(*harmonicsPanel_, "");
  (new ZSideLayout(*harmonicsPanel_, ZSideLayout::kLeft))->Attach(side);
  countButton_ = new ZValueButton(&side, Name("Harmonics"), countValue_.get(), false);
  ZControl::AddLabel(side, Label("Harmonics"), *countButton_);
  countButton_->changeEvents[0].AddListener(this, &ZSignalGeneratorEditor::OnHarmonicCountChanged);
  BuildHarmonicsButtons(side);

  auto* graphs = new ZStackLayout(*harmonicsPanel_, 0);
  const auto wrap = [&](ZHarmonicsLayer& layer, const char* name, const char* label,
                        const char* help) {
    ZPanel& holder = AddPanel(*harmonicsPanel_, "");
    graphs->Attach(holder);
    return BuildHarmonicGraph(holder, layer, name, label, help);
  };
  magnitudeGraph_ = wrap(layers_.Magnitudes, "Magnitudes", "Level",
                         "<name>Magnitudes graph</name> contains the levels of the individual "
                         "harmonics. The highlighted bars are octaves, thus the 1st, 2nd, 4th, "
                         "8th harmonic etc.");
  phaseGraph_ = wrap(layers_.Phases, "Phases", "Phase",
                     "<name>Phases graph</name> contains the phases of the individual "
                     "harmonics. The highlighted bars are octaves, thus the 1st, 2nd, 4th, 8th "
                     "harmonic etc.");
}

ZGraphEditor* ZSignalGeneratorEditor::BuildHarmonicGraph(ZControl& owner, ZHarmonicsLayer& layer,
                                                         const char* name, const char* label,
                                                         const char* help) {
  auto* caption = new ZStatic(&owner, Name("GraphName"), Label(label), false);
  (new ZSideLayout(owner, ZSideLayout::kLeft))->Attach(*caption);
  auto* graph = new ZGraphEditor(&owner, Name(name));
  owner.SetPrimaryChild(graph);
  graph->SetHelpText(Name(help));
  graph->Options &= ~(ZGraphEditor::kZoomerXShown | ZGraphEditor::kZoomerYShown |
                      ZGraphEditor::kBottomLabels);
  graph->ZoomerX().SetVisible(false);
  graph->ZoomerY().SetVisible(false);
  graph->MinorCountX = 0;
  graph->controlType = kNoBackground;
  graph->AddLayer(layer, true);
  graph->AxisScaleX = &layers_.Scale;
  layer.ValueEvent.AddListener(this, &layer == &layers_.Magnitudes
                                         ? &ZSignalGeneratorEditor::OnMagnitudeEdited
                                         : &ZSignalGeneratorEditor::OnPhaseEdited);
  return graph;
}

void ZSignalGeneratorEditor::AttachParameters() {
  ZShapeGenerator* owner = generator_->BoundShapeGenerator;
  if (owner == nullptr) return;
  const std::array<ZParameter*, 4> parameters = {&owner->Shape, &owner->CustomMorph,
                                                 &owner->StepSequencer, &owner->Smoothness};
  for (size_t i = 0; i < knobs_.size(); ++i) {
    ZParameterBinding::AttachControl(*parameters[i], *knobs_[i]);
    parameters[i]->Refresh();
  }
}
