#include "views/analysis/ZTunerSettingsWindow.h"

#include <algorithm>
#include <cmath>

#include "dsp/analysis/ZSpectralPitchAnalyzer.h"
#include "dsp/analysis/ZTunerPitchDetector.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "views/analysis/ZTunerDisplay.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZSwitcher.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

constexpr int32_t kTunerPanelCaption = 2;
constexpr int32_t kTunerLabelFlags = 24;

ZCaptionRef TunerLabel(const ZString& text) { return ZCaptionRef::FromString(text, kTunerLabelFlags); }

// The top of the tree the tuner lives in, where its windows are made.
ZControl* TunerWindowParent(ZTunerDisplay& tuner) { return tuner.GuiRoot(); }

}  // namespace

ZTunerSettingsWindow::ZTunerSettingsWindow(ZTunerDisplay& tuner)
    : ZControl(TunerWindowParent(tuner), ZString(kFolder)), tuner_(tuner) {
  ZControl* owner = tuner.HasFlag(ZControlFlag::CreatesWindows) ? nullptr : &tuner;
  InitAsWindow(owner, ZString("Tuner settings"), false, {0, 0}, {0, 0}, false);

  ZPitchDetectionSettings& record = tuner.GetSettings();
  presets_.SetFolder(&record, ZString(kFolder), this, ZString());
  presets_.PresetLoaded.AddListener(this, &ZTunerSettingsWindow::OnSettingsChanged);
  ZPresetBar::CreatePresetButtons(presets_, *this, 1, false, true, true);
  AttachCloseButton(ZCaptionRef());  // the button's own "Close"

  // Each value clamps its field into its range as it binds: an old preset's 390 Hz reads 400.
  baseFrequency_ = std::make_unique<ZNumericValue>(
      ZValueRef<double>::Bind(record.BaseFrequency.Cell()), 400.0, 480.0);
  baseFrequency_->SetDefault(440.0);
  baseFrequency_->SetIncrements(0.02, 0.2);
  baseFrequency_->SetFormat(ZString("{0.2} Hz"));
  auto* top = new ZSideLayout(*this, ZSideLayout::kTop);  // in layouts
  auto* knob = new ZKnob(this, ZString("BaseFrequency"), baseFrequency_.get(), false);  // a child
  knob->SetLabel(TunerLabel(ZString("Base frequency")));
  knob->SetHelpText(ZString(
      "<name>Base frequency</name> defines the pitch standard, the predefined middle A "
      "frequency, which is normally 440Hz, but you may want to define it differently for "
      "specific musical purposes."));
  top->Attach(*knob);
  knob->changeEvents[0].AddListener(this, &ZTunerSettingsWindow::OnNoteChanged);

  tunerPanel_ = &AddPanel("Tuner settings", tuner.GetDetector() != nullptr);
  mode_ = std::make_unique<ZPitchDetectionModeValue>(
      ZValueRef<int32_t>::Bind(record.PitchDetectionMode.Cell()));
  mode_->Clamp();
  auto* switcher = new ZSwitcher(tunerPanel_, ZString("PitchDetectionMode"), mode_.get(), false);
  AddLabel(*tunerPanel_, TunerLabel(ZString("Pitch detection mode")), *switcher);
  switcher->changeEvents[0].AddListener(this, &ZTunerSettingsWindow::OnModeChanged);
  highAccuracy_ = new ZCheckBox(tunerPanel_, ZString("HighAccuracy"),
                                TunerLabel(ZString("High accuracy detector")),
                                ZCheckStateRef::Of(record.HighAccuracy ? 1 : 0));
  (new ZSideLayout(*tunerPanel_, ZSideLayout::kTop))->Attach(*highAccuracy_);
  highAccuracy_->changeEvents[0].AddListener(this, &ZTunerSettingsWindow::OnHighAccuracyToggled);

  polyTunerPanel_ = &AddPanel("PolyTuner settings", tuner.GetAnalyzer() != nullptr);
  for (size_t i = 0; i < notes_.size(); ++i) {
    notes_[i] = std::make_unique<ZNoteValue>(ZValueRef<int32_t>::Bind(record.Notes[i].Cell()), -1, 127);
    notes_[i]->SetIncrements(1, 10);
    const ZString number = ZString::FromInteger(static_cast<int32_t>(i) + 1, 10, 0, u' ');
    ZString name(u"Note");
    name.Append(number);
    ZString caption(u"Note ");
    caption.Append(number);
    auto* button = new ZValueButton(polyTunerPanel_, name, notes_[i].get(), false);
    AddLabel(*polyTunerPanel_, TunerLabel(caption), *button);
    button->changeEvents[0].AddListener(this, &ZTunerSettingsWindow::OnNoteChanged);
  }
}

ZTunerSettingsWindow::~ZTunerSettingsWindow() = default;

ZPanel& ZTunerSettingsWindow::AddPanel(const char* caption, bool enabled) {
  auto* panel = new ZPanel(this, ZString("Tuner"), true);  // a child: the window owns it
  (new ZSideLayout(*this, ZSideLayout::kTop))->Attach(*panel);
  panel->SetCaption(ZString::FromCString(caption), kTunerPanelCaption);
  panel->SetEnabled(enabled);
  auto* spacer = new ZControl(panel, ZString());
  spacer->controlType = kEmpty;
  spacer->minClientSize = {8, 8};
  (new ZSideLayout(*panel, ZSideLayout::kTop))->Attach(*spacer);
  new ZGridLayout(*panel, 2);  // in the panel's layouts
  return *panel;
}

void ZTunerSettingsWindow::OnSettingsChanged(ZPresetManagerEvent*) {
  // The check box holds its own copy of the flag: show what the preset set.
  highAccuracy_->SetState(ZCheckStateRef::Of(tuner_.GetSettings().HighAccuracy ? 1 : 0));
  if (ZTunerPitchDetector* detector = tuner_.GetDetector()) {
    detector->ApplySettings();
    detector->SetSampleRate(detector->GetSampleRate());
  }
  if (ZSpectralPitchAnalyzer* analyzer = tuner_.GetAnalyzer()) analyzer->UpdateTargets();
}

void ZTunerSettingsWindow::OnModeChanged(ZControlEventPayload*) {
  if (ZTunerPitchDetector* detector = tuner_.GetDetector()) detector->ApplySettings();
}

void ZTunerSettingsWindow::OnHighAccuracyToggled(ZControlEventPayload* event) {
  tuner_.GetSettings().HighAccuracy = highAccuracy_->GetState() != 0;
  OnHighAccuracyChanged(event);
}

void ZTunerSettingsWindow::OnHighAccuracyChanged(ZControlEventPayload*) {
  if (ZTunerPitchDetector* detector = tuner_.GetDetector())
    detector->SetSampleRate(detector->GetSampleRate());
}

void ZTunerSettingsWindow::OnNoteChanged(ZControlEventPayload*) {
  if (ZSpectralPitchAnalyzer* analyzer = tuner_.GetAnalyzer()) analyzer->UpdateTargets();
}
