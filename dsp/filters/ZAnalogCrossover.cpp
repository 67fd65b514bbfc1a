#include "dsp/filters/ZAnalogCrossover.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

// Pole-pair quality i (0 = highest) of a Butterworth low-pass of order 2 k, to ten decimals.
double CrossoverButterworthQ(int32_t k, int32_t i) {
  const int32_t pole = k - i;  // highest Q first
  const double q = 1.0 / (2.0 * std::cos((2.0 * pole - 1.0) * std::numbers::pi / (4.0 * k)));
  return std::round(q * 1e10) / 1e10;
}

void CrossoverSetupRecord(ZCrossoverSections& record, int32_t type, int32_t count, double frequency,
                 double sampleRate, const double* q) {
  record.count = count;
  for (int32_t i = 0; i < count; ++i)
    record.sections[i].Setup(type, 0.0, frequency, sampleRate, q[i]);
}

}  // namespace

void ZAnalogCrossoverState::Reserve(int32_t bandCount) {
  if (bandCount == bandCount_) return;
  const int32_t records = 4 * bandCount * bandCount;
  if (records > kInlineRecords && records > heapCount_) {
    heap_ = std::make_unique<ZCrossoverSectionStates[]>(static_cast<size_t>(records));
    heapCount_ = records;
  }
  bandCount_ = bandCount;
  Clear();
  bandCount_ = bandCount;
}

void ZAnalogCrossoverState::Clear() noexcept {
  inline_.fill(ZCrossoverSectionStates{});
  for (int32_t i = 0; i < heapCount_; ++i) heap_[static_cast<size_t>(i)] = ZCrossoverSectionStates{};
  bandCount_ = 0;
}

void ZAnalogCrossoverState::ReserveRemainder(int32_t count) {
  if (remainder_.Size() < count) remainder_.Grow(count);
}

ZCrossoverSectionStates& ZAnalogCrossoverState::Record(int32_t index) noexcept {
  const int32_t records = 4 * bandCount_ * bandCount_;
  return records > kInlineRecords ? heap_[static_cast<size_t>(index)]
                                  : inline_[static_cast<size_t>(index)];
}

void ZAnalogCrossover::Design(int32_t bandCount, const double* frequencies, double sampleRate,
                              int32_t mode) {
  bandCount_ = std::clamp(bandCount, 0, kMaxBands);
  mode_ = std::clamp(mode, 0, 7);
  const int32_t k = std::max(mode_ - 2, 1);
  double butterworth[ZCrossoverSections::kMaxSections];
  for (int32_t i = 0; i < k; ++i) butterworth[i] = CrossoverButterworthQ(k, i);
  const double half[1] = {0.5};
  for (int32_t j = 0; j + 1 < bandCount_; ++j) {
    const double f = frequencies[j];
    switch (mode_) {
      case 0:
        CrossoverSetupRecord(highPass_[j], ZFilter::HighPass6, 1, f, sampleRate, half);
        CrossoverSetupRecord(lowPass_[j], ZFilter::LowPass6, 1, f, sampleRate, half);
        allPass_[j].count = 0;
        break;
      case 1:
        CrossoverSetupRecord(highPass_[j], ZFilter::OnePoleHighPassZero, 1, f, sampleRate, half);
        CrossoverSetupRecord(lowPass_[j], ZFilter::OnePoleLowPassZero, 1, f, sampleRate, half);
        allPass_[j].count = 0;
        break;
      case 2:
        CrossoverSetupRecord(highPass_[j], ZFilter::HighPass, 1, f, sampleRate, half);
        CrossoverSetupRecord(lowPass_[j], ZFilter::LowPass, 1, f, sampleRate, half);
        CrossoverSetupRecord(allPass_[j], ZFilter::AllPass6, 1, f, sampleRate, half);
        break;
      default:
        CrossoverSetupRecord(highPass_[j], ZFilter::HighPass, k, f, sampleRate, butterworth);
        CrossoverSetupRecord(lowPass_[j], ZFilter::LowPass, k, f, sampleRate, butterworth);
        CrossoverSetupRecord(allPass_[j], ZFilter::AllPass, k, f, sampleRate, butterworth);
        break;
    }
  }
}

namespace {

void CopyChannels(const float* const* in, float* const* out, int32_t channels, int32_t count) {
  for (int32_t c = 0; c < channels; ++c)
    if (in[c] != out[c]) ipp::Copy(in[c], out[c], count);
}

}  // namespace

void ZAnalogCrossover::Run(ZCrossoverSections& record, ZAnalogCrossoverState* const* states,
                           int32_t index, const float* const* in, float* const* out,
                           int32_t channels, int32_t count) {
  if (record.count <= 0) {
    CopyChannels(in, out, channels, count);
    return;
  }
  ZFilterState* rows[kSideBySideChannels];
  for (int32_t c = 0; c < channels; ++c) rows[c] = states[c]->Record(index).states;
  VecProcessChannelsAsDouble(record.sections, rows, record.count, in, out, channels, count, false);
}

