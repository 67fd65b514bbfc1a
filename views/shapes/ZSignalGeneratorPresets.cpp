// The signal-generator editor's use of the generator's presets: the preset bar on the editor,
// the "Presets" and "Randomize" button pairs, and the refresh after a load.
#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/presets/ZPresetManager.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/presets/ZPresetBar.h"

void ZSignalGeneratorEditor::BuildPresetBar() {
  ZPresetManager& presets = generator_->GetPresetManager();
  presets.SetFolder(generator_, ZString(ZSignalGenerator::kPresetFolder), this, ZString());
  ZPresetBar::CreateEditorBar(presets, *this);
  presets.PresetLoaded.AddListener(this, &ZSignalGeneratorEditor::OnPresetLoaded);
}

void ZSignalGeneratorEditor::ReleasePresetManager() noexcept {
  ZPresetManager& presets = generator_->GetPresetManager();
  if (presets.GetEditorControl() != this) return;
  // An outside generator outlives the editor: its window and its pointer to the editor go.
  presets.DeletePresetsWindow();
  presets.SetFolder(generator_, presets.GetBaseName(), nullptr, ZString());
}

void ZSignalGeneratorEditor::AddPresetButtonPair(ZControl& owner, ZSideLayout& layout) {
  layout.Attach(*new ZButton(&owner, ZString("Presets"), ZCaptionRef::FromIcon(ZPresetBar::kPresetsIcon, 0),
                             ZClickHandler(this, &ZSignalGeneratorEditor::OnPresetsButton)));
  layout.Attach(*new ZButton(&owner, ZString("Randomize"), ZCaptionRef::FromIcon(ZPresetBar::kRandomIcon, 0),
                             ZClickHandler(this, &ZSignalGeneratorEditor::OnRandomizeButton)));
}

void ZSignalGeneratorEditor::OnPresetLoaded(ZPresetManagerEvent*) {
  Refresh();
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnPresetsButton(ZClickEventPayload* payload) {
  ZControl* clicked = payload != nullptr && payload->control != nullptr ? payload->control : this;
  ZPresetBar::OnPresetsButton(generator_->GetPresetManager(), *clicked);
}

void ZSignalGeneratorEditor::OnRandomizeButton(ZClickEventPayload*) {
  ZPresetBar::OnRandomizeButton(generator_->GetPresetManager(), this);
}
