#include "views/shapes/ZSignalGeneratorAdvancedSettings.h"

#include <algorithm>

#include "core/ZException.h"
#include "gui/ZButtonBase.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "modulation/ZModulatorValues.h"
#include "modulation/ZSignalGenerator.h"
#include "values/ZNumericValueKinds.h"
#include "views/graph/ZEnvelopeEditor.h"
#include "io/ZFile.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZAudioFilePrompt.h"
#include "views/shapes/ZGeneratorWindowParts.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

constexpr int32_t kEnvelopeGraphSize = 220;
constexpr int32_t kMinimalWidth = 300;
constexpr int32_t kEnableIcon = 47;


void SetAdvancedUserValue(ZControl& control, int32_t value) {
  control.extensions.Add(ZControl::kHandlerValueTag, ZControlExtensions::kPlain,
                         static_cast<uint64_t>(value));
}

}  // namespace

ZSignalGeneratorAdvancedSettings::ZSignalGeneratorAdvancedSettings(ZSignalGenerator& generator,
                                                                   ZSignalGeneratorEditor& editor)
    : ZControl(editor.GuiRoot() != nullptr ? editor.GuiRoot() : &editor,
               ZString("SignalGenerator_AdvancedSettings")),
      Generator(generator),
      bindings_(generator) {
  InitAsWindow(editor.window != nullptr ? editor.window : &editor, ZString("Advanced settings"), false,
               {0, 0}, {0, 0}, false);
  SetFlag(ZControlFlag::SaveSubControlState, false);
  minimalSize.x = kMinimalWidth;
  try {
    AttachCloseButton(ZCaptionRef());
    Presets.SetFolder(this, ZString(kPresetFolder), this, ZString());
    ZPresetBar::CreateEditorBar(Presets, *this);

    auto& left = *new ZPanel(this, ZString("Left"), false);   // owned by the window's children
    auto& right = *new ZPanel(this, ZString("Right"), false);
    auto* row = new ZSideLayout(*this, ZSideLayout::kTop);  // owned by the window's layouts
    row->Attach(left);
    row->Attach(right);
    auto* leftColumn = new ZSideLayout(left, ZSideLayout::kTop);
    auto* rightColumn = new ZSideLayout(right, ZSideLayout::kTop);
    const size_t leftStart = left.children.size();
    BuildSettings(left);
    BuildCustomSample(left);
    BuildShape(left);
    for (size_t i = leftStart; i < left.children.size(); ++i) leftColumn->Attach(*left.children[i]);
    BuildHarmonics(right);
    BuildPostProcessing(right);
    for (ZControl* panel : right.children) rightColumn->Attach(*panel);
    BuildTransformations();

    for (auto& event : {&Generator.GroupEvents[ZSignalGenerator::kGroupTransformations],
                        &Generator.GroupEvents[ZSignalGenerator::kGroupTransformHarmonics]})
      event->AddListener(this, &ZSignalGeneratorAdvancedSettings::OnGeneratorParameters);
    EnableSampleControls();
  } catch (...) {
    // The children point at the values, which go before the control base.
    DestroyContents(0);
    throw;
  }
}

ZSignalGeneratorAdvancedSettings::~ZSignalGeneratorAdvancedSettings() { DestroyContents(0); }

// --- Building ---

ZControl& ZSignalGeneratorAdvancedSettings::AddBoundKnob(ZControl& panel, const char* id,
                                                         const char* caption,
                                                         std::unique_ptr<ZNumericValue> value,
                                                         double* field, double origin,
                                                         double defaultValue, int32_t announce) {
  ZNumericValue& bound = bindings_.Bind(std::move(value), field, defaultValue, origin);
  ZKnob& knob = AddKnob(panel, GeneratorWindowCaption(caption), GeneratorWindowText(id), &bound, false);
  bindings_.Last().control = &knob;
  bindings_.Last().announce = announce;
  knob.changeEvents[0].AddListener(this, &ZSignalGeneratorAdvancedSettings::OnValueChanged);
  return knob;
}

