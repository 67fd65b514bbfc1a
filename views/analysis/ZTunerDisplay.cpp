#include "views/analysis/ZTunerDisplay.h"

#include <memory>
#include <utility>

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
  // One whose window system went with an earlier opening of the editor is made anew.
  if (settingsWindow_ != nullptr && settingsWindow_->NativeRecord() == nullptr)
    delete std::exchange(settingsWindow_, nullptr);
  if (settingsWindow_ == nullptr) {
    settingsWindow_ = new ZTunerSettingsWindow(*this);
    settingsWindow_->destructionEvent.AddListener(this, &ZTunerDisplay::OnSettingsWindowDestroyed);
  }
  return *settingsWindow_;
}

void ZTunerDisplay::ExportHelp(ZHelpExportContext& context) {
  if (!ZHelpHooks::CanOpenSubWindows(*this)) return;
  if (settingsWindow_ != nullptr && settingsWindow_->NativeRecord() != nullptr) {
    settingsWindow_->ShowAndExportHelp(context, ZString(), -1);
    return;
  }
  // Made for the export alone: none is left on a window system that goes with the run.
  const auto window = std::make_unique<ZTunerSettingsWindow>(*this);
  window->ShowAndExportHelp(context, ZString(), -1);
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