void ZAnalogCrossover::RunTail(ZAnalogCrossoverState* const* states, int32_t band,
                               float* const* out, int32_t channels, int32_t count) {
  const int32_t n = bandCount_;
  const int32_t passes = TwoPasses() ? 2 : 1;
  if (band >= 1) {
    for (int32_t p = 0; p < passes; ++p)
      Run(highPass_[band - 1], states, 4 * band * n + band - 1 + p, out, out, channels, count);
  }
  for (int32_t j = band; j + 1 < n; ++j) {
    for (int32_t p = 0; p < passes; ++p)
      Run(lowPass_[j], states, (4 * band + 2 + p) * n + j, out, out, channels, count);
  }
  if (mode_ == 2 && (band & 1) != 0)
    for (int32_t c = 0; c < channels; ++c) VecToggleTopBit(out[c], count);
}

void ZAnalogCrossover::RenderBand(ZAnalogCrossoverState& state, int32_t band, const float* in,
                                  float* out, int32_t count) {
  state.Reserve(bandCount_);
  const int32_t n = bandCount_;
  ZAnalogCrossoverState* const states[] = {&state};
  float* const outs[] = {out};
  if (in != out) ipp::Copy(in, out, count);
  if (mode_ <= 1) {
    for (int32_t j = 0; j < band; ++j)
      Run(highPass_[j], states, 4 * band * n + j, outs, outs, 1, count);
    if (band + 1 < n) Run(lowPass_[band], states, (4 * band + 2) * n + band, outs, outs, 1, count);
    return;
  }
  for (int32_t j = 0; j + 1 < band; ++j)
    Run(allPass_[j], states, (4 * band + 1) * n + j, outs, outs, 1, count);
  RunTail(states, band, outs, 1, count);
}

void ZAnalogCrossover::ProcessBand(ZAnalogCrossoverState& state, int32_t band, const float* in,
                                   float* out, int32_t count) {
  ZAnalogCrossoverState* const states[] = {&state};
  const float* const ins[] = {in};
  float* const outs[] = {out};
  ProcessBandSideBySide(states, band, ins, outs, 1, count);
}

void ZAnalogCrossover::ProcessBand(ZAnalogCrossoverState* const* states, int32_t band,
                                   const float* const* in, float* const* out, int32_t channels,
                                   int32_t count) {
  for (int32_t c = 0; c < channels; c += kSideBySideChannels) {
    ProcessBandSideBySide(states + c, band, in + c, out + c,
                          std::min(kSideBySideChannels, channels - c), count);
  }
}

void ZAnalogCrossover::ProcessBandSideBySide(ZAnalogCrossoverState* const* states, int32_t band,
                                             const float* const* in, float* const* out,
                                             int32_t channels, int32_t count) {
  const int32_t n = bandCount_;
  float* remainder[kSideBySideChannels] = {};
  for (int32_t c = 0; c < channels; ++c) {
    states[c]->Reserve(bandCount_);
    if (band >= 1 && (mode_ <= 1 || band >= 2)) {
      // Only a block longer than every block before allocates here; owners reserve at set-up.
      states[c]->ReserveRemainder(count);
      remainder[c] = states[c]->Remainder();
    }
  }
  if (mode_ <= 1) {
    if (band == 0) {
      if (n >= 2)
        Run(lowPass_[0], states, 2 * n, in, out, channels, count);
      else
        CopyChannels(in, out, channels, count);
      return;
    }
    Run(highPass_[band - 1], states, 4 * band * n + band - 1, band == 1 ? in : remainder,
        remainder, channels, count);
    if (band + 1 < n)
      Run(lowPass_[band], states, (4 * band + 2) * n + band, remainder, out, channels, count);
    else
      CopyChannels(remainder, out, channels, count);
    return;
  }
  const float* const* source = in;
  if (band >= 2) {
    Run(allPass_[band - 2], states, (4 * band + 1) * n + band - 2, band == 2 ? in : remainder,
        remainder, channels, count);
    source = remainder;
  }
  CopyChannels(source, out, channels, count);
  RunTail(states, band, out, channels, count);
}

void ZAnalogCrossover::ProcessAllPass(ZAnalogCrossoverState& state, const float* in, float* out,
                                      int32_t count) {
  if (mode_ <= 1 || bandCount_ < 2) {
    if (in != out) ipp::Copy(in, out, count);
    return;
  }
  state.Reserve(bandCount_);
  const int32_t n = bandCount_;
  ZAnalogCrossoverState* const states[] = {&state};
  const float* const ins[] = {in};
  float* const outs[] = {out};
  // Band 0 never runs all-passes, so its all-pass records are free for this channel's chain.
  for (int32_t j = 0; j + 1 < n; ++j)
    Run(allPass_[j], states, n + j, j == 0 ? ins : outs, outs, 1, count);
}
