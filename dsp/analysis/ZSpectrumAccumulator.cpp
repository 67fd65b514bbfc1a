#include "dsp/analysis/ZSpectrumAccumulator.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZPlausibleSample.h"

namespace {

constexpr double kAccumulatorPointsPerDecade = 1024.0 / 3.0;

}  // namespace

void ZSpectrumAccumulator::Setup(double sampleRate, int32_t fftSize, bool reset) {
  if (!(sampleRate > 0.0)) return;
  // A re-setup that changes nothing returns before the lock: it may come from the audio thread.
  if (!reset && fftSize == fftSize_ && std::fabs(sampleRate - sampleRate_) < 1e-10) return;
  ZLockGuard guard(lock_, true, true);
  const bool resized = fftSize != fftSize_;
  if (resized) {
    fft_.SetSize(fftSize);
    fftSize_ = fftSize;
    // Every accumulator of a size reads the same window.
    window_ = &ZSharedHannWindow::Get(fftSize);
    // Each is written before it is read: a frame is analysed only once filled.
    frame_.Resize(fftSize);
    work_.Resize(fftSize);
    power_.assign(static_cast<size_t>(fftSize / 2), 0.0);
    bins_.Resize(fftSize / 2);
  }
  const bool rateChanged = std::fabs(sampleRate - sampleRate_) >= 1e-10;
  sampleRate_ = sampleRate;
  map_.Setup(fftSize, kCurvePoints, sampleRate, 20.0, 20000.0);
  if (reset || resized || rateChanged) {
    std::fill(power_.begin(), power_.end(), 0.0);
    fill_ = 0;
    frames_ = 0;
  }
}

void ZSpectrumAccumulator::Reset() {
  ZLockGuard guard(lock_, true, true);
  std::fill(power_.begin(), power_.end(), 0.0);
  fill_ = 0;
  frames_ = 0;
}

void ZSpectrumAccumulator::Accumulate(const float* samples, int32_t count) noexcept {
  ZTryLockGuard guard(lock_, true);
  if (!guard.Held() || fftSize_ == 0) return;
  const int32_t hop = fftSize_ / 2;
  while (count > 0) {
    const int32_t n = std::min(count, fftSize_ - fill_);
    // A sample that is no audio would stay in the summed power for good.
    std::transform(samples, samples + n, frame_.Data() + fill_, AudioOrSilence);
    fill_ += n;
    samples += n;
    count -= n;
    if (fill_ < fftSize_) break;
    AnalyseFrame();
    std::copy(frame_.Data() + hop, frame_.Data() + fftSize_, frame_.Data());
    fill_ = fftSize_ - hop;
  }
}

void ZSpectrumAccumulator::AnalyseFrame() noexcept {
  const float* window = window_->values.data();
  for (int32_t i = 0; i < fftSize_; ++i) work_[i] = frame_[i] * window[i];
  fft_.Forward(work_.Data());
  // Packed form: bin 0's real part, then (re, im) pairs from bin 1; bin N/2 is not kept.
  power_[0] += static_cast<double>(work_[0]) * work_[0];
  for (int32_t k = 1; k < fftSize_ / 2; ++k) {
    const double re = work_[2 * k];
    const double im = work_[2 * k + 1];
    power_[static_cast<size_t>(k)] += re * re + im * im;
  }
  ++frames_;
}

bool ZSpectrumAccumulator::ReadCurve(float* curve, double smoothness) {
  {
    // The bins are sized with the frame, so that the lock the audio thread tries is held for
    // the read-out alone.
    ZLockGuard guard(lock_, true, true);
    if (frames_ < 1) return false;
    const double scale = window_->gain * window_->gain / frames_;
    for (size_t k = 0; k < power_.size(); ++k)
      bins_[static_cast<int32_t>(k)] =
          static_cast<float>(10.0 * std::log10(std::max(power_[k] * scale, 1e-30)));
    map_.Map(bins_.Data(), curve);
  }
  const int32_t half = static_cast<int32_t>(std::lround(
      std::max(smoothness, 0.0) * kAccumulatorPointsPerDecade));
  if (half < 1) return true;
  // A moving mean of the power over ±half points, the window cut at the grid's ends.
  std::vector<double> prefix(kCurvePoints + 1, 0.0);
  for (int32_t i = 0; i < kCurvePoints; ++i)
    prefix[static_cast<size_t>(i + 1)] =
        prefix[static_cast<size_t>(i)] + std::pow(10.0, curve[i] / 10.0);
  for (int32_t i = 0; i < kCurvePoints; ++i) {
    const int32_t lo = std::max(i - half, 0);
    const int32_t hi = std::min(i + half, kCurvePoints - 1);
    const double mean = (prefix[static_cast<size_t>(hi + 1)] - prefix[static_cast<size_t>(lo)]) /
                        (hi - lo + 1);
    curve[i] = static_cast<float>(10.0 * std::log10(std::max(mean, 1e-30)));
  }
  return true;
}
