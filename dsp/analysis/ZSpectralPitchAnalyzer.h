#pragma once
// ZSpectralPitchAnalyzer: the poly tuner's analysis. Every frame (a hop of an eighth of about
// 16384 samples at 48000 Hz) it finds the spectrum's peaks and, for each of up to eight strings,
// searches them for the string's harmonic series near its target pitch; a found string gets the
// median of its harmonics' deviations in semitones, shown once two consecutive detections agree
// within a tenth of a semitone.
//
// Fed and set up by one thread at a time (the owner serialises them). The targets are written by
// the GUI thread as whole values; each analysed frame's results are published whole for the
// display (ZPolyTunerResults). Nothing allocates after SetSampleRate.

#include <array>
#include <cstdint>

#include "core/ZRelaxedAtomic.h"
#include "dsp/analysis/ZPitchDetectionSettings.h"
#include "dsp/analysis/ZPolyTunerResults.h"
#include "dsp/blocks/ZPitchEstimator.h"
#include "dsp/filters/ZSpectrumFrame.h"
#include "platform/ipp/IppMemory.h"

class ZSpectralPitchAnalyzer : public ZSpectrumFrame {
 public:
  static constexpr int32_t kStringCount = ZPolyTunerFrame::kStringCount;
  static constexpr int32_t kMaxPeaks = 256;
  static constexpr int32_t kMaxHarmonics = ZPitchDetectionFields::kMaxHarmonics;

  ZSpectralPitchAnalyzer();

  ZPitchDetectionSettings& GetSettings() noexcept { return *settings_; }
  // The record read from now on; the owner keeps it alive.
  void SetSettings(ZPitchDetectionSettings* settings) noexcept { settings_ = settings; }

  // Each string's target from its note and the base frequency; -1 for a negative note.
  void UpdateTargets() noexcept;
  double GetTarget(int32_t string) const noexcept { return targets_[static_cast<size_t>(string)]; }
  // Sizes the frame for rate Hz and sets the core up; forgets the collected samples.
  void SetSampleRate(double rate);
  double GetSampleRate() const noexcept { return sampleRate_; }
  // The core for frames of size overlapping by `overlap` at rate Hz, and room for the peaks.
  void SetupCore(double overlap, double rate, int32_t size);

  // Steps after the transform: bins magnitudes m and refined frequencies f (Hz) of one frame.
  void AnalysePeaks(const float* m, const double* f, int32_t bins) noexcept;

  // [any thread] The last analysed frame's results.
  ZPolyTunerFrame ReadResults() const noexcept { return results_.Read(); }

 protected:
  void OnSpectrum(int32_t size, float* spectrum) override;

 private:
  struct PeakRecord {
    double frequency;
    double level;
    bool used;
  };
  using Chosen = std::array<int32_t, kMaxHarmonics + 1>;  // record of harmonic 1..12

  void ClearDetected() noexcept;
  // Searches the records for string i's harmonic series; true with best chosen on success.
  bool MatchString(double target, int32_t harmonic, int32_t count, Chosen& best) noexcept;
  int32_t NearestRecord(double expected) const noexcept;
  double MedianDeviation(const Chosen& chosen, int32_t count, double target) noexcept;

  double sampleRate_ = 0.0;
  ZPitchEstimator core_;
  ipp::AlignedArray<int32_t> peaks_;
  int32_t peakCount_ = 0;
  std::array<ZRelaxedAtomic<double>, kStringCount> targets_{};
  ZPolyTunerFrame state_;  // detected flags and shown deviations, analysis side
  std::array<double, kStringCount> lastDeviations_{};
  ZPolyTunerResults results_;
  ZPitchDetectionSettings ownSettings_;
  ZPitchDetectionSettings* settings_ = &ownSettings_;

  // Per-frame scratch of fixed size.
  std::array<PeakRecord, kMaxPeaks> records_{};
  int32_t recordCount_ = 0;
  std::array<double, kMaxHarmonics> estimates_{};
};