ZControl& ZSignalGeneratorAdvancedSettings::AddSwitch(ZControl& parent, const char* id,
                                                      const ZCaptionRef& caption, bool* field,
                                                      bool forward) {
  ZButton& button = ZButton::InitSwitch(parent, GeneratorWindowText(id), caption, nullptr);
  button.SetSwitched(*field);
  flags_.push_back(Flag{&button, field, -1, forward});
  button.changeEvents[0].AddListener(this, &ZSignalGeneratorAdvancedSettings::OnFlagChanged);
  return button;
}

void ZSignalGeneratorAdvancedSettings::BuildSettings(ZControl& column) {
  ZPanel& panel = AddGeneratorWindowPanel(column, "Settings", "Settings", 2,
                                "<name>Settings panel</name> contains some global settings of the oscillator.");
  ZSignalGeneratorSettings& s = Generator.Settings;
  const auto box = [&](const char* id, const char* caption, bool state, const char* help) -> ZCheckBox& {
    auto* check = new ZCheckBox(&panel, GeneratorWindowText(id), GeneratorWindowCaption(caption),
                                ZCheckStateRef::Of(state ? 1 : 0));  // owned by the panel
    check->SetHelpText(GeneratorWindowText(help));
    return *check;
  };
  const auto flag = [&](const char* id, const char* caption, bool* field, int32_t announce,
                        const char* help) {
    ZCheckBox& check = box(id, caption, *field, help);
    flags_.push_back(Flag{&check, field, announce, false});
    check.changeEvents[0].AddListener(this, &ZSignalGeneratorAdvancedSettings::OnFlagChanged);
  };
  flag("Normalize", "Normalize", &s.Normalize, -1,
       "<name>Normalize</name> switch enables normalization to -1..+1.");
  flag("Invert", "Invert", &s.Invert, ZSignalGenerator::kEventInvert,
       "<name>Invert</name> switch simply inverts the output shape vertically.");
  flag("Crossfading", "Enable crossfading", &s.InterpolateShapeChanges, -1,
       "<name>Enable crossfading</name> enables interpolation between shapes when the shape is "
       "changing.");
  if (Generator.HighlightPosition.load() >= 0.0) {
    ZCheckBox& position = box("Position", "Show position", ZSignalGenerator::GetShowHighlightPosition(),
                              "<name>Show position</name> makes the editor display a position indicator.");
    position.changeEvents[0].AddListener(this, &ZSignalGeneratorAdvancedSettings::OnShowPositionChanged);
  }
  flag("Interpolate10", "Interpolate between 1 and 0", &s.Interpolate10, -1,
       "<name>Interpolate between 1 and 0</name> smoothens the discontinuity between 1 and 0 values.");
}

void ZSignalGeneratorAdvancedSettings::BuildCustomSample(ZControl& column) {
  ZPanel& panel = AddGeneratorWindowPanel(column, "CustomSample", "Custom sample", 2,
                                "<name>Custom sample panel</name> contains parameters of the custom sample.");
  ZControl& depth = AddBoundKnob(panel, "Depth", "Depth",
                                 std::make_unique<ZPercentValue>(ZValueRef<double>::Own(0.0), 0.0, 1.0),
                                 &Generator.Settings.Shape.Depth, 0.0, 0.0,
                                 ZSignalGenerator::kEventCustomSample);
  depth.SetHelpText(GeneratorWindowText("<name>Depth</name> controls the amount of custom sample mix."));
  auto* bottom = new ZSideLayout(panel, ZSideLayout::kBottom);  // owned by the panel's layouts
  auto* load = new ZButton(&panel, GeneratorWindowText("Load"), GeneratorWindowCaption("Load sample"),
                           ZClickHandler(this, &ZSignalGeneratorAdvancedSettings::OnLoadSample));
  load->SetHelpText(GeneratorWindowText("<name>Load sample</name> button displays a file selection window, "
                                 "which lets you select the custom sample file."));
  auto* clear = new ZButton(&panel, GeneratorWindowText("Clear"), GeneratorWindowCaption("Clear sample"),
                            ZClickHandler(this, &ZSignalGeneratorAdvancedSettings::OnClearSample));
  clear->SetHelpText(GeneratorWindowText("<name>Clear sample</name> button removes the custom sample if it "
                                  "has been loaded."));
  bottom->Attach(*load);
  bottom->Attach(*clear);
  SampleControls = {&depth, clear};
}

