#include "modules/equalizer/ZDynamicEqAnalysis.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "dsp/eq/ZEmbeddedEqualizer.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

constexpr double kDynamicEqBandOrder = 5.0;
// 20·log10(1e-10): the floor of a spectrum taken relative to its highest value.
constexpr float kDynamicEqSpectrumFloor = -200.0f;

const char* const kNothingCaptured =
    "No audio was analysed. Play audio through the module while the analysis runs.";

// A spectrum in dB relative to its highest value.
ZAutoEqAnalysis::Curve DynamicEqRelative(const ZAutoEqAnalysis::Curve& spectrum) {
  ZAutoEqAnalysis::Curve relative = spectrum;
  const float top = *std::max_element(spectrum.begin(), spectrum.end());
  for (float& v : relative) v = std::max(v - top, kDynamicEqSpectrumFloor);
  return relative;
}

}  // namespace

void ZDynamicEqAnalysis::AnalyseSource(bool on, bool fromSideChain) {
  if (!on) {
    EndCapture();
    return;
  }
  Status = ZString();
  StartCapture(true, fromSideChain);
}

void ZDynamicEqAnalysis::AnalyseTarget(bool on) {
  if (!on) {
    EndCapture();
    return;
  }
  Status = ZString();
  StartCapture(false, false);
}

void ZDynamicEqAnalysis::EndCapture() {
  if (!Capturing.load(std::memory_order_acquire)) return;
  const bool target = CapturingTarget;
  StopCapture();
  // A capture that heard no audio defines nothing: a later equalisation must not fit a stale
  // spectrum.
  if (!(target ? TargetDefined : SourceDefined)) Status = ZString::FromCString(kNothingCaptured);
}

ZAutoEqAnalysis::Curve ZDynamicEqAnalysis::Correction() const {
  const Curve want = DynamicEqRelative(Target);
  const Curve have = DynamicEqRelative(Source);
  Curve correction;
  for (size_t i = 0; i < correction.size(); ++i) correction[i] = want[i] - have[i];
  return correction;
}

bool ZDynamicEqAnalysis::Equalize() {
  if (!SourceDefined || !TargetDefined) return false;
  Curve correction = Correction();
  float largest = 0.0f;
  for (const float v : correction) largest = std::max(largest, std::fabs(v));
  if (!(largest >= kSmallestCorrection)) return false;
  try {
    ApplyAdaption(correction.data());
  } catch (const ZException& e) {
    Status = e.GetMessage();
    return false;
  }
  Status = ZString();
  FireAdaptionApplied();
  SetSampleRate(SampleRate, false);
  return true;
}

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
