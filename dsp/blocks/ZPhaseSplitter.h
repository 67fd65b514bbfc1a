#pragma once
// ZPhaseSplitter: two chains of four all-pass sections whose outputs lie 90° apart within
// about 1° from 50 Hz to 15 kHz, so that together they form an analytic signal. The sections
// are designed for 44100 Hz whatever the current rate: at another rate the band moves in
// proportion to it. Chain A is sections 0, 2, 4, 6, chain B sections 1, 3, 5, 7, each run in
// section order; a channel's history is eight ZFilterStates in section order.

#include <cstdint>

#include "dsp/filters/ZFilter.h"

class ZPhaseSplitter {
 public:
  static constexpr int32_t kSections = 8;
  enum Chain : int32_t { A = 0, B = 1 };

  void Setup();
  // [audio thread] Runs one chain over count samples with the channel's eight states; in and
  // out may be the same buffer.
  void Run(Chain chain, ZFilterState* states, const float* in, float* out, int32_t count);

  const ZFilter& GetSection(int32_t i) const noexcept { return sections_[i]; }

 private:
  ZFilter sections_[kSections];
};
