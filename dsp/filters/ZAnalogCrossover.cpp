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

void ZAnalogCrossover::Run(ZCrossoverSections& record, ZCrossoverSectionStates& states,
                           const float* in, float* out, int32_t count) {
  if (record.count <= 0) {
    if (in != out) ipp::Copy(in, out, count);
    return;
  }
  VecProcessFloatAsDouble(record.sections, states.states, record.count, in, out, count, false);
}

void ZAnalogCrossover::RunTail(ZAnalogCrossoverState& state, int32_t band, float* out,
                               int32_t count) {
  const int32_t n = bandCount_;
  const int32_t passes = TwoPasses() ? 2 : 1;
  if (band >= 1) {
    for (int32_t p = 0; p < passes; ++p)
      Run(highPass_[band - 1], state.Record(4 * band * n + band - 1 + p), out, out, count);
  }
  for (int32_t j = band; j + 1 < n; ++j) {
    for (int32_t p = 0; p < passes; ++p)
      Run(lowPass_[j], state.Record((4 * band + 2 + p) * n + j), out, out, count);
  }
  if (mode_ == 2 && (band & 1) != 0) VecToggleTopBit(out, count);
}

void ZAnalogCrossover::RenderBand(ZAnalogCrossoverState& state, int32_t band, const float* in,
                                  float* out, int32_t count) {
  state.Reserve(bandCount_);
  const int32_t n = bandCount_;
  if (in != out) ipp::Copy(in, out, count);
  if (mode_ <= 1) {
    for (int32_t j = 0; j < band; ++j)
      Run(highPass_[j], state.Record(4 * band * n + j), out, out, count);
    if (band + 1 < n) Run(lowPass_[band], state.Record((4 * band + 2) * n + band), out, out, count);
    return;
  }
  for (int32_t j = 0; j + 1 < band; ++j)
    Run(allPass_[j], state.Record((4 * band + 1) * n + j), out, out, count);
  RunTail(state, band, out, count);
}

void ZAnalogCrossover::ProcessBand(ZAnalogCrossoverState& state, int32_t band, const float* in,
                                   float* out, int32_t count) {
  state.Reserve(bandCount_);
  const int32_t n = bandCount_;
  float* remainder = nullptr;
  if (band >= 1 && (mode_ <= 1 || band >= 2)) {
    // Only a block longer than every block before allocates here; owners reserve at set-up.
    state.ReserveRemainder(count);
    remainder = state.Remainder();
  }
  if (mode_ <= 1) {
    if (band == 0) {
      if (n >= 2)
        Run(lowPass_[0], state.Record(2 * n), in, out, count);
      else if (in != out)
        ipp::Copy(in, out, count);
      return;
    }
    Run(highPass_[band - 1], state.Record(4 * band * n + band - 1), band == 1 ? in : remainder,
        remainder, count);
    if (band + 1 < n)
      Run(lowPass_[band], state.Record((4 * band + 2) * n + band), remainder, out, count);
    else
      ipp::Copy(remainder, out, count);
    return;
  }
  const float* source = in;
  if (band >= 2) {
    Run(allPass_[band - 2], state.Record((4 * band + 1) * n + band - 2),
        band == 2 ? in : remainder, remainder, count);
    source = remainder;
  }
  if (source != out) ipp::Copy(source, out, count);
  RunTail(state, band, out, count);
}

void ZAnalogCrossover::ProcessAllPass(ZAnalogCrossoverState& state, const float* in, float* out,
                                      int32_t count) {
  if (mode_ <= 1 || bandCount_ < 2) {
    if (in != out) ipp::Copy(in, out, count);
    return;
  }
  state.Reserve(bandCount_);
  const int32_t n = bandCount_;
  // Band 0 never runs all-passes, so its all-pass records are free for this channel's chain.
  for (int32_t j = 0; j + 1 < n; ++j)
    Run(allPass_[j], state.Record(n + j), j == 0 ? in : out, out, count);
}
