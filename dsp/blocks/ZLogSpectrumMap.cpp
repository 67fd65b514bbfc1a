#include "dsp/blocks/ZLogSpectrumMap.h"

#include <algorithm>
#include <cmath>

void ZLogSpectrumMap::Setup(int32_t fftSize, int32_t count, double sampleRate, double lowest,
                            double highest) {
  if (fftSize == fftSize_ && count == GetCount() && std::fabs(sampleRate - sampleRate_) < 1e-10 &&
      std::fabs(lowest - lowest_) < 1e-10 && std::fabs(highest - highest_) < 1e-10)
    return;
  fftSize_ = fftSize;
  sampleRate_ = sampleRate;
  lowest_ = lowest;
  highest_ = highest;
  positions_.assign(static_cast<size_t>(std::max(count, 0)), 0.0);
  const double logLow = std::log10(lowest);
  const double step = count > 1 ? (std::log10(highest) - logLow) / (count - 1) : 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double f = std::pow(10.0, logLow + i * step);
    positions_[static_cast<size_t>(i)] = std::min(f, sampleRate / 2.0 - 1.0) * fftSize / sampleRate;
  }
}

void ZLogSpectrumMap::Map(const float* source, float* destination) const {
  const int32_t last = fftSize_ / 2 - 1;
  for (size_t i = 0; i < positions_.size(); ++i) {
    const double b = std::clamp(positions_[i], 0.0, static_cast<double>(last));
    const auto k = static_cast<int32_t>(b);
    const double fraction = b - k;
    const float next = source[std::min(k + 1, last)];
    destination[i] = static_cast<float>(source[k] + (next - source[k]) * fraction);
  }
}
