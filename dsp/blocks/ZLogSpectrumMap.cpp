#include "dsp/blocks/ZLogSpectrumMap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "core/ZSharedTables.h"
#include "platform/ipp/IppVector.h"

namespace {

// Doubles keyed by their bits: exact, and a NaN is a key like any other.
using RangeKey = std::tuple<int32_t, uint64_t, uint64_t>;
using BinsKey = std::tuple<int32_t, int32_t, uint64_t, uint64_t, uint64_t>;

}  // namespace

std::shared_ptr<const ZLogSpectrumMap::Range> ZLogSpectrumMap::MakeRange(int32_t count,
                                                                         double lowest,
                                                                         double highest) {
  static ZSharedTables<RangeKey, Range> ranges;
  const RangeKey key{count, std::bit_cast<uint64_t>(lowest), std::bit_cast<uint64_t>(highest)};
  return ranges.Get(key, [&] {
    auto range = std::make_shared<Range>();
    const double logLow = std::log10(lowest);
    const double logHigh = std::log10(highest);
    range->pointsPerDecade = count / (logHigh - logLow);
    range->frequencies.Resize(count);
    const double step = count > 1 ? (logHigh - logLow) / (count - 1) : 0.0;
    for (int32_t i = 0; i < count; ++i)
      range->frequencies[i] =
          static_cast<float>(std::exp(2.302585092994046 * (logLow + i * step)));
    return range;
  });
}

std::shared_ptr<const ZLogSpectrumMap::Bins> ZLogSpectrumMap::MakeBins(int32_t fftSize,
                                                                       int32_t count,
                                                                       double sampleRate,
                                                                       double lowest,
                                                                       double highest) {
  static ZSharedTables<BinsKey, Bins> tables;
  const BinsKey key{fftSize, count, std::bit_cast<uint64_t>(sampleRate),
                    std::bit_cast<uint64_t>(lowest), std::bit_cast<uint64_t>(highest)};
  return tables.Get(key, [&] {
    auto bins = std::make_shared<Bins>();
    bins->count = count;
    std::vector<double>& positions = bins->positions;
    positions.assign(static_cast<size_t>(count), 0.0);
    const double logLow = std::log10(lowest);
    const double step = count > 1 ? (std::log10(highest) - logLow) / (count - 1) : 0.0;
    for (int32_t i = 0; i < count; ++i) {
      const double f = std::pow(10.0, logLow + i * step);
      positions[static_cast<size_t>(i)] =
          std::min(f, sampleRate / 2.0 - 1.0) * fftSize / sampleRate;
    }
    bins->firstSparse = count;
    for (int32_t i = 1; i < count; ++i)
      if (positions[static_cast<size_t>(i)] - positions[static_cast<size_t>(i - 1)] > 1.0) {
        bins->firstSparse = i;
        break;
      }
    bins->denseBins = count > 0 ? static_cast<int32_t>(positions[static_cast<size_t>(
                                      std::min(bins->firstSparse, count - 1))]) + 2
                                : 0;
    return bins;
  });
}

void ZLogSpectrumMap::SetRange(int32_t count, double lowest, double highest) {
  count = std::max(count, 0);
  const int32_t held = range_ != nullptr ? range_->frequencies.Size() : 0;
  if (count == held && std::fabs(lowest - lowest_) < 1e-10 && std::fabs(highest - highest_) < 1e-10)
    return;
  lowest_ = lowest;
  highest_ = highest;
  range_ = MakeRange(count, lowest, highest);
}

void ZLogSpectrumMap::Setup(int32_t fftSize, int32_t count, double sampleRate, double lowest,
                            double highest) {
  if (fftSize == fftSize_ && count == GetCount() && std::fabs(sampleRate - sampleRate_) < 1e-10 &&
      std::fabs(lowest - lowest_) < 1e-10 && std::fabs(highest - highest_) < 1e-10)
    return;
  SetRange(count, lowest, highest);
  fftSize_ = fftSize;
  sampleRate_ = sampleRate;
  bins_ = MakeBins(fftSize, std::max(count, 0), sampleRate, lowest, highest);
  work_.Resize(bins_->denseBins);
}

void ZLogSpectrumMap::Map(const float* source, float* destination) const {
  const int32_t last = fftSize_ / 2 - 1;
  const int32_t count = GetCount();
  const double* positions = GetPositions();
  for (int32_t i = 0; i < count; ++i) {
    const double b = std::clamp(positions[i], 0.0, static_cast<double>(last));
    const auto k = static_cast<int32_t>(b);
    const double fraction = b - k;
    const float next = source[std::min(k + 1, last)];
    destination[i] = static_cast<float>(source[k] + (next - source[k]) * fraction);
  }
}

void ZLogSpectrumMap::Map(const float* bins, float* out, bool maximum, bool logInput) {
  const int32_t count = GetCount();
  const int32_t d = GetDenseBinCount();
  const int32_t h = fftSize_ / 2;
  const double* positions = GetPositions();
  float* work = work_.Data();
  const int32_t copied = std::min(d, h);
  ipp::Copy(bins, work, copied);
  ipp::Zero(work + copied, d - copied);
  if (!logInput)
    for (int32_t j = 0; j < d; ++j) work[j] = std::log(work[j] + 1e-15f);
  const int32_t sparse = GetFirstSparsePoint();
  for (int32_t i = 0; i < sparse; ++i) {
    const double p = positions[i];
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
    const auto a = static_cast<int32_t>(positions[i - 1]);
    const auto b = std::min(static_cast<int32_t>(positions[i]), h);
    if (a >= b) break;
    out[i] = maximum ? ipp::Max(bins + a, b - a) : ipp::Sum(bins + a, b - a) / static_cast<float>(b - a);
  }
  ipp::Zero(out + i, count - i);
}
