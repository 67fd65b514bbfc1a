#include "dsp/analysis/ZTunerPitchDetector.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueTexts.h"

namespace {

constexpr double kSemitonesPerNeper = 17.31234049066756;  // 12 / ln 2
// Keeps the semitone count positive for every audible frequency: note 69 lies at 1269.
constexpr double kSemitoneOffset = 1269.0;

}  // namespace

ZTunerPitchDetector::ZTunerPitchDetector() {
  ZPitchEstimator& e = GetEstimator();
  e.SetLevelThreshold(0.001);
  e.SetStabilizationTime(0.1);
  SetOverlap(0.8);
  e.SetSmoothingSpeed(0.75);
  e.SetHarmonicCount(8);
}

void ZTunerPitchDetector::SetSampleRate(double rate) {
  const ZLockGuard guard(lock_, true, true);
  if (!(rate >= 1.0)) return;
  sampleRate_ = rate;
  const int32_t size = ZPitchFrameSize(rate, settings_->HighAccuracy ? 12 : 14);
  if (size != GetSize()) SetSize(size);
  GetEstimator().Setup(GetOverlap(), rate, size);
  Clear();
}

void ZTunerPitchDetector::ApplySettings() {
  const ZLockGuard guard(lock_, true, true);
  ZPitchEstimator& e = GetEstimator();
  const ZPitchDetectionSettings& s = *settings_;
  e.SetFrequencyRange(s.MinFrequency, s.MaxFrequency);
  e.UpdateFrequencyRange();
  if (std::fabs(s.Stabilization - e.GetStabilizationTime()) >= 1e-10) {
    e.SetStabilizationTime(s.Stabilization);
    e.UpdateStabilization();
  }
  e.SetMode(s.PitchDetectionMode);
}

bool ZTunerPitchDetector::GetNote(double& frequency, double& fraction, ZString& text) {
  {
    const ZLockGuard guard(lock_, true, true);
    frequency = GetEstimator().GetPitch();
  }
  if (!(frequency > 0.0)) return false;
  NoteOfFrequency(frequency, settings_->BaseFrequency, fraction, text);
  return true;
}

void ZTunerPitchDetector::NoteOfFrequency(double frequency, double base, double& fraction,
                                          ZString& text) {
  const double b = std::log(frequency / base) * kSemitonesPerNeper + kSemitoneOffset;
  const double n = std::nearbyint(b);
  fraction = b - n;
  // Far outside any audible range the count is only kept representable.
  text = NoteNameFromMidi(static_cast<int32_t>(std::clamp(n - 1200.0, -1e9, 1e9)));
}
