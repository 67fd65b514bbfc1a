#pragma once
// ZTuner: the editor's tuner, a tuner display that owns its two detectors and points both at
// its record. The plug-in feeds it from one of its 16 analysis taps through a slot that the tuner
// fills when it is attached and empties when it goes.
//
// Threads: [audio thread] ProcessAudio (under the plug-in's display lock, which also serialises
// SetSampleRate); everything else on the GUI thread.

#include <cstdint>

#include "dsp/analysis/ZSpectralPitchAnalyzer.h"
#include "dsp/analysis/ZTunerPitchDetector.h"
#include "views/analysis/ZTunerDisplay.h"

struct ZAnalysisDisplays;
class ZXMLItem;

class ZTuner : public ZTunerDisplay {
 public:
  static constexpr char kInvalidSource[] = "Tuner has invalid source.";
  // Strings that a description's "notes" may set.
  static constexpr int32_t kDescribedNotes = 6;

  ZTuner(ZControl* parent, const ZString& id);
  ~ZTuner() override;

  // The "tuner" element: "source" (1 to 16, else ZException kInvalidSource), "notes" (up to six
  // comma-separated MIDI notes for strings 1 to 6), "polytuner" 0 for no poly view. Rows and own
  // fonts; control type 1. Returns the tap index (source - 1).
  int32_t Configure(ZXMLItem& element);
  // Takes the tap's pitch-display slot under the display lock (what was there goes).
  void AttachToTap(ZAnalysisDisplays& displays, int32_t tap);

  // [audio thread] One block of the tap's first channel. Never waits: a detector that the GUI
  // holds misses the block.
  void ProcessAudio(const float* samples, int32_t count) noexcept;
  // [set-up] Targets, then both detectors for the rate.
  void SetSampleRate(double rate);

  ZTunerPitchDetector& Detector() noexcept { return detector_; }
  ZSpectralPitchAnalyzer& Analyzer() noexcept { return analyzer_; }

 private:
  class TapFeed;
  // Empties the slot this tuner holds, if it still holds it.
  void Detach();

  ZTunerPitchDetector detector_;
  ZSpectralPitchAnalyzer analyzer_;
  ZAnalysisDisplays* displays_ = nullptr;
  int32_t tap_ = -1;
};
