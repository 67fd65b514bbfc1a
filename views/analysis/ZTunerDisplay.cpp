#include "views/analysis/ZTunerDisplay.h"

#include "dsp/analysis/ZSpectralPitchAnalyzer.h"
#include "dsp/analysis/ZTunerPitchDetector.h"
#include "gui/ZHelpHooks.h"
#include "gui/ZInputEvent.h"
#include "views/analysis/ZTunerSettingsWindow.h"

ZTunerDisplay::ZTunerDisplay(ZControl* parent, const ZString& id, ZSpectralPitchAnalyzer* analyzer,
                             ZTunerPitchDetector* detector)
    : ZControl(parent, id), detector_(detector), analyzer_(analyzer) {
  controlType = kDisplay;
  minClientSize = {300, 100};
  SetFontIndex(4);
}

ZTunerDisplay::~ZTunerDisplay() { delete settingsWindow_; }

void ZTunerDisplay::OnSettingsWindowDestroyed(ZControlEventPayload*) { settingsWindow_ = nullptr; }

bool ZTunerDisplay::IsSwitchedOn() const noexcept {
  return detector_ != nullptr ? settingsInUse_->TunerEnabled : settingsInUse_->PolyTunerEnabled;
}

void ZTunerDisplay::InvalidateArea(const ZRect&) {
  if (IsSwitchedOn()) ZControl::Invalidate();
}

ZTunerSettingsWindow& ZTunerDisplay::SettingsWindow() {
  if (settingsWindow_ == nullptr) {
    settingsWindow_ = new ZTunerSettingsWindow(*this);
    settingsWindow_->destructionEvent.AddListener(this, &ZTunerDisplay::OnSettingsWindowDestroyed);
  }
  return *settingsWindow_;
}

void ZTunerDisplay::ExportHelp(ZHelpExportContext& context) {
  if (ZHelpHooks::CanOpenSubWindows()) SettingsWindow().ShowAndExportHelp(context, ZString(), -1);
}

int32_t ZTunerDisplay::OnEvent(ZInputEvent& event) {
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftDoubleClick: {
      ZRelaxedAtomic<bool>& flag =
          detector_ != nullptr ? settingsInUse_->TunerEnabled : settingsInUse_->PolyTunerEnabled;
      flag = !flag;
      // The disabled text (or the running view) replaces what was painted.
      ZControl::Invalidate();
      return 1;
    }
    case ZInputEvent::kRightDown:
      SettingsWindow().OpenWindow();
      return 1;
    default:
      return ZControl::OnEvent(event);
  }
}
