#pragma once
// ZAutoGainControl: keeps a plug-in's output as loud as its input. Around every host block the
// owner measures the input (delayed by the plug-in's latency, so that input and output line
// up), lets the plug-in process, and has the output scaled by sqrt(input power / output power),
// where each power is the K-weighted mean square over all channels, averaged over a 0.4 s
// window.
//
// The gain reached at the end of a block is ramped to linearly across the next block; it stays
// within [0.01, 100], and for two seconds after Setup it may only attenuate (so the first block
// fades in from 0). A silent output (mean power below 1e-10) asks for a gain of 1.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "dsp/blocks/ZMovingAverage.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZLoudnessWeighting.h"

class ZAutoGainControl {
 public:
  static constexpr double kWindowSeconds = 0.4;
  static constexpr double kStartupSeconds = 2.0;
  static constexpr double kMinGain = 0.01;
  static constexpr double kMaxGain = 100.0;

  ZAutoGainControl();

  // Samples by which the input is delayed before it is measured; applies at the next Setup.
  void SetLatency(int32_t samples) noexcept { latency_ = samples; }
  int32_t GetLatency() const noexcept { return latency_; }
  // Samples beyond the latency that the next Setup reserves in the delay lines, so that
  // RetuneLatency can follow the owner's latency changes between set-ups.
  void SetLatencyRoom(int32_t samples) noexcept { room_ = std::max(samples, 0); }
  // [main thread, under the processing lock] Takes a new latency and room at once, keeping the
  // windows and the gain (a routing change of the owner, not a new set-up).
  void ReserveLatency(int32_t samples, int32_t room);
  // [audio thread] Follows a latency change of the owner without allocating: false, with
  // nothing changed, when the new figure is beyond the room the last Setup reserved.
  bool RetuneLatency(int32_t samples) noexcept;
  // Measure plain power instead of K-weighted power; applies at the next Setup.
  void SetKWeighting(bool on) noexcept { kWeighting_ = on; }

  // [main thread, under the processing lock] Prepares for a channel count and rate: clears both
  // windows, the filter states and the delay lines, sets the gain to 0 and restarts the
  // start-up limit.
  void Setup(int32_t channels, double sampleRate);

  // [audio thread] Adds the block's input power to the input window. Channels beyond the set-up
  // count are ignored; null channels count as silence.
  void MeasureInput(const float* const* inputs, int32_t count, int32_t channels) noexcept;
  // [audio thread] For an owner without inputs: pins the input's mean power at sum × reciprocal.
  void HoldInputPower(double sum, double reciprocal) noexcept { inputMean_.Hold(sum, reciprocal); }
  // [audio thread] Measures the output and scales it in place towards the input's loudness.
  void ProcessOutput(float* const* outputs, int32_t count, int32_t channels) noexcept;

  // The gain applied at the end of the last block.
  double GetGain() const noexcept { return gain_; }
  int32_t GetChannels() const noexcept { return channels_; }
  double GetSampleRate() const noexcept { return sampleRate_; }
  // The bytes of the samples the input's delay lines delay by (their storage beyond stays
  // unwritten).
  int64_t GetDelayBytes() const noexcept { return DelayedBytes(delays_); }

 private:
  using WeightingStates = std::array<ZFilterState, kLoudnessSectionCount>;

  // Pushes the mean power over the channels of one block into `mean`; the input side delays
  // through `delays_` first.
  void Measure(const float* const* block, int32_t count, int32_t channels,
               std::vector<WeightingStates>& states, bool delayed, ZMovingAverage& mean) noexcept;

  ZMovingAverage inputMean_;
  ZMovingAverage outputMean_;
  ZFilter loudnessFilter_[kLoudnessSectionCount];
  std::vector<WeightingStates> inputStates_;
  std::vector<WeightingStates> outputStates_;
  std::vector<ZDelayLine> delays_;
  int32_t startupCountdown_ = 0;
  double sampleRate_ = 0.0;
  int32_t channels_ = 0;
  double gain_ = 0.0;
  int32_t latency_ = 0;
  int32_t room_ = 0;
  bool kWeighting_ = true;
};
