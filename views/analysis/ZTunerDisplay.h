#pragma once
// ZTunerDisplay: the tuner control. It paints the mono view (note, cents, frequency and a
// deviation bar from the mono detector) or the poly view (one cell per string from the poly
// analyser), switches the tuner on and off on a left click and opens its settings window on a
// right click. Either detector may be missing; the record both read belongs to the display.
//
// Threads: [GUI thread] everything; the detectors are fed elsewhere (ZTuner), the mono pitch is
// read under the detector's lock and the poly results as published whole frames.

#include <cstdint>

#include "core/ZRelaxedAtomic.h"
#include "draw/ZFont.h"
#include "dsp/analysis/ZPitchDetectionSettings.h"
#include "gui/ZControl.h"

class ZSpectralPitchAnalyzer;
class ZTunerPitchDetector;
class ZTunerSettingsWindow;

class ZTunerDisplay : public ZControl {
 public:
  // Layout flags.
  static constexpr uint8_t kColumns = 0x01;     // poly cells side by side, else rows from the bottom
  static constexpr uint8_t kOwnFonts = 0x02;    // fonts sized from the control, else the style's
  static constexpr uint8_t kLargeFonts = 0x04;  // style fonts 5 and 4, else 7 and 6
  static constexpr uint8_t kAutomatic = 0x08;   // the poly view only while 5 or more strings sound
  static constexpr uint8_t kNoPolyView = 0x10;  // always the mono view; feeds both detectors

  ZTunerDisplay(ZControl* parent, const ZString& id, ZSpectralPitchAnalyzer* analyzer,
                ZTunerPitchDetector* detector);
  ~ZTunerDisplay() override;

  void Paint(ZDrawer& drawer) override;
  // Repaints the whole control, only while the tuner is switched on.
  void InvalidateArea(const ZRect& area) override;
  int32_t OnEvent(ZInputEvent& event) override;
  // The help export documents the settings window a right click opens: the kept one, else one
  // made for the export.
  void ExportHelp(ZHelpExportContext& context) override;

  ZPitchDetectionSettings& GetSettings() noexcept { return *settingsInUse_; }
  ZTunerPitchDetector* GetDetector() const noexcept { return detector_; }
  ZSpectralPitchAnalyzer* GetAnalyzer() const noexcept { return analyzer_; }
  uint8_t GetLayoutFlags() const noexcept { return layoutFlags_; }
  void SetLayoutFlags(uint8_t flags) noexcept { layoutFlags_ = flags; }
  // The tuner-enabled flag with a detector, else the poly-tuner-enabled flag.
  bool IsSwitchedOn() const noexcept;
  // Null until the first right click.
  ZTunerSettingsWindow* GetSettingsWindow() const noexcept { return settingsWindow_; }

 private:
  void PaintDisabled(ZDrawer& drawer, const ZRect& r, uint32_t c);
  // False when the poly view has nothing to paint because the mono view should show instead.
  bool PaintPoly(ZDrawer& drawer, const ZRect& r, uint32_t c);
  void PaintMono(ZDrawer& drawer, const ZRect& r, uint32_t c);
  // The own font sized by width (height 0) or by height (width 0), in pixels; null when the
  // size is unusable.
  static ZFont* SizeFont(ZFont& font, int32_t width, int32_t height);
  void OnSettingsWindowDestroyed(ZControlEventPayload* payload);
  // Made on first use and kept.
  ZTunerSettingsWindow& SettingsWindow();

  ZTunerPitchDetector* detector_;
  ZSpectralPitchAnalyzer* analyzer_;
  ZFont noteFont_;
  ZFont smallFont_;
  ZFont polyFont_;
  // Deleted with the tuner, unless the tree the window lives in went first.
  ZTunerSettingsWindow* settingsWindow_ = nullptr;
  ZPitchDetectionSettings settings_;
  ZPitchDetectionSettings* settingsInUse_ = &settings_;
  ZRelaxedAtomic<uint8_t> layoutFlags_{kColumns | kAutomatic};  // the feed reads it too
};