void ZSignalGeneratorAdvancedSettings::BuildShape(ZControl& column) {
  ZPanel& panel = AddGeneratorWindowPanel(column, "Shape", "Shape", 4,
                                "<name>Shape panel</name> contains parameters performing various "
                                "transformations on the signal shape.");
  ZSignalGeneratorSettings::ShapeSettings& s = Generator.Settings.Shape;
  const auto own = [] { return ZValueRef<double>::Own(0.0); };
  AddBoundKnob(panel, "Phase", "Phase", std::make_unique<ZPhaseValue>(own(), -1.0, 1.0), &s.Phase,
               0.5, 0.0, ZSignalGenerator::kEventPhase);
  AddBoundKnob(panel, "Skew", "Skew", std::make_unique<ZPercentValue>(own(), -1.0, 1.0), &s.Skew, 0.5,
               0.0, ZSignalGenerator::kEventSkew);
  AddBoundKnob(panel, "FullSkew", "Full skew", std::make_unique<ZPercentValue>(own(), -1.0, 1.0),
               &s.FullSkew, 0.5, 0.0, ZSignalGenerator::kEventFullSkew);
  AddBoundKnob(panel, "Halve", "Halve", std::make_unique<ZPercentValue>(own(), -1.0, 1.0), &s.Halve,
               0.5, 0.0, ZSignalGenerator::kEventHalve);
}

void ZSignalGeneratorAdvancedSettings::BuildHarmonics(ZControl& column) {
  ZPanel& panel = AddGeneratorWindowPanel(column, "Harmonics", "Harmonics", 3,
                                "<name>Harmonics panel</name> lets you add separate harmonics of the "
                                "original signal.");
  auto& grid = static_cast<ZGridLayout&>(*panel.layouts.back());
  const auto own = [] { return ZValueRef<double>::Own(0.0); };
  const auto button = [&](const ZString& id, std::unique_ptr<ZNumericValue> value, double* field,
                          double origin, double defaultValue, ValueKind kind) -> ZControl& {
    ZNumericValue& bound = bindings_.Bind(std::move(value), field, defaultValue, origin);
    auto* control = new ZValueButton(&panel, id, &bound, false);  // owned by the panel
    bindings_.Last().control = control;
    bindings_.Last().kind = kind;
    control->changeEvents[0].AddListener(this, &ZSignalGeneratorAdvancedSettings::OnValueChanged);
    return *control;
  };
  ZSignalGeneratorSettings& s = Generator.Settings;
  ZControl& fundamental = button(ZString("1"), std::make_unique<ZPercentValue>(own(), -1.0, 1.0),
                                 &s.Fundamental, 0.5, 1.0, kApply);
  ZControl::AddLabel(panel, GeneratorWindowCaption("1"), fundamental);
  grid.SkipCell();
  for (int32_t n = 2; n <= 8; ++n) {
    const auto i = static_cast<size_t>(n - 2);
    const ZString number = ZString::FromInteger(n, 10, 0, u'0');
    ZControl& level = button(number, std::make_unique<ZPercentValue>(own(), -1.0, 1.0),
                             &s.Shape.Harmonic[i], 0.5, 0.0, kHarmonic);
    SetAdvancedUserValue(level, 2 * (n - 2));
    ZControl::AddLabel(panel, GeneratorWindowCaption(number), level);
    ZString phaseId = number;
    phaseId.Append(ZString("phase"));
    ZControl& phase = button(phaseId, std::make_unique<ZPhaseValue>(own(), 0.0, 1.0),
                             &s.Shape.HarmonicPhase[i], 0.0, 0.0, kHarmonic);
    SetAdvancedUserValue(phase, 2 * (n - 2) + 1);
  }
}

