#include "dsp/blocks/ZLogSpectrumMap.h"

#include <algorithm>
#include <cmath>

#include "platform/ipp/IppVector.h"

void ZLogSpectrumMap::SetRange(int32_t count, double lowest, double highest) {
  count = std::max(count, 0);
  if (count == frequencies_.Size() && std::fabs(lowest - lowest_) < 1e-10 &&
      std::fabs(highest - highest_) < 1e-10)
    return;
  lowest_ = lowest;
  highest_ = highest;
  const double logLow = std::log10(lowest);
  const double logHigh = std::log10(highest);
  pointsPerDecade_ = count / (logHigh - logLow);
  frequencies_.Resize(count);
  const double step = count > 1 ? (logHigh - logLow) / (count - 1) : 0.0;
  for (int32_t i = 0; i < count; ++i)
    frequencies_[i] = static_cast<float>(std::exp(2.302585092994046 * (logLow + i * step)));
}

void ZLogSpectrumMap::Setup(int32_t fftSize, int32_t count, double sampleRate, double lowest,
                            double highest) {
  if (fftSize == fftSize_ && count == GetCount() && std::fabs(sampleRate - sampleRate_) < 1e-10 &&
      std::fabs(lowest - lowest_) < 1e-10 && std::fabs(highest - highest_) < 1e-10)
    return;
  SetRange(count, lowest, highest);
  fftSize_ = fftSize;
  sampleRate_ = sampleRate;
  count = std::max(count, 0);
  positions_.assign(static_cast<size_t>(count), 0.0);
  const double logLow = std::log10(lowest);
  const double step = count > 1 ? (std::log10(highest) - logLow) / (count - 1) : 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double f = std::pow(10.0, logLow + i * step);
    positions_[static_cast<size_t>(i)] = std::min(f, sampleRate / 2.0 - 1.0) * fftSize / sampleRate;
  }
  firstSparse_ = count;
  for (int32_t i = 1; i < count; ++i)
    if (positions_[static_cast<size_t>(i)] - positions_[static_cast<size_t>(i - 1)] > 1.0) {
      firstSparse_ = i;
      break;
    }
  denseBins_ = count > 0 ? static_cast<int32_t>(positions_[static_cast<size_t>(
                               std::min(firstSparse_, count - 1))]) + 2
                         : 0;
  work_.Resize(denseBins_);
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

void ZLogSpectrumMap::Map(const float* bins, float* out, bool maximum, bool logInput) {
  const int32_t count = GetCount();
  const int32_t d = denseBins_;
  const int32_t h = fftSize_ / 2;
  float* work = work_.Data();
  const int32_t copied = std::min(d, h);
  ipp::Copy(bins, work, copied);
  ipp::Zero(work + copied, d - copied);
  if (!logInput)
    for (int32_t j = 0; j < d; ++j) work[j] = std::log(work[j] + 1e-15f);
  const int32_t sparse = firstSparse_;
  for (int32_t i = 0; i < sparse; ++i) {
    const double p = positions_[static_cast<size_t>(i)];
    const auto j = static_cast<int32_t>(p);
    const auto r = static_cast<float>(p - j);
    const float e = work[j];
    const float f = work[j + 1];
    float value = e + r * (f - e);
    if (j >= 1 && j < d - 2) {
      const float g = work[j - 1];
      const float k = work[j + 2];
      if ((e > g && e > f) || (e < f && f > k))
        value = e + r * (f - g) * 0.5f + r * r * (g - 2.5f * e + 2.0f * f - k * 0.5f) +
                r * r * r * ((k - g) * 0.5f + 1.5f * (e - f));
    }
    out[i] = value;
  }
  if (!logInput) ipp::Exp(out, sparse);
  int32_t i = sparse;
  for (; i < count; ++i) {
    const auto a = static_cast<int32_t>(positions_[static_cast<size_t>(i - 1)]);
    const auto b = std::min(static_cast<int32_t>(positions_[static_cast<size_t>(i)]), h);
    if (a >= b) break;
    out[i] = maximum ? ipp::Max(bins + a, b - a) : ipp::Sum(bins + a, b - a) / static_cast<float>(b - a);
  }
  ipp::Zero(out + i, count - i);
}
