#include "dsp/filters/ZLinearPhaseCrossover.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dsp/blocks/ZFloatArray.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

// A slope of 0 would make the transition infinitely wide; this keeps its limit (-6 dB in
// every band) finite.
constexpr double kMinSplitSlope = 1e-10;

}  // namespace

void ZLevelSplit::Set(int32_t count, const double* values, double slope) {
  count_ = std::max(count, 0);
  slope_ = std::max(std::fabs(slope), kMinSplitSlope);
  const auto edges = static_cast<size_t>(std::max(count_ - 1, 0));
  upper_.assign(edges, 0.0);
  lower_.assign(edges, 0.0);
  for (size_t i = 0; i < edges; ++i) {
    upper_[i] = values[i] + 6.0 / slope_;
    lower_[i] = values[i] - 6.0 / slope_;
  }
}

void ZLevelSplit::Reserve(int32_t count) {
  const auto edges = static_cast<size_t>(std::max(count - 1, 0));
  upper_.reserve(edges);
  lower_.reserve(edges);
}

double ZLevelSplit::GainDb(int32_t band, double level) const noexcept {
  double gain = 0.0;
  const auto edges = static_cast<int32_t>(upper_.size());
  for (int32_t i = 0; i < edges; ++i) {
    gain += i < band ? std::min(slope_ * (level - upper_[static_cast<size_t>(i)]), 0.0)
                     : std::min(slope_ * (lower_[static_cast<size_t>(i)] - level), 0.0);
  }
  return gain;
}

ZLinearPhaseCrossover::ZLinearPhaseCrossover() { SetLayout(1, 1, 1, 1); }

void ZLinearPhaseCrossover::Configure(ZCrossoverDesign& design) {
  mode_ = design.mode;
  bandCount_ = std::max(design.bandCount, 1);
  sampleRate_ = design.sampleRate;
  splitValues_.assign(static_cast<size_t>(bandCount_ - 1), 0.0);
  const int32_t given = std::min(design.splitCount, bandCount_ - 1);
  if (design.splitValues != nullptr) std::copy_n(design.splitValues, given, splitValues_.begin());
  tone_ = design.tone;
  smoothingBins_ = design.smoothingBins;
  transientResolution_ = design.transientResolution;
  transientRelease_ = design.transientRelease;

  design.maxChannels = std::max(design.channels, design.maxChannels);
  SetOverlap(design.overlap);
  SetFrameSize(design.frameSize);
  SetLayout(design.channels, design.maxChannels, 1, bandCount_);
  Allocate();
  split_.Set(bandCount_, splitValues_.data(), design.slope);
  const int32_t bins = size_ / 2;
  scratch_.Resize(3 * bins);
  if (mode_ != ZCrossoverDesign::kTransientMode || size_ < 2) return;
  const double frameRate = sampleRate_ / (size_ - keep_);
  // A new frame size starts every detector afresh; otherwise the channels' histories stay.
  if (bins != detectorBins_) detectors_.ClearItems(false, false);
  detectorBins_ = bins;
  const int32_t wanted = GetChannels() * bins;
  detectors_.Truncate(wanted, false);
  while (detectors_.Count() < wanted) {
    auto detector = std::make_unique<ZTransientDetector>();
    detectors_.Push(detector.get());
    detector.release();
  }
  for (ZTransientDetector* detector : detectors_)
    detector->Configure(transientResolution_, transientRelease_, frameRate);
}

void ZLinearPhaseCrossover::Reserve(int32_t samples) {
  bandBuffers_.Resize(bandCount_ * GetChannelStride(), samples);
}

void ZLinearPhaseCrossover::Reset() {
  ClearFrames();
  for (ZTransientDetector* detector : detectors_) detector->Clear();
}

void ZLinearPhaseCrossover::Process(int32_t band, const float* const* inputs,
                                    float* const* outputs, int32_t samples) {
  if (samples <= 0) return;
  if (band == 0) {
    bandBuffers_.Resize(bandCount_ * GetChannelStride(), samples);
    RunFrames(inputs, bandBuffers_.Table(), samples);
  }
  if (band < 0 || band >= bandCount_ || outputs == nullptr) return;
  // Never more than the band-0 call computed.
  const int32_t count = std::min(samples, bandBuffers_.GetFrames());
  const int32_t stride = GetChannelStride();
  for (int32_t c = 0; c < GetChannels(); ++c) {
    const float* source = bandBuffers_.Channel(c + stride * band);
    if (outputs[c] != nullptr && source != nullptr) ipp::Copy(source, outputs[c], count);
  }
}

void ZLinearPhaseCrossover::ProcessSpectra(float* const* inputSpectra, float* const* outputSpectra,
                                           int32_t size) {
  const int32_t bins = size / 2;
  if (bins < 1) return;
  float* magnitude = scratch_.Data();
  float* level = magnitude + bins;
  float* smoothed = level + bins;
  const int32_t stride = GetChannelStride();
  const bool transient = mode_ == ZCrossoverDesign::kTransientMode && size >= 2;
  for (int32_t c = 0; c < GetChannels(); ++c) {
    const float* spectrum = inputSpectra[c];
    // The pair at 0 (DC and Nyquist) counts as one complex value.
    ipp::Magnitude(spectrum, magnitude, bins);
    ipp::MulC(magnitude, static_cast<float>(std::sqrt(1.0 / size)), level, bins);
    if (std::fabs(tone_) >= 1e-10) VecExpGainRamp(level, level, bins, tone_, sampleRate_);
    if (smoothingBins_ >= 1) {
      VecMovingAverage(smoothed, level, bins, smoothingBins_, true);
      ipp::Copy(smoothed, level, bins);
    }
    if (transient) {
      ZTransientDetector* const* detectors = detectors_.begin() + c * detectorBins_;
      for (int32_t k = 0; k < bins; ++k) level[k] = detectors[k]->Process(level[k]);
    }
    // To dB; the floor keeps silence finite.
    for (int32_t k = 0; k < bins; ++k)
      level[k] = std::log(std::max(level[k], 1e-15f)) * 8.68588924407959f;
    for (int32_t b = 0; b < bandCount_; ++b) {
      float* out = outputSpectra[c + stride * b];
      // A real gain per bin keeps each bin's phase.
      for (int32_t k = 0; k < bins; ++k) {
        const auto gain =
            static_cast<float>(std::exp(split_.GainDb(b, level[k]) * 0.115129254758358));
        out[2 * k] = spectrum[2 * k] * gain;
        out[2 * k + 1] = spectrum[2 * k + 1] * gain;
      }
    }
  }
}
