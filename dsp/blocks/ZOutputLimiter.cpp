#include "dsp/blocks/ZOutputLimiter.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZPlausibleSample.h"

void ZOutputLimiter::Setup(int32_t channelCount, double sampleRate) {
  records_.Resize(std::max(channelCount, 0));
  for (int32_t c = 0; c < records_.Size(); ++c) records_[c] = Record{};
  // A 10 ms time constant.
  release_ = std::fabs(0.01 * sampleRate) < 1e-10 ? 0.0 : std::exp(-100.0 / sampleRate);
}

void ZOutputLimiter::Process(float* const* channels, int32_t channelCount,
                             int32_t count) noexcept {
  channelCount = std::min(channelCount, records_.Size());
  for (int32_t c = 0; c < channelCount; ++c) {
    Record& r = records_[c];
    float* x = channels[c];
    if (x == nullptr) continue;
    for (int32_t i = 0; i < count; ++i) {
      if (!std::isfinite(x[i])) {
        x[i] = 0.0f;
        continue;
      }
      // Beyond +60 dBFS the envelope would take seconds to fall back: such a sample is a fault
      // upstream, limited from the bound.
      x[i] = PlausibleSample(x[i]);
      r.power = static_cast<double>(x[i]) * x[i];
      const double level = std::sqrt(r.power);
      r.envelope = level > r.envelope ? level : (r.envelope - level) * release_ + level;
      if (r.envelope >= kCeiling) x[i] = static_cast<float>(x[i] * (kCeiling / r.envelope));
    }
  }
}
