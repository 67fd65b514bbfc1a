#include "dsp/analysis/ZSpectralPitchAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "dsp/analysis/ZSpectralPeaks.h"
#include "dsp/blocks/ZPitchDetector.h"

namespace {

constexpr double kSemitoneDown = 0.943874313;  // 2^(-1/12)
constexpr double kSemitoneUp = 1.059463094;    // 2^(1/12)
constexpr double kWorstDeviation = 1.7e308;
constexpr float kWeakestFrame = 10.0f;
constexpr double kHysteresis = 0.1;  // semitones

}  // namespace

ZSpectralPitchAnalyzer::ZSpectralPitchAnalyzer() {
  SetOverlap(0.875);
  UpdateTargets();
}

void ZSpectralPitchAnalyzer::UpdateTargets() noexcept {
  const double base = settings_->BaseFrequency;
  for (int32_t i = 0; i < kStringCount; ++i) {
    const int32_t note = settings_->Notes[static_cast<size_t>(i)];
    targets_[static_cast<size_t>(i)] = note < 0 ? -1.0 : base * std::exp2((note - 69) / 12.0);
  }
}

void ZSpectralPitchAnalyzer::SetSampleRate(double rate) {
  sampleRate_ = rate;
  const int32_t size = ZPitchFrameSize(rate, 14);
  SetSize(size);
  Clear();
  core_.SetFrequencyRange(20.0, 20000.0);
  core_.SetProductPasses(0);
  SetupCore(GetOverlap(), rate, size);
}

void ZSpectralPitchAnalyzer::SetupCore(double overlap, double rate, int32_t size) {
  core_.Setup(overlap, rate, size);
  peaks_.Resize(size / 2);
}

void ZSpectralPitchAnalyzer::OnSpectrum(int32_t size, float* spectrum) {
  const int32_t bins = size / 2;
  if (core_.GetFFTSize() != size || peaks_.Size() < bins) return;
  core_.AnalyseFrame(spectrum, 1, bins);
  AnalysePeaks(core_.GetMagnitudes(), core_.GetBinFrequencies(), bins);
}

void ZSpectralPitchAnalyzer::ClearDetected() noexcept {
  state_.detected.fill(false);
  results_.Publish(state_);
}

void ZSpectralPitchAnalyzer::AnalysePeaks(const float* m, const double* f, int32_t bins) noexcept {
  int32_t* peaks = peaks_.Data();
  peakCount_ = FindSpectralPeaks(m, bins, peaks, nullptr, peaks_.Size());
  float strongest = 0.0f;
  for (int32_t p = 0; p < peakCount_; ++p) strongest = std::max(strongest, m[peaks[p]]);
  if (peakCount_ == 0 || strongest < kWeakestFrame) return ClearDetected();

  const ZPitchDetectionSettings& s = *settings_;
  const double d = strongest;
  const double gate = s.LevelThreshold * d;
  recordCount_ = 0;
  for (int32_t p = 0; p < peakCount_ && recordCount_ < kMaxPeaks; ++p) {
    const int32_t j = peaks[p];
    if (m[j] < gate) continue;
    records_[static_cast<size_t>(recordCount_++)] = {f[j], std::max(m[j] / d, 1e-10), false};
  }
  // An out-of-range count would index the 12-entry harmonic arrays beyond their end.
  const int32_t h = s.UsableHarmonicCount();
  if (recordCount_ < h) return ClearDetected();

  for (int32_t i = 0; i < kStringCount; ++i) {
    const double target = targets_[static_cast<size_t>(i)];
    if (!(target > 0.0)) continue;
    Chosen best{};
    if (!MatchString(target, i < 3 ? 1 : h, h, best)) {
      state_.detected[static_cast<size_t>(i)] = false;
      continue;
    }
    state_.detected[static_cast<size_t>(i)] = true;
    const double deviation = MedianDeviation(best, h, target);
    double& last = lastDeviations_[static_cast<size_t>(i)];
    if (std::fabs(deviation - last) < kHysteresis) state_.deviation[static_cast<size_t>(i)] = deviation;
    last = deviation;
    for (int32_t k = 1; k <= h; ++k) records_[static_cast<size_t>(best[static_cast<size_t>(k)])].used = true;
  }
  results_.Publish(state_);
}

int32_t ZSpectralPitchAnalyzer::NearestRecord(double expected) const noexcept {
  int32_t nearest = 0;
  double nearestDistance = kWorstDeviation;
  for (int32_t r = 0; r < recordCount_; ++r) {
    const PeakRecord& record = records_[static_cast<size_t>(r)];
    double distance = std::fabs(record.frequency - expected);
    if (record.used) distance *= 2.0;
    if (distance < nearestDistance) {
      nearest = r;
      nearestDistance = distance;
    }
    if (record.frequency > expected) break;
  }
  return nearest;
}

bool ZSpectralPitchAnalyzer::MatchString(double target, int32_t harmonic, int32_t count,
                                         Chosen& best) noexcept {
  const ZPitchDetectionSettings& s = *settings_;
  const double lower = harmonic * target * kSemitoneDown;
  const double upper = harmonic * target * kSemitoneUp;
  const double maxDeviation = s.MaxHarmonicDeviation;
  const double minLevel = count * s.MinAverageLevel;
  bool accepted = false;
  // The first pass prefers peaks no earlier string took; the second allows them.
  for (int32_t pass = 0; pass < 2 && !accepted; ++pass) {
    double bestDeviation = kWorstDeviation;
    for (int32_t c = 0; c < recordCount_; ++c) {
      const PeakRecord& candidate = records_[static_cast<size_t>(c)];
      if (pass == 0 && candidate.used) continue;
      const double frequency = candidate.frequency;
      if (frequency < lower) continue;
      if (frequency >= upper) break;
      Chosen chosen{};
      chosen[static_cast<size_t>(harmonic)] = c;
      double level = candidate.level;
      double deviation = 0.0;
      bool matched = true;
      for (int32_t k = 1; k <= count; ++k) {
        if (k == harmonic) continue;
        const double expected = k * frequency / harmonic;
        const int32_t r = NearestRecord(expected);
        const PeakRecord& record = records_[static_cast<size_t>(r)];
        const double distance = std::fabs(record.frequency - expected);
        if (distance >= maxDeviation * expected) {
          matched = false;
          break;
        }
        chosen[static_cast<size_t>(k)] = r;
        deviation += distance / expected;
        level += record.level;
      }
      if (matched && level >= minLevel && deviation < bestDeviation) {
        best = chosen;
        bestDeviation = deviation;
        accepted = true;
      }
    }
  }
  return accepted;
}

double ZSpectralPitchAnalyzer::MedianDeviation(const Chosen& chosen, int32_t count,
                                               double target) noexcept {
  const double inverse = 1.0 / target;
  for (int32_t k = 0; k < count; ++k) {
    const double estimate =
        records_[static_cast<size_t>(chosen[static_cast<size_t>(k + 1)])].frequency / (k + 1);
    estimates_[static_cast<size_t>(k)] = std::log(estimate * inverse) * 1.4426950408889634 * 12.0;
  }
  std::sort(estimates_.begin(), estimates_.begin() + count);
  return estimates_[static_cast<size_t>(count / 2)];
}
