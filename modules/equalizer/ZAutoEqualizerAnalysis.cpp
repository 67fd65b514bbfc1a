#include "modules/equalizer/ZAutoEqualizerAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/dynamics/ZSettingFields.h"
#include "dsp/filters/ZFilter.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/equalizer/ZAutoEqBandProcessor.h"

namespace {

constexpr float kResonanceFloor = -1000.0f;

}  // namespace

ZAutoEqualizerAnalysis::ZAutoEqualizerAnalysis()
    : MaxAdaptionBars(ZValueRef<int32_t>::Own(4), 1, 32),
      AdaptionAlgorithm(ZValueRef<int32_t>::Own(0)) {
  MaxAdaptionBars.SetKey(ZString("value"));
  MaxAdaptionBars.SetIncrements(1, 10);
}

ZAutoEqualizerAnalysis::~ZAutoEqualizerAnalysis() { Engine.Clear(); }

bool ZAutoEqualizerAnalysis::UpdateBandPartFlags() {
  const bool off = Capturing.load(std::memory_order_acquire) || AnalysisView;
  if (BandPart != nullptr) {
    BandPart->ProcessingEnabled = !off;
    BandPart->BandShapeGraphEnabled = !off;
  }
  return off;
}

int32_t ZAutoEqualizerAnalysis::BandCount() const {
  return BandPart != nullptr ? BandPart->Shapes.Count() : 0;
}

int32_t ZAutoEqualizerAnalysis::BandLimit() const {
  // "MaxAdaptionBars" loads unchecked: never more than the band target has bands.
  return std::clamp(MaxAdaptionBars.Get(), 0, BandCount());
}

void ZAutoEqualizerAnalysis::WriteBands(const std::vector<Written>& bands) {
  if (BandPart == nullptr) return;
  ZEqShapeList& list = BandPart->Shapes;
  {
    // The GUI thread waits here; the audio thread only tries this lock and keeps its bands.
    ZLockGuard guard(BandPart->GetLock(), true, true);
    const ZEqShape fresh;
    for (int32_t i = 0; i < list.Count(); ++i) {
      ZEqShape& band = list.Record(i);
      if (i >= static_cast<int32_t>(bands.size())) {
        band.Enabled = false;
        continue;
      }
      const Written& written = bands[static_cast<size_t>(i)];
      band.CopyFrom(fresh);
      band.Enabled = true;
      band.Type = written.type;
      band.Order = 0;
      band.X = written.logFrequency;
      band.Y = written.gain;
      band.Width = ZEqShape::WidthOfQ(written.q);
    }
    // Applied copies, band parameters and the rebuild request follow the new bands.
    BandPart->UpdateBandRecords(false);
  }
  FireAdaptionApplied();
}

std::vector<ZAutoEqualizerAnalysis::Written> ZAutoEqualizerAnalysis::FitBands(
    float* curve, ZAutoEqAdaption& fitter) {
  ShapeCurve(curve, 0.0);
  std::vector<ZAdaptionBand> result;
  fitter.Adapt(curve, SampleRate, result, BandLimit(), !DisablePassNotch,
               AdaptionAlgorithm.GetIndex(), 20.0);
  std::vector<Written> bands;
  for (const ZAdaptionBand& b : result)
    bands.push_back({b.type, std::log10(b.frequency), b.gain, b.q});
  return bands;
}

void ZAutoEqualizerAnalysis::ApplyAdaption(float* curve) { WriteBands(FitBands(curve, Engine)); }

std::vector<double> ZAutoEqualizerAnalysis::FindResonances(float* curve, int32_t count) {
  count = std::min(count, ZAutoEqAdaption::kPoints);
  ShapeCurve(curve, kResonanceFloor);
  curve[0] = kResonanceFloor;
  const auto limit = static_cast<size_t>(BandLimit());
  // Peaks come out highest first: the kept ones are the loudest resonances.
  std::vector<double> peaks;
  while (count >= 3 && peaks.size() < limit) {
    const int32_t p = static_cast<int32_t>(std::max_element(curve + 1, curve + count - 1) - curve);
    if (!(curve[p] >= -100.0f)) break;
    const double a = curve[p - 1];
    const double b = curve[p];
    const double c = curve[p + 1];
    const double d = a - 2.0 * b + c;
    const double delta = std::fabs(d / 2.0) < 1e-10 ? 0.0 : (a - b - d / 2.0) / d;
    const int32_t q = std::clamp(delta >= 0.0 ? p + 1 : p - 1, 0, ZAutoEqAdaption::kPoints - 1);
    const double fp = std::log10(ZAutoEqAdaption::GridFrequency(p));
    const double fq = std::log10(ZAutoEqAdaption::GridFrequency(q));
    int32_t left = p;
    while (left > 0 && curve[left - 1] - 1e-10 <= curve[left]) --left;
    int32_t right = p;
    while (right < count - 1 && curve[right + 1] - 1e-10 <= curve[right]) ++right;
    std::fill(curve + left, curve + right + 1, kResonanceFloor);
    peaks.push_back(fp + (fq - fp) * std::fabs(delta));
  }
  return peaks;
}

void ZAutoEqualizerAnalysis::ApplyResonances(float* curve, int32_t count) {
  std::vector<Written> bands;
  for (const double logFrequency : FindResonances(curve, count)) {
    bands.push_back({ResonancePeakFilters ? ZFilter::Peak : ZFilter::Notch, logFrequency,
                     kResonanceGain, kResonanceQ});
  }
  WriteBands(bands);
}

void ZAutoEqualizerAnalysis::Store(const ZStoreContext& context) {
  static const ZXMLKey kMaxBars("MaxAdaptionBars");
  static const ZXMLKey kDisablePassNotch("DisablePassNotch");
  static const ZXMLKey kResonancePeaks("ResonancePeakFilters");
  static const ZXMLKey kAlgorithm("AdaptionAlgorithm");
  ZXMLItem& item = *context.item;
  if (context.IsStoring()) {
    item.SetAttribute(kMaxBars, ZVariant(MaxAdaptionBars.Get()));
    if (!DisablePassNotchHidden)
      item.SetAttribute(kDisablePassNotch, ZVariant(static_cast<int8_t>(DisablePassNotch ? 1 : 0)));
  } else {
    // Kept as loaded; the apply operations bound it by the band count.
    MaxAdaptionBars.Set(item.HasAttribute(kMaxBars) ? item.GetAttribute().GetInt() : 4);
    if (!DisablePassNotchHidden && item.HasAttribute(kDisablePassNotch))
      DisablePassNotch = item.GetAttribute().GetBool();
  }
  detail::StoreSettingFlag(context, kResonancePeaks, ResonancePeakFilters, false);
  if (context.IsStoring()) {
    item.SetAttribute(kAlgorithm, ZVariant(AdaptionAlgorithm.GetEntryName(AdaptionAlgorithm.GetIndex())));
  } else if (item.HasAttribute(kAlgorithm)) {
    AdaptionAlgorithm.SetIndex(AdaptionAlgorithm.IndexOfName(item.GetAttribute().ToString()));
  }
  ZAutoEqAnalysis::Store(context);
}
