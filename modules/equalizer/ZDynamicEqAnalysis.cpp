#include "modules/equalizer/ZDynamicEqAnalysis.h"

#include <algorithm>
#include <cmath>

#include "core/ZLockable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"

namespace {

constexpr double kDynamicEqBandOrder = 5.0;

}  // namespace

void ZDynamicEqAnalysis::ApplyAdaption(float* curve) { WriteBands(FitBands(curve, Fitter)); }

void ZDynamicEqAnalysis::ApplyResonances(float* curve, int32_t count) {
  std::vector<Written> bands;
  for (const double logFrequency : FindResonances(curve, count)) {
    bands.push_back({ResonancePeakFilters ? kEqBandPeak : kEqBandNotch, logFrequency,
                     kResonanceGain, kResonanceQ});
  }
  WriteBands(bands);
}

bool ZDynamicEqAnalysis::UpdateBandPartFlags() {
  const bool off = Capturing.load(std::memory_order_acquire) || AnalysisView;
  BandShapesShown = !off;
  return off;
}

int32_t ZDynamicEqAnalysis::BandCount() const {
  return Equalizer != nullptr ? Equalizer->ConfiguredBandCount() : 0;
}

void ZDynamicEqAnalysis::WriteBands(const std::vector<Written>& bands) {
  if (Equalizer == nullptr) return;
  Equalizer->EnsureBands(false);
  {
    ZLockGuard guard = ZLockGuard::FromPointer(
        Equalizer->Host != nullptr ? &Equalizer->Host->GetParameterListLock() : nullptr, true,
        true);
    const EqShape fresh;
    for (int32_t i = 0; i < Equalizer->BandCount(); ++i) {
      EqShape& band = Equalizer->Band(i);
      if (i >= static_cast<int32_t>(bands.size())) {
        band.Enabled = false;
        band.CommitApplied();
        continue;
      }
      const Written& written = bands[static_cast<size_t>(i)];
      // Every setting not written here returns to its default; the marker stays the band's.
      ZBitmap* const marker = band.OwnerBand;
      band.CopyFrom(fresh);
      band.OwnerBand = marker;
      band.Enabled = true;
      band.Type = written.type;
      band.X = written.logFrequency;
      band.Y = written.gain;
      band.Q = EqShape::PositionOfQ(written.q);
      band.Order = static_cast<int32_t>(kDynamicEqBandOrder);
      // The new bands take effect at once, without gliding from the old ones.
      band.CommitApplied();
    }
  }
  // The host parameters show the written bands.
  Equalizer->BindBandParameters();
  Equalizer->UpdatePending.store(true, std::memory_order_release);
}
