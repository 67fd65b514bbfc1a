#include "dsp/filters/ZTransientDetector.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZFloatArray.h"

namespace {

// A window of time x rate steps, at least one.
int32_t TransientWindowSteps(double steps) {
  const double clamped = std::isfinite(steps) ? std::clamp(steps, 1.0, 1048576.0) : 1.0;
  return static_cast<int32_t>(clamped);
}

}  // namespace

ZTransientDetector::ZTransientDetector() {
  ZFloatArray::ResizeZeroed(window_, 1);
  first_.SetLength(1.0);
}

double ZTransientDetector::Cap(double r) noexcept {
  return ((((((6571.60321045 * r - 4340.17949486) * r + 1110.73858786) * r - 139.423931897) * r +
            9.19609538838) *
               r -
           0.354776623542) *
              r +
          0.01040297688);
}

void ZTransientDetector::Configure(double resolution, double release, double frameRate) {
  resolution_ = resolution;
  release_ = release;
  frameRate_ = frameRate;
  rateScale_ = frameRate * 2.2675736961451248e-05;
  const int32_t length = TransientWindowSteps(resolution * frameRate);
  if (length != window_.Count()) {
    ZFloatArray::ResizeZeroed(window_, length);
    std::fill(window_.begin(), window_.end(), 0.0f);
    reciprocal_ = 1.0 / static_cast<double>(length);
    index_ = 0;
    sum_ = 0.0;
  }
  threshold_ = Cap(resolution);
  decay_ = std::fabs(frameRate * release) < 1e-10 ? 0.0 : std::exp(-1.0 / (frameRate * release));
}

void ZTransientDetector::SetupWindows(double windowTime, double sampleRate) {
  resolution_ = windowTime;
  frameRate_ = sampleRate;
  rateScale_ = sampleRate / 44100.0;
  first_.SetLength(TransientWindowSteps(std::max(windowTime, 0.01) * sampleRate));
  const int32_t length = TransientWindowSteps(windowTime * sampleRate);
  ZFloatArray::ResizeZeroed(window_, length);
  reciprocal_ = 1.0 / static_cast<double>(length);
  threshold_ = Cap(windowTime);
  Clear();
}

void ZTransientDetector::Clear() noexcept {
  std::fill(window_.begin(), window_.end(), 0.0f);
  first_.Clear();
  index_ = 0;
  sum_ = 0.0;
  hold_ = 0.0;
  lastRMS_ = 0.0;
}

double ZTransientDetector::PushRatio(float x) noexcept {
  float& oldest = window_.Data()[index_];
  const double sum = sum_ - oldest + x;
  oldest = x;
  if (++index_ == window_.Count()) index_ = 0;
  const double previous = std::max(sum_ * reciprocal_, 1e-8);
  const double current = std::max(sum * reciprocal_, 1e-8);
  sum_ = sum;
  return current / previous;
}

float ZTransientDetector::Process(float level) noexcept {
  const double ratio = PushRatio(level);
  const double amount =
      ratio > 1.0 ? std::min((ratio - 1.0) * rateScale_, threshold_) / threshold_ : 0.0;
  hold_ = std::max(amount, decay_ * hold_);
  return static_cast<float>(std::min(hold_, 1.0));
}

template <bool kAttacksOnly>
void ZTransientDetector::ProcessBlock(const float* src, float* dst, int32_t n,
                                      bool enhanced) noexcept {
  const double cap = threshold_ > 0.0 ? threshold_ : 1.0;
  for (int32_t i = 0; i < n; ++i) {
    const float x = src[i];
    float mean = 0.0f;
    first_.Process(&x, &mean, 1);
    const auto rms = static_cast<float>(std::sqrt(std::max(static_cast<double>(mean), 0.0)));
    lastRMS_ = rms;
    const double u = PushRatio(rms);
    double w = 0.0;
    if constexpr (kAttacksOnly) {
      if (u > 1.0) w = std::min((u - 1.0) * rateScale_, cap) / cap;
    } else {
      w = std::min((std::max(u, 1.0 / u) - 1.0) * rateScale_, cap) / cap;
    }
    dst[i] = enhanced ? static_cast<float>(w * x) : static_cast<float>(w);
  }
}

void ZTransientDetector::Process(const float* src, float* dst, int32_t n, bool enhanced) noexcept {
  ProcessBlock<false>(src, dst, n, enhanced);
}

void ZTransientDetector::ProcessAttacks(const float* src, float* dst, int32_t n,
                                        bool enhanced) noexcept {
  ProcessBlock<true>(src, dst, n, enhanced);
}
