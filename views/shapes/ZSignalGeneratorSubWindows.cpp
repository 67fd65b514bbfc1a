// The signal-generator editor's windows: advanced settings, step sequencer and custom shape,
// their buttons, help exports, and the Randomize button.
#include <memory>

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "modulation/ZSignalGenerator.h"
#include "views/shapes/ZSignalGeneratorAdvancedSettings.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "views/shapes/ZSignalGeneratorHarmonicsGenerator.h"
#include "views/shapes/ZSignalGeneratorShapeWindow.h"
#include "views/shapes/ZSignalGeneratorStepSequencer.h"
#include "widgets/controls/ZPanel.h"

namespace {

constexpr int32_t kSubWindowLabelFlags = 24;
constexpr int32_t kGraphIcon = 126;
constexpr int32_t kAnalyseIcon = 137;
constexpr int32_t kRandomizeIcon = 112;
constexpr int32_t kGeneratorButtonWidth = 32;
constexpr uint8_t kCtrlKey = 0x10;

ZCaptionRef IconWithText(int32_t icon, const char* text) {
  ZCaptionRef caption = ZCaptionRef::FromIcon(icon, 0);
  caption.SetText(ZString::FromCString(text));
  return caption;
}

// Builds the window when the field is empty (or holds a hidden one, which goes), opens it and
// tells the editor of its edits.
template <class Window, class... Args>
void OpenFresh(std::unique_ptr<Window>& field, ZSignalGeneratorEditor& editor, Args&... args) {
  if (field != nullptr) {
    field->HideWindow();
    field.reset();
  }
  field = std::make_unique<Window>(args...);
  field->changeEvents[0].AddListener(&editor, &ZSignalGeneratorEditor::OnSubWindowChange);
  field->OpenWindow();
}

// A kept window: hidden when shown, shown when hidden, built on first use.
template <class Window>
void ToggleKept(std::unique_ptr<Window>& field, ZSignalGeneratorEditor& editor, ZSignalGenerator& generator) {
  if (field == nullptr) {
    OpenFresh(field, editor, generator, editor);
  } else if (ZSignalGeneratorEditor::IsWindowShown(field.get())) {
    field->HideWindow();
  } else {
    field->OpenWindow();
  }
}

// The help export of a window built for it alone and destroyed after.
template <class Window, class... Args>
void ExportFromTemporary(ZHelpExportPayload* payload, Args&... args) {
  if (payload == nullptr || payload->context == nullptr) return;
  Window window(args...);
  window.ShowAndExportHelp(*payload->context, ZString(), -1);
}

}  // namespace

bool ZSignalGeneratorEditor::IsWindowShown(const ZControl* window) noexcept {
  return window != nullptr && window->size.x > 0 && window->size.y > 0 && window->IsVisibleInTree();
}

void ZSignalGeneratorEditor::DestroySubWindows() noexcept {
  customShapeWindow_.reset();
  stepSequencerWindow_.reset();
  harmonicsWindow_.reset();
  advancedSettingsWindow_.reset();
}

void ZSignalGeneratorEditor::BuildSubWindowButtons(ZPanel& custom, ZPanel& step, ZPanel& advanced) {
  auto* edit = new ZButton(&custom, ZString("edit"), IconWithText(kGraphIcon, "Edit"),
                           ZClickHandler(this, &ZSignalGeneratorEditor::OnEditCustomShape));
  edit->SetHelpText(ZString("<name><img icon=graph> Edit</name> button shows the custom shape editor."));
  edit->helpExportEvent.AddListener(this, &ZSignalGeneratorEditor::OnExportCustomShapeHelp);
  (new ZSideLayout(custom, ZSideLayout::kBottom))->Attach(*edit);  // owned by the panel

  auto* steps = new ZButton(&step, ZString("edit"), IconWithText(kAnalyseIcon, "Edit"),
                            ZClickHandler(this, &ZSignalGeneratorEditor::OnStepSequencer));
  steps->SetHelpText(ZString("<name><img icon=analyse> Edit</name> button shows the step sequencer editor."));
  steps->helpExportEvent.AddListener(this, &ZSignalGeneratorEditor::OnExportStepSequencerHelp);
  (new ZSideLayout(step, ZSideLayout::kBottom))->Attach(*steps);

  auto* button = new ZButton(&advanced, ZString("Advanced"),
                             ZCaptionRef::FromString(ZString("Advanced"), kSubWindowLabelFlags),
                             ZClickHandler(this, &ZSignalGeneratorEditor::OnAdvancedSettings));
  button->SetHelpText(ZString(
      "<name>Advanced</name> button displays an additional window with more advanced settings for "
      "post-processing the signal shape, such as harmonics or custom transformations."));
  button->helpExportEvent.AddListener(this, &ZSignalGeneratorEditor::OnExportAdvancedSettingsHelp);
  advanced.SetPrimaryChild(button);
  AddPresetButtonPair(advanced, *new ZSideLayout(advanced, ZSideLayout::kBottom));  // the panel's layout
}