void ZSignalGeneratorAdvancedSettings::BuildPostProcessing(ZControl& column) {
  ZPanel& panel = AddGeneratorWindowPanel(column, "PostProcessing", "Post-processing", 4,
                                "<name>Post-processing panel</name> lets you post-process the shape "
                                "after all the previous generator items.");
  ZSignalGeneratorSettings::ShapeSettings& s = Generator.Settings.Shape;
  auto* switches = new ZSideLayout(panel, ZSideLayout::kTop);  // owned by the panel's layouts
  switches->Attach(AddSwitch(panel, "Wrap", GeneratorWindowCaption("Wrap"), &s.PostWrap, true));
  switches->Attach(AddSwitch(panel, "Enable", ZCaptionRef::FromIcon(kEnableIcon, 0), &s.PostEnable, true));
  const auto own = [] { return ZValueRef<double>::Own(0.0); };
  AddBoundKnob(panel, "Offset", "Offset", std::make_unique<ZPercentValue>(own(), -1.0, 1.0), &s.PostAdd,
               0.5, 0.0, ZSignalGenerator::kEventOffset);
  AddBoundKnob(panel, "Scale", "Scale", std::make_unique<ZPercentValue>(own(), 0.0, 10.0), &s.PostScale,
               0.0, 1.0, ZSignalGenerator::kEventScale);
}

void ZSignalGeneratorAdvancedSettings::BuildTransformations() {
  ZPanel& panel = AddGeneratorWindowPanel(*this, "Transformations", "Transformations", 0, nullptr);
  SetPrimaryChild(&panel);
  auto* line = new ZStackLayout(panel, 0);  // owned by the panel's layouts
  ZSignalGeneratorSettings& s = Generator.Settings;
  const auto editor = [&](const char* id, const char* caption, ZEnvelope& envelope, bool* enable,
                          const char* help) {
    auto* e = new ZEnvelopeEditor(&panel, GeneratorWindowText(id), &envelope, GeneratorWindowText(caption),
                                  kEnvelopeGraphSize, false);  // owned by the panel
    e->SetHelpText(GeneratorWindowText(help));
    e->changeEvents[0].AddListener(this, &ZSignalGeneratorAdvancedSettings::OnEnvelopeChanged);
    auto* top = new ZSideLayout(*e, ZSideLayout::kTop);  // owned by the editor's layouts
    top->Attach(AddSwitch(*e, "Enable", ZCaptionRef::FromIcon(kEnableIcon, 0), enable, true));
    line->Attach(*e);
    return e;
  };
  ShapeTransformEditor = editor("Transform", "Shape", s.Transform, &s.TransformEnable,
                                "<name>Shape transformation graph</name> lets you perform arbitrary "
                                "modification of the graph shape.");
  AmplitudeTransformEditor = editor("AmplitudeTransform", "Amplitude", s.AmplitudeTransform,
                                    &s.AmplitudeTransformEnable,
                                    "<name>Amplitude transformation graph</name> lets you perform "
                                    "arbitrary modification of the graph amplitude.");
  panel.SetCollapsedState(!s.TransformEnable && !s.AmplitudeTransformEnable);
}

// --- Handlers ---

void ZSignalGeneratorAdvancedSettings::OnSettingChange(ZControlEventPayload*) {
  Generator.CopyBackSettings();
  Generator.Update();
}

void ZSignalGeneratorAdvancedSettings::Announce(int32_t event) {
  if (event < 0) return;
  ZSignalGeneratorEvent payload{nullptr, &Generator, -1};
  Generator.ShapeValueEvents[static_cast<size_t>(event)].Forward(&payload);
}

void ZSignalGeneratorAdvancedSettings::OnValueChanged(ZControlEventPayload* payload) {
  if (payload == nullptr) return;
  const ZGeneratorValueBindings::Entry* found = bindings_.Find(payload->control);
  if (found == nullptr) return;
  bindings_.Commit(*found);
  ExecuteOnChange();
  if (found->kind == kApply) OnSettingChange(payload);
  if (found->kind == kHarmonic) OnHarmonicChange(payload);
  Announce(found->announce);
}

