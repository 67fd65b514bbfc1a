#include "views/shapes/ZSignalGeneratorEditor.h"

#include <algorithm>

#include "core/ZLibraryContext.h"
#include "draw/ZBitmap.h"
#include "io/ZXMLItem.h"
#include "modulation/ZShapeGenerator.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalGeneratorShapeValue.h"
#include "gui/ZButtonBase.h"
#include "gui/ZHelpExportContext.h"
#include "gui/ZHelpHooks.h"
#include "views/graph/ZGraphEditor.h"
// The sub-windows the editor owns go with it.
#include "views/shapes/ZSignalGeneratorAdvancedSettings.h"
#include "views/shapes/ZSignalGeneratorHarmonicsGenerator.h"
#include "views/shapes/ZSignalGeneratorShapeWindow.h"
#include "views/shapes/ZSignalGeneratorStepSequencer.h"
#include "views/shapes/ZSignalGeneratorViewer.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/presets/ZPresetBar.h"
#include "widgets/values/ZParameterBinding.h"

namespace {

std::unique_ptr<ZPercentValue> DepthValue() {
  auto value = std::make_unique<ZPercentValue>(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  value->SetIncrements(0.00025, 0.0025);
  return value;
}

// The generator's value events of the four knobs.
constexpr std::array<int32_t, 4> kKnobEvents = {
    ZSignalGenerator::kEventShape, ZSignalGenerator::kEventCustomMorph,
    ZSignalGenerator::kEventStepSequencer, ZSignalGenerator::kEventSmoothness};

}  // namespace

ZSignalGeneratorEditor::ZSignalGeneratorEditor(ZControl* parent, const ZString& id)
    : ZSignalGeneratorEditor(parent, id, nullptr) {}

ZSignalGeneratorEditor::ZSignalGeneratorEditor(ZControl* parent, const ZString& id,
                                               ZSignalGenerator* generator)
    : ZControl(parent, id),
      ownedGenerator_(generator == nullptr ? std::make_unique<ZSignalGenerator>() : nullptr),
      generator_(generator != nullptr ? generator : ownedGenerator_.get()),
      shapeValue_(std::make_unique<ZSignalGeneratorShapeValue>(
          ZValueRef<double>::Own(ZSignalGeneratorEditor::kSineShape))),
      depthValues_{DepthValue(), DepthValue(), DepthValue()},
      countValue_(std::make_unique<ZIntValue>(ZValueRef<int32_t>::Own(32), 1, 256)),
      layers_(generator_->Settings.Harmonics.Magnitudes.data(),
              generator_->Settings.Harmonics.Phases.data(), &generator_->Settings.Count) {
  controlType = kDisplay;
  shapeValue_->SetDefault(kSineShape);
  countValue_->SetDefault(32);
  countValue_->SetIncrements(1, 10);
  try {
    Build(parent, 0);
  } catch (...) {
    // The children point at the values and layers, which go before the control base.
    ReleasePresetManager();
    DestroyChildren();
    throw;
  }
}

ZSignalGeneratorEditor::~ZSignalGeneratorEditor() {
  ReleasePresetManager();
  DestroyChildren();
}

void ZSignalGeneratorEditor::DestroyChildren() noexcept {
  DestroySubWindows();
  shapeMenu_.reset();
  while (!children.empty()) delete children.back();  // a child leaves the list as it goes
}

const ZBitmap* ZSignalGeneratorEditor::ShapeIcon(int32_t index) const noexcept {
  return index >= 0 && index < kShapeCount ? shapeIcons_[static_cast<size_t>(index)].get()
                                           : nullptr;
}

// --- Generator <-> values ---

void ZSignalGeneratorEditor::StoreValues() {
  const ZWaitOrTryLockGuard lock = generator_->LockSettings();
  ZSignalGeneratorSettings::ShapeSettings& s = generator_->Settings.Shape;
  s.Shape = shapeValue_->Get();
  s.EnvelopeDepth = depthValues_[0]->Get();
  s.StepDepth = depthValues_[1]->Get();
  s.Smoothness = depthValues_[2]->Get();
  generator_->Settings.Count = countValue_->Get();
}

void ZSignalGeneratorEditor::RefreshFromGenerator() {
  {
    const ZWaitOrTryLockGuard lock = generator_->LockSettings();
    ZSignalGeneratorSettings& settings = generator_->Settings;
    shapeValue_->Set(settings.Shape.Shape);
    depthValues_[0]->Set(settings.Shape.EnvelopeDepth);
    depthValues_[1]->Set(settings.Shape.StepDepth);
    depthValues_[2]->Set(settings.Shape.Smoothness);
    // The count the graphs read stays inside what the value offers.
    settings.Count = std::clamp(settings.Count, 1, ZSignalGenerator::kHarmonicCount);
    countValue_->Set(settings.Count);
  }
  shapeValue_->Clamp();
  Invalidate();
  for (ZKnob* knob : knobs_) {
    if (knob != nullptr) knob->InvalidateArea(knob->clientRect);
  }
  if (countButton_ != nullptr) countButton_->InvalidateArea(countButton_->clientRect);
  Invalidate();
  SyncMode();
}

void ZSignalGeneratorEditor::SyncMode() {
  if (normalPanel_ == nullptr) return;
  const bool normal = generator_->Settings.Mode == ZSignalGeneratorSettings::kModeNormal;
  const bool harmonics = generator_->Settings.Mode == ZSignalGeneratorSettings::kModeHarmonics;
  normalButton_->SetSwitched(normal);
  harmonicsButton_->SetSwitched(harmonics);
  normalPanel_->SetVisible(normal);
  harmonicsPanel_->SetVisible(harmonics);
  convertButton_->SetEnabled(normal);
}

void ZSignalGeneratorEditor::ApplyGenerator() {
  generator_->CopyBackSettings();
  if (generator_->BoundShapeGenerator != nullptr) {
    // The owner renders at its next look at the changed flag.
    generator_->MarkChanged(true);
  } else {
    generator_->Update();
  }
}

void ZSignalGeneratorEditor::FinishEdit(int32_t shapeEvent) {
  if (shapeEvent >= 0) {
    ZSignalGeneratorEvent event{nullptr, generator_, -1};
    generator_->ShapeValueEvents[static_cast<size_t>(shapeEvent)].ExecuteImmediately(&event);
  }
  ApplyGenerator();
  Invalidate();
  if (viewer_ != nullptr) viewer_->Invalidate();
  ExecuteOnChange();
}

// --- Handlers ---

void ZSignalGeneratorEditor::OnModeButton(ZControlEventPayload* payload) {
  if (payload == nullptr || payload->control == nullptr) return;
  const auto mode = static_cast<int32_t>(
      payload->control->extensions.GetValue(kHandlerValueTag, ZSignalGeneratorSettings::kModeNormal));
  {
    const ZWaitOrTryLockGuard lock = generator_->LockSettings();
    generator_->Settings.Mode = mode;
  }
  generator_->CopyBackSettings();
  generator_->Update();
  SyncMode();
  Refresh();
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnConvert(ZClickEventPayload*) {
  generator_->ConvertToHarmonics();
  SyncMode();
  Refresh();
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnShapeButton(ZClickEventPayload* payload) {
  if (payload == nullptr || payload->control == nullptr) return;
  const auto shape = static_cast<int32_t>(payload->control->extensions.GetValue(kHandlerValueTag, 0));
  shapeValue_->Set(shape);
  StoreValues();
  if (generator_->BoundShapeGenerator == nullptr) {
    generator_->CopyBackSettings();
    generator_->Update();
  }
  knobs_[0]->RefreshValue();
  Invalidate();
  if (viewer_ != nullptr) viewer_->Invalidate();
  ZSignalGeneratorEvent event{nullptr, generator_, -1};
  generator_->ShapeValueEvents[ZSignalGenerator::kEventShape].ExecuteImmediately(&event);
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnKnobChanged(ZControlEventPayload* payload) {
  StoreValues();
  int32_t shapeEvent = -1;
  for (size_t i = 0; i < knobs_.size(); ++i) {
    if (payload != nullptr && payload->control == knobs_[i]) shapeEvent = kKnobEvents[i];
  }
  FinishEdit(shapeEvent);
}

void ZSignalGeneratorEditor::OnHarmonicCountChanged(ZControlEventPayload*) {
  StoreValues();
  generator_->CopyBackSettings();
  generator_->Update();
  UpdateHarmonicScale();
  Invalidate();
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnHarmonicsEdited(int32_t array, ZBarEditEvent* payload) {
  ZSignalGeneratorEvent event{nullptr, generator_, payload != nullptr ? payload->index : -1};
  generator_->HarmonicArrayEvents[static_cast<size_t>(array)].ExecuteImmediately(&event);
  ApplyGenerator();
  Invalidate();
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnSubWindowChange(ZControlEventPayload* payload) {
  if (payload != nullptr && payload->control == viewer_ && viewer_ != nullptr) {
    ZSignalGeneratorEvent event{nullptr, generator_, -1};
    generator_->ShapeValueEvents[ZSignalGenerator::kEventPhase].ExecuteImmediately(&event);
  }
  if (generator_->BoundShapeGenerator != nullptr && generator_->Settings.Assignable) {
    // The owner renders from the live copy, which takes the edit here.
    generator_->CopyBackSettings();
    generator_->MarkChanged(false);
  } else {
    generator_->CopyBackSettings();
    generator_->Update();
  }
  Invalidate();
  if (viewer_ != nullptr) viewer_->Invalidate();
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnGeneratorChanged(ZSignalGeneratorEvent*) {
  InvalidateArea(clientRect);
}

void ZSignalGeneratorEditor::UpdateHarmonicScale() {
  ZGraphScale& scale = layers_.Scale;
  if (magnitudeGraph_ != nullptr) magnitudeGraph_->AxisScaleX = nullptr;
  if (phaseGraph_ != nullptr) phaseGraph_->AxisScaleX = nullptr;
  {
    const ZLockGuard lock(scale.Lock, true, true);
    scale.Ticks.clear();
  }
  const int32_t n = std::max(1, generator_->Settings.Count);
  for (int32_t i = 0; i <= n; ++i) {
    scale.AddTick(static_cast<double>(i) / n,
                  ZCaptionRef::FromString(ZString::FromInteger(i, 10, 0, u' '),
                                          ZGraphScale::kLabelFlags));
  }
  if (magnitudeGraph_ != nullptr) magnitudeGraph_->AxisScaleX = &scale;
  if (phaseGraph_ != nullptr) phaseGraph_->AxisScaleX = &scale;
  Invalidate();
}

// --- Control operations ---

void ZSignalGeneratorEditor::ApplyStyle() {
  SyncMode();
  ZPresetBar::UpdatePresetButton(generator_->GetPresetManager());
  ZControl::ApplyStyle();
  RefreshFromGenerator();
}

void ZSignalGeneratorEditor::InvalidateArea(const ZRect&) { RefreshFromGenerator(); }

void ZSignalGeneratorEditor::StoreHelp(ZXMLItem& node) {
  ZString info;
  if (!helpText.IsEmpty()) {
    info = helpText;
    info.Append(ZLibraryContext::Get().builtInTexts.ExpandMacros(ZString("F_SignalGenerator")));
  }
  node.SetAttribute(ZXMLKey("info"), ZVariant(info));
}

void ZSignalGeneratorEditor::ExportHelp(ZHelpExportContext& record) {
  generator_->ConvertToHarmonics();
  SyncMode();
  // Mode 2 leaves the harmonics window out.
  ZHelpHooks* hooks = HelpExportMode != 2 ? ZHelpHooks::Installed() : nullptr;
  if (hooks != nullptr) hooks->ExportSubWindowHtml(*harmonicsPanel_, record, ZString("#"), 1);
  {
    const ZWaitOrTryLockGuard lock = generator_->LockSettings();
    generator_->Settings.Mode = ZSignalGeneratorSettings::kModeNormal;
  }
  SyncMode();
}

void ZSignalGeneratorEditor::ResetToDefaults() {
  ZControl::ResetToDefaults();
  generator_->ResetSettings(true);
  {
    const ZWaitOrTryLockGuard lock = generator_->LockSettings();
    ZSignalGeneratorSettings::ShapeSettings& s = generator_->Settings.Shape;
    s.EnvelopeDepth = 0.25;
    s.StepDepth = 0.25;
    s.Smoothness = 0.5;
  }
  ApplyGenerator();
  RefreshFromGenerator();
}

namespace {

// A top-level window that keeps no state of its contents leaves the generator out.
bool KeepsGeneratorState(const ZControl& editor) {
  return !editor.IsTopLevel() || editor.HasFlag(ZControlFlag::SaveSubControlState);
}

}  // namespace

bool ZSignalGeneratorEditor::StoreControlState(ZXMLItem& node) {
  bool stored = ZControl::StoreControlState(node);
  if (KeepsGeneratorState(*this)) {
    generator_->Store(*node.GetOrAddSubItem(ZString("value")));
    stored = true;
  }
  return stored;
}

void ZSignalGeneratorEditor::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  if (!KeepsGeneratorState(*this)) return;
  if (ZXMLItem* value = node.FindSubItem(ZString("value"))) {
    generator_->LoadState(*value);
    generator_->CopyBackSettings();
    generator_->Update();
    RefreshFromGenerator();
  }
}
