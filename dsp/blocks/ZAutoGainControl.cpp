#include "dsp/blocks/ZAutoGainControl.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

ZAutoGainControl::ZAutoGainControl() {
  inputMean_.SetLength(1.0);
  outputMean_.SetLength(1.0);
}

void ZAutoGainControl::Setup(int32_t channels, double sampleRate) {
  channels = std::max(channels, 0);
  sampleRate_ = sampleRate;
  channels_ = channels;
  inputMean_.SetLength(kWindowSeconds * sampleRate);
  inputMean_.Clear();
  outputMean_.SetLength(kWindowSeconds * sampleRate);
  outputMean_.Clear();
  if (kWeighting_) {
    SetupLoudnessWeighting(loudnessFilter_, sampleRate);
    inputStates_.assign(static_cast<size_t>(channels), WeightingStates{});
    outputStates_.assign(static_cast<size_t>(channels), WeightingStates{});
  }
  delays_.clear();
  if (latency_ > 0 || room_ > 0) {
    // Fresh lines: a line kept from before would replay the old input.
    delays_.resize(static_cast<size_t>(channels));
    for (ZDelayLine& line : delays_) {
      line.Reserve(latency_ + room_);
      line.SetLength(latency_);
    }
  }
  gain_ = 0.0;
  startupCountdown_ = static_cast<int32_t>(kStartupSeconds * sampleRate);
}

void ZAutoGainControl::ReserveLatency(int32_t samples, int32_t room) {
  SetLatencyRoom(room);
  samples = std::max(samples, 0);
  if (samples + room_ > 0) {
    // Lines made here start silent, as they would at a set-up.
    delays_.resize(static_cast<size_t>(channels_));
    for (ZDelayLine& line : delays_) line.Reserve(samples + room_);
  }
  RetuneLatency(samples);
}

bool ZAutoGainControl::RetuneLatency(int32_t samples) noexcept {
  samples = std::max(samples, 0);
  if (samples == latency_) return true;
  for (const ZDelayLine& line : delays_)
    if (!line.HasRoomFor(std::max(samples, 1))) return false;
  if (delays_.size() < static_cast<size_t>(channels_)) return false;
  // The kept history is stretched over the new length: the measured loudness moves on smoothly.
  for (ZDelayLine& line : delays_) line.SetLength(samples);
  latency_ = samples;
  return true;
}

void ZAutoGainControl::Measure(const float* const* block, int32_t count, int32_t channels,
                               std::vector<WeightingStates>& states, bool delayed,
                               ZMovingAverage& mean) noexcept {
  channels = std::min(channels, channels_);
  if (channels <= 0 || block == nullptr) return;
  const bool delay = delayed && latency_ >= 1 && delays_.size() >= static_cast<size_t>(channels);
  const bool weigh = kWeighting_ && states.size() >= static_cast<size_t>(channels);
  const float share = 1.0f / static_cast<float>(channels);
  float x[detail::kScratchPiece];
  float power[detail::kScratchPiece];
  for (int32_t offset = 0; offset < count; offset += detail::kScratchPiece) {
    const int32_t n = std::min(detail::kScratchPiece, count - offset);
    ipp::Zero(power, n);
    for (int32_t c = 0; c < channels; ++c) {
      if (block[c] == nullptr) continue;
      const float* samples = block[c] + offset;
      if (delay) {
        delays_[static_cast<size_t>(c)].Process(samples, x, n);
        samples = x;
      }
      if (weigh) {
        VecProcessFloatAsDouble(loudnessFilter_, states[static_cast<size_t>(c)].data(),
                                kLoudnessSectionCount, samples, x, n, true);
        samples = x;
      }
      for (int32_t i = 0; i < n; ++i) power[i] += samples[i] * samples[i];
    }
    ipp::MulC(share, power, n);
    mean.Feed(power, n);
  }
}

void ZAutoGainControl::MeasureInput(const float* const* inputs, int32_t count,
                                    int32_t channels) noexcept {
  Measure(inputs, count, channels, inputStates_, true, inputMean_);
}

void ZAutoGainControl::ProcessOutput(float* const* outputs, int32_t count,
                                     int32_t channels) noexcept {
  if (count <= 0 || outputs == nullptr) return;
  Measure(outputs, count, channels, outputStates_, false, outputMean_);
  const double meanIn = std::max(inputMean_.GetMean(), 0.0);
  const double meanOut = std::max(outputMean_.GetMean(), 0.0);
  double target = meanOut < 1e-10 ? 1.0 : std::sqrt(meanIn / meanOut);
  target = std::max(std::min(target, kMaxGain), kMinGain);
  if (startupCountdown_ > 0) {
    target = std::min(target, 1.0);
    startupCountdown_ -= count;
  }
  const auto step = static_cast<float>((target - gain_) / count);
  const auto start = static_cast<float>(gain_);
  for (int32_t c = 0; c < channels; ++c) {
    float* x = outputs[c];
    if (x == nullptr) continue;
    if (std::fabs(step) >= 1e-10f)
      VecGainRamp(x, x, count, start, step);
    else if (std::fabs(gain_ - 1.0) >= 1e-10)
      ipp::MulC(start, x, count);
  }
  gain_ = target;
}
