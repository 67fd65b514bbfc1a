#pragma once
// ZPhaseSplitter: two chains of four all-pass sections whose outputs are 90 degrees apart (within
// about 1 degree from 50 Hz to 15 kHz at 44100 Hz), the two components of an analytic signal.
// The sections are designed for 44100 Hz whatever the current rate, so at other rates the band
// moves in proportion to the rate. Each user keeps the eight section states (in section order).

#include <cstdint>

#include "dsp/filters/ZFilter.h"

struct ZPhaseSplitter {
  static constexpr int32_t kSections = 8;

  // Designs the eight sections; chain A is the even ones, chain B the odd ones.
  void Setup();
  // [audio thread] out = chain A (sections 0, 2, 4, 6) of in; in and out may coincide.
  void ProcessA(ZFilterState* states, const float* in, float* out, int32_t count);
  // [audio thread] out = chain B (sections 1, 3, 5, 7) of in.
  void ProcessB(ZFilterState* states, const float* in, float* out, int32_t count);

  ZFilter Sections[kSections];

 private:
  void ProcessChain(int32_t first, ZFilterState* states, const float* in, float* out,
                    int32_t count);
};
