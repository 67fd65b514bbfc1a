#pragma once
// ZTunerPitchDetector: the tuner's mono detector. A pitch detector whose analysis length,
// frequency range, stabilisation and method come from a ZPitchDetectionSettings record (its own
// until an owner points it at another), with the detector's state guarded by its lock: the
// audio thread feeds under it, the GUI thread reads the pitch and re-configures under it.

#include <cstdint>

#include "core/ZLockable.h"
#include "core/ZString.h"
#include "dsp/analysis/ZPitchDetectionSettings.h"
#include "dsp/blocks/ZPitchDetector.h"

class ZTunerPitchDetector : public ZPitchDetector {
 public:
  ZTunerPitchDetector();

  ZCriticalSection& GetLock() noexcept { return lock_; }
  ZPitchDetectionSettings& GetSettings() noexcept { return *settings_; }
  // The record read from now on; the owner keeps it alive.
  void SetSettings(ZPitchDetectionSettings* settings) noexcept { settings_ = settings; }

  // [set-up, GUI] Sizes the analysis for rate Hz: about 4096 samples at 48000 Hz with high
  // accuracy, 16384 without; sets the estimator up and clears the frame, which forgets the
  // pitch. A rate below 1 changes nothing. Takes the lock, waiting.
  void SetSampleRate(double rate);
  double GetSampleRate() const noexcept { return sampleRate_; }
  // [GUI] Frequency range, stabilisation and method from the record, under the lock.
  void ApplySettings();

  // The detected note: frequency (Hz; the detector's value, 0 or below without a pitch), the
  // fraction of a semitone from the nearest note (-0.5 .. 0.5; half-way rounds to the even
  // semitone) and the note text ("A4"). False while no pitch is detected.
  bool GetNote(double& frequency, double& fraction, ZString& text);
  // The same conversion for a frequency above 0 and the base frequency of note 69.
  static void NoteOfFrequency(double frequency, double base, double& fraction, ZString& text);

 private:
  ZCriticalSection lock_;
  ZPitchDetectionSettings ownSettings_;
  ZPitchDetectionSettings* settings_ = &ownSettings_;
  double sampleRate_ = 0.0;
};