void ZSignalGeneratorAdvancedSettings::OnFlagChanged(ZControlEventPayload* payload) {
  if (payload == nullptr) return;
  const auto found = std::find_if(flags_.begin(), flags_.end(),
                                  [&](const Flag& f) { return f.control == payload->control; });
  if (found == flags_.end()) return;
  const bool on = found->forward ? static_cast<ZButton*>(found->control)->IsSwitched()
                                 : static_cast<ZCheckBox*>(found->control)->GetState() != 0;
  {
    const ZWaitOrTryLockGuard lock = Generator.LockSettings();
    *found->field = on;
  }
  if (found->forward) ExecuteOnChange();
  OnSettingChange(payload);
  Announce(found->announce);
}

void ZSignalGeneratorAdvancedSettings::OnShowPositionChanged(ZControlEventPayload* payload) {
  if (payload == nullptr || payload->control == nullptr) return;
  ZSignalGenerator::SetShowHighlightPosition(static_cast<ZCheckBox*>(payload->control)->GetState() != 0);
}

void ZSignalGeneratorAdvancedSettings::OnEnvelopeChanged(ZControlEventPayload* payload) {
  ExecuteOnChange();
  OnSettingChange(payload);
}

void ZSignalGeneratorAdvancedSettings::OnHarmonicChange(ZControlEventPayload* payload) {
  if (payload == nullptr || payload->control == nullptr) return;
  const auto value = static_cast<int32_t>(payload->control->extensions.GetValue(kHandlerValueTag, 0));
  ZSignalGeneratorEvent event{nullptr, &Generator, value / 2};
  Generator.TransformHarmonicEvents[static_cast<size_t>(value % 2)].ExecuteImmediately(&event);
}

void ZSignalGeneratorAdvancedSettings::OnGeneratorParameters(ZSignalGeneratorEvent*) {
  bindings_.Reload();
  InvalidateArea(clientRect);
}

void ZSignalGeneratorAdvancedSettings::EnableSampleControls() {
  for (ZControl* control : SampleControls) control->SetEnabled(Generator.Settings.CustomSample);
}

void ZSignalGeneratorAdvancedSettings::FinishSampleChange() {
  Generator.CopyBackSettings();
  Generator.Update();
  EnableSampleControls();
  Invalidate();
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZSignalGeneratorAdvancedSettings::OnLoadSample(ZClickEventPayload*) {
  ZString path;
  if (!AskAudioFileForAnalysis(*this, ZString("Load a custom sample"), path)) return;
  // The analysis sample's limit: a file above it is refused before it is decoded.
  if (ZFile::GetFileSize(path) > ZSignalGenerator::kMaxSampleFileBytes) {
    ShowGeneratorError(*this, ZException(ZString(), ZString("The sample is too long."), ZException::kGeneral));
    return;
  }
  ZSampleBuffer sample;
  try {
    sample.LoadAudioFile(path);
  } catch (const ZException&) {
    ShowAudioFileLoadError(*this, path);
    return;
  }
  try {
    Generator.SetCustomSample(sample);
  } catch (const ZException& e) {
    ShowGeneratorError(*this, e);
  }
  FinishSampleChange();
}

void ZSignalGeneratorAdvancedSettings::OnClearSample(ZClickEventPayload*) {
  try {
    Generator.ClearCustomSample();
  } catch (const ZException& e) {
    ShowGeneratorError(*this, e);
  }
  FinishSampleChange();
}

// --- Presets ---

bool ZSignalGeneratorAdvancedSettings::Store(ZXMLItem& node) {
  Generator.StoreOperations(ZStoreContext{ZStoreContext::kStoring, &node});
  return true;
}

bool ZSignalGeneratorAdvancedSettings::LoadState(ZXMLItem& node) {
  Generator.StoreOperations(ZStoreContext{0, &node});
  OnGeneratorParameters(nullptr);
  FinishSampleChange();
  return true;
}
