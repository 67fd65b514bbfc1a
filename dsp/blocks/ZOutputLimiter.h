#pragma once
// ZOutputLimiter: the fixed safety limiter on the plug-in's output. A peak envelope per
// channel rises at once to every larger sample and falls back with a 10 ms release; while it
// is at or above the ceiling (-0.05 dBFS) the sample is scaled by ceiling / envelope. No look-
// ahead: an over is caught in the very sample it occurs, and no output sample exceeds the
// ceiling. A sample that is not a finite number leaves as silence and does not touch the
// envelope, so one bad sample cannot disable or mute the limiter for good.

#include <cstdint>

#include "platform/ipp/IppMemory.h"

class ZOutputLimiter {
 public:
  static constexpr double kCeiling = 0.9942600727081299;

  // Sizes the records for channelCount channels, zeroes them and sets the release for the
  // rate.
  void Setup(int32_t channelCount, double sampleRate);

  // [audio thread] Limits channels[c] for c below channelCount (at most the set-up count);
  // null channels are skipped.
  void Process(float* const* channels, int32_t channelCount, int32_t count) noexcept;

  int32_t GetChannelCount() const noexcept { return records_.Size(); }
  double GetRelease() const noexcept { return release_; }
  double GetEnvelope(int32_t channel) const noexcept { return records_[channel].envelope; }

 private:
  struct Record {
    double power = 0.0;  // of the last sample
    double envelope = 0.0;
  };

  ipp::AlignedArray<Record> records_;
  double release_ = 0.0;
};