void ZSignalGeneratorEditor::BuildHarmonicsButtons(ZPanel& side) {
  auto* generator = new ZButton(&side, ZString("Generator"),
                                ZCaptionRef::FromString(ZString("Generator"), kSubWindowLabelFlags),
                                ZClickHandler(this, &ZSignalGeneratorEditor::OnHarmonicsGenerator));
  generator->minClientSize.x = kGeneratorButtonWidth;
  generator->SetHelpText(ZString(
      "<name>Generator</name> button shows a powerful harmonics generator, which can create "
      "unlimited number of various timbres and even analyze a sample and extract harmonics from it."));
  generator->helpExportEvent.AddListener(this, &ZSignalGeneratorEditor::OnExportHarmonicsGeneratorHelp);
  auto* random = new ZButton(&side, ZString("Random"), ZCaptionRef::FromIcon(kRandomizeIcon, 0),
                             ZClickHandler(this, &ZSignalGeneratorEditor::OnRandomize));
  random->SetHelpText(ZString(
      "<name><img icon=randomize> Randomize</name> button selects random parameters for the "
      "harmonics generator, so you can use it to get a random sound character instantly. Hold "
      "<control>Ctrl</control> to slightly modify existing generator settings instead of "
      "completely changing them."));
  auto* presets = new ZPanel(&side, ZString(), false);  // owned by the side panel
  AddPresetButtonPair(*presets, *new ZSideLayout(*presets, ZSideLayout::kTop));
}

void ZSignalGeneratorEditor::OnAdvancedSettings(ZClickEventPayload*) {
  ToggleKept(advancedSettingsWindow_, *this, *generator_);
}

void ZSignalGeneratorEditor::OnHarmonicsGenerator(ZClickEventPayload*) {
  ToggleKept(harmonicsWindow_, *this, *generator_);
}

void ZSignalGeneratorEditor::OnStepSequencer(ZClickEventPayload*) {
  if (stepSequencerWindow_ != nullptr && IsWindowShown(stepSequencerWindow_.get())) {
    stepSequencerWindow_->HideWindow();
    stepSequencerWindow_.reset();
    return;
  }
  OpenFresh(stepSequencerWindow_, *this, *this);
}

void ZSignalGeneratorEditor::OnEditCustomShape(ZClickEventPayload*) {
  if (customShapeWindow_ != nullptr && IsWindowShown(customShapeWindow_.get())) {
    customShapeWindow_->HideWindow();
    customShapeWindow_.reset();
    return;
  }
  OpenFresh(customShapeWindow_, *this, *this, *generator_);
}

void ZSignalGeneratorEditor::OnExportAdvancedSettingsHelp(ZHelpExportPayload* payload) {
  ExportFromTemporary<ZSignalGeneratorAdvancedSettings>(payload, *generator_, *this);
}

void ZSignalGeneratorEditor::OnExportHarmonicsGeneratorHelp(ZHelpExportPayload* payload) {
  ExportFromTemporary<ZSignalGeneratorHarmonicsGenerator>(payload, *generator_, *this);
}

void ZSignalGeneratorEditor::OnExportStepSequencerHelp(ZHelpExportPayload* payload) {
  ExportFromTemporary<ZSignalGeneratorStepSequencer>(payload, *this);
}

void ZSignalGeneratorEditor::OnExportCustomShapeHelp(ZHelpExportPayload* payload) {
  ExportFromTemporary<ZSignalGeneratorShapeWindow>(payload, *this, *generator_);
}

void ZSignalGeneratorEditor::OnRandomize(ZClickEventPayload* payload) {
  const ZControl* sender = payload != nullptr && payload->control != nullptr ? payload->control : this;
  const double amount = (sender->GetModifierKeys() & kCtrlKey) != 0 ? 0.1 : 1.0;
  generator_->Randomize(amount);
  {
    const ZWaitOrTryLockGuard lock = generator_->LockSettings();
    generator_->BuildHarmonicSpectrum(generator_->Settings.Harmonics);
  }
  generator_->CopyBackSettings();
  generator_->MarkChanged(true);
  InvalidateArea(clientRect);
  ExecuteOnChange();
}
