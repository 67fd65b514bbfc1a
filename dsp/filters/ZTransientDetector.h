#pragma once
// ZTransientDetector: how fast a level rises (or falls) right now. The power is averaged over a
// first window, its root over a second one, and the ratio u of the second mean to its value
// one step earlier becomes an amount in 0..1: (u - 1) x sensitivity, capped at the cap P(window
// time) and divided by it. The crossover runs it once per frame and bin on levels it already
// averaged (Process of one level, with a held, decaying amount); the modulators' level
// follower runs it per sample on power blocks (the block forms, both windows).
//
// One thread uses a detector.

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/blocks/ZMovingAverage.h"

class ZTransientDetector {
 public:
  // The record's defaults: resolution 0.01 s, windows of one step at 0, reciprocal 1.
  ZTransientDetector();

  // The amount at which a step counts as fully transient, for a window time in seconds.
  static double Cap(double windowTime) noexcept;

  // Per frame: resizes (and then zeroes) the second window when its length changes.
  void Configure(double resolution, double release, double frameRate);
  // Per sample: window time T at rate R: first window max(T, 0.01) x R, second T x R samples,
  // sensitivity R / 44100, the cap for T; both windows cleared.
  void SetupWindows(double windowTime, double sampleRate);
  // Zeroes the windows, their sums and indexes and the hold.
  void Clear() noexcept;
  // Pushes one frame's level and returns the held amount, at most 1.
  float Process(float level) noexcept;
  // [audio thread] Rise and fall of n power values: w = min((max(u, 1/u) - 1) x sensitivity,
  // cap) / cap, written as w x x when enhanced, else w. dst may be src.
  void Process(const float* src, float* dst, int32_t n, bool enhanced) noexcept;
  // [audio thread] As Process, rises only: w = min((u - 1) x sensitivity, cap) / cap for u > 1,
  // else 0.
  void ProcessAttacks(const float* src, float* dst, int32_t n, bool enhanced) noexcept;

  double GetResolution() const noexcept { return resolution_; }
  double GetSampleRate() const noexcept { return frameRate_; }
  double GetSensitivity() const noexcept { return rateScale_; }
  double GetThreshold() const noexcept { return threshold_; }
  double GetDecay() const noexcept { return decay_; }
  double GetHold() const noexcept { return hold_; }
  double GetLastRMS() const noexcept { return lastRMS_; }
  int32_t GetFirstWindowLength() const noexcept { return first_.GetLength(); }
  int32_t GetWindowLength() const noexcept { return window_.Count(); }
  bool IsWindowInline() const noexcept { return window_.IsInline(); }

 private:
  // Pushes x into the second window; returns its mean now over its mean one step earlier.
  double PushRatio(float x) noexcept;
  template <bool kAttacksOnly>
  void ProcessBlock(const float* src, float* dst, int32_t n, bool enhanced) noexcept;

  double resolution_ = 0.01;
  double frameRate_ = 0.0;
  double rateScale_ = 0.0;
  double threshold_ = 0.0;
  double lastRMS_ = 0.0;
  // The per-sample forms' power window; the crossover's levels come averaged.
  ZMovingAverage first_;
  // The ring of the last steps' values; eight steps live inside the record.
  ZArray<float, 8> window_;
  int32_t index_ = 0;
  double sum_ = 0.0;
  double reciprocal_ = 1.0;
  double release_ = 0.0;
  double decay_ = 0.0;
  double hold_ = 0.0;
};
