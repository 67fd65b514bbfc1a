#pragma once
// ZTunerSettingsWindow: "Tuner settings", the window a right click on a tuner opens. It edits the
// tuner's record in place (base frequency, the mono detector's method and accuracy, the eight
// string notes), keeps presets of the record in the folder "TunerSettings" and re-configures the
// tuner's detectors after each change: the mono detector under its lock, the poly targets as
// whole values.
//
// The value objects below bind the record's fields for the window's controls (base-frequency
// knob, mode switcher, eight note value buttons; the high-accuracy checkbox keeps its own state
// and writes the record when toggled); each control's change event runs its listener.
//
// Threads: [GUI thread] everything.

#include <array>
#include <cstdint>
#include <memory>

#include "gui/ZControl.h"
#include "plugin/presets/ZPresetManager.h"
#include "values/ZChoiceValue.h"
#include "values/ZNumericValue.h"
#include "values/ZValueVariants.h"

class ZCheckBox;
class ZPanel;
class ZTunerDisplay;

class ZTunerSettingsWindow : public ZControl {
 public:
  static constexpr char kFolder[] = "TunerSettings";

  explicit ZTunerSettingsWindow(ZTunerDisplay& tuner);
  ~ZTunerSettingsWindow() override;

  ZTunerDisplay& GetTuner() const noexcept { return tuner_; }
  ZPresetManager& GetPresetManager() noexcept { return presets_; }
  ZPanel& GetTunerPanel() const noexcept { return *tunerPanel_; }
  ZPanel& GetPolyTunerPanel() const noexcept { return *polyTunerPanel_; }

  // The knob's value: 400 to 480 Hz, "{0.2} Hz" (OnNoteChanged).
  ZNumericValue& GetBaseFrequencyValue() noexcept { return *baseFrequency_; }
  // The switcher's value (OnModeChanged); the checkbox's is the record's high accuracy
  // (OnHighAccuracyChanged).
  ZPitchDetectionModeValue& GetModeValue() noexcept { return *mode_; }
  // Note i - 1 of button "Note" i: -1 ("Off") to 127 (OnNoteChanged).
  ZNoteValue& GetNoteValue(int32_t index) noexcept { return *notes_[static_cast<size_t>(index)]; }

  // A preset or pasted settings were loaded into the record: both detectors.
  void OnSettingsChanged(ZPresetManagerEvent* event);
  // The mono detector's range, stabilisation and method, without resizing its analysis.
  void OnModeChanged(ZControlEventPayload* event);
  // The mono detector's analysis length for its current rate.
  void OnHighAccuracyChanged(ZControlEventPayload* event);
  // The poly targets from the notes and the base frequency.
  void OnNoteChanged(ZControlEventPayload* event);
  // The checkbox's state into the record, then the analysis length.
  void OnHighAccuracyToggled(ZControlEventPayload* event);

 private:
  ZPanel& AddPanel(const char* caption, bool enabled);

  ZTunerDisplay& tuner_;
  ZPresetManager presets_;
  ZPanel* tunerPanel_ = nullptr;      // children: the window owns them
  ZPanel* polyTunerPanel_ = nullptr;
  ZCheckBox* highAccuracy_ = nullptr;  // a child of the tuner panel
  std::unique_ptr<ZNumericValue> baseFrequency_;
  std::unique_ptr<ZPitchDetectionModeValue> mode_;
  std::array<std::unique_ptr<ZNoteValue>, 8> notes_;
};
