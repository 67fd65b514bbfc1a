#include "dsp/blocks/ZPitchDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kTimeDomainMaxRange = 5001.0;  // Hz of the estimator's maximum frequency
constexpr double kTimeDomainMaxPitch = 500.0;   // Hz

}  // namespace

int32_t ZPitchFrameSize(double rate, int32_t exponent) noexcept {
  const double wanted = std::rint(rate * std::ldexp(1.0, exponent) / 48000.0);
  if (!(wanted >= 1.0)) return 1;
  const auto n = static_cast<int64_t>(std::min(wanted, 1073741824.0));
  const int64_t above = n < 3 ? n : static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(n)));
  const int64_t half = above / 2;
  return static_cast<int32_t>(std::llabs(above - n) < std::llabs(n - half) ? above : half);
}

void ZPitchDetector::SetSize(int32_t size) {
  ZSpectrumFrame::SetSize(size);
  // The period search transforms the frame zero-padded to twice its size.
  periodFFT_.SetSize(2 * size);
  if (estimator_.GetSampleRate() < 1.0) return;
  estimator_.Setup(GetOverlap(), estimator_.GetSampleRate(), size);
  Clear();
}

void ZPitchDetector::OnFrame(int32_t size, float* frame) {
  ZPitchEstimator& e = estimator_;
  e.SetTracking(e.GetMaxFrequency() < kTimeDomainMaxRange);
  if (!e.GetTracking()) return;
  int32_t bin = e.GetLastPeakBin();
  const int32_t lag = e.FindPeriod(size, frame, &bin, periodFFT_);
  e.SetLastPeakBin(bin);
  // A lag of 2 samples names the bin just past the spectrum, which has no frequency of its
  // own: it lies at the Nyquist frequency, far above the time-domain range.
  const bool beyond = bin >= e.GetFFTSize() / 2;
  if (bin >= 1 && (beyond || e.GetBinFrequency(bin) >= kTimeDomainMaxPitch)) {
    e.SetTracking(false);
    e.SetLastPeakBin(-1);
    return;
  }
  e.SetTracking(lag > 0);
}

void ZPitchDetector::OnSpectrum(int32_t size, float* spectrum) {
  ZPitchEstimator& e = estimator_;
  const int32_t bins = e.GetMode() < ZPitchEstimator::kModeStrongestBin ? e.GetMaxBin() : size / 2;
  e.AnalyseFrame(spectrum, e.GetMinBin(), bins);
  e.EstimatePitch();
}
