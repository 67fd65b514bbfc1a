#pragma once
// ZBypassCrossfade: the plug-in's bypass switch. With the smart bypass on, a change of the
// bypass state fades between the processed and the dry signal over 50 ms; the dry signal can
// be taken through the latency-compensation delays, so that both sides are time-aligned and
// the fade is free of comb filtering. Without it, Settle keeps every change immediate.
//
// The position is the progress of the last change, 0 .. 1 (1 = settled). During a fade the
// weight of the processed signal is the position while the bypass is off and 1 - position
// while it is on; it moves by 20 / sample rate per sample.

#include <cstdint>

#include "dsp/filters/ZDelayLine.h"

class ZBypassCrossfade {
 public:
  void SetSampleRate(double sampleRate) noexcept;

  // Follows the bypass switch; true when the state changed. A change restarts the fade from
  // the mix that is playing, so a change in the middle of a fade turns it back without a
  // step.
  bool Track(bool bypass) noexcept;
  // Ends any fade: the state in force applies at once.
  void Settle() noexcept { position_ = 1.0f; }

  bool IsBypassed() const noexcept { return bypass_; }
  float GetPosition() const noexcept { return position_; }
  bool IsSettled() const noexcept { return position_ >= 1.0f; }

  // [audio thread] Mixes dry[c] into outputs[c] (which hold the processed signal) for
  // channels c < channelCount: settled, outputs become the dry signal; fading, each sample
  // becomes (processed - dry) g + dry with g the processed weight. delays is null or holds a
  // line per channel that delays the dry signal by the latency (every dry sample goes
  // through it). A settled, undelayed channel whose dry and output buffers are one is left
  // as it is. A null dry channel is silence (an output without an input), and its delay is
  // not read. The fade runs its course even without a channel.
  void Apply(const float* const* dry, float* const* outputs, int32_t channelCount, int32_t count,
             ZDelayLine* const* delays);

 private:
  bool bypass_ = false;
  float position_ = 1.0f;
  float step_ = 0.0f;
};
