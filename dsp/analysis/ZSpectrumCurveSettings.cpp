#include "dsp/analysis/ZSpectrumCurveSettings.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZVariableSmoother.h"
#include "platform/ipp/IppVector.h"

namespace {

// ln(10) / 20 x 9.9658 / 1024: the 1024 points span 9.9658 octaves, 20 Hz to 20 kHz.
constexpr double kSlopePerPoint = 0.0011204639902226592;
constexpr double kCurveGainLnPerDb = 0.11512925464970228;

}  // namespace

int32_t ZSpectrumCurveSettings::BandCount(int32_t viewType) {
  return viewType == 1 ? 30 : (viewType == 2 ? 10 : 0);
}

void ZSpectrumCurveSettings::Process(float* curve) const {
  if (Slope != nullptr) {
    const double s = GetSlope();
    const double e = std::fabs(s) >= 0.0001 ? std::exp(s * kSlopePerPoint) : 1.0;
    if (std::fabs(e - 1.0) >= 1e-10) {
      double factor = 1.0;
      for (int32_t i = 0; i < kPoints; ++i, factor *= e)
        curve[i] = static_cast<float>(curve[i] * factor);
    }
  }
  if (Gain != nullptr) ipp::MulC(static_cast<float>(std::exp(GetGain() * kCurveGainLnPerDb)), curve, kPoints);
  if (Smoother != nullptr && SmoothnessEnv != nullptr) {
    if (MaximizedSmoothing != nullptr && *MaximizedSmoothing)
      Smoother->SmoothMaximum(curve, curve, kPoints, *SmoothnessEnv);
    else
      Smoother->Smooth(curve, curve, kPoints, *SmoothnessEnv);
  }
  const int32_t bands = ViewType != nullptr ? BandCount(*ViewType) : 0;
  for (int32_t k = 0; k < bands; ++k) {
    const int32_t from = kPoints * k / bands;
    const int32_t to = kPoints * (k + 1) / bands;
    std::fill(curve + from, curve + to, ipp::Max(curve + from, to - from));
  }
}

void ConvertToDecibels(float* curve, int32_t n) {
  for (int32_t i = 0; i < n; ++i) curve[i] = std::log(std::max(curve[i], 1e-10f)) * 8.6858892f;
}
