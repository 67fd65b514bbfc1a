#pragma once
// ZBinPhaseHistory: per FFT bin its phase in the last frame that recorded the bin and in the
// frame before, each taken only when first read. A frame of a pitch estimate reads the phases
// of a few bins out of thousands, so a frame keeps its (re, im) pairs and a slot turns into its
// phase in place when read.
//
// A phase has the bits that ipp::Phase gives over the recorded range, widened to whole groups of
// four (from first & ~3 on): the vector lanes for every whole group before the first group with
// a part that is infinite or not a number, the library's atan2 from that group on and for a
// group cut short by the end of the spectrum. Those atan2 phases are taken when recorded. A
// taken slot holds (phase, NaN); a waiting one holds its finite pair.
//
// Owned by one thread: reads take phases under the floating-point mode of that thread, which is
// the mode the frames were recorded in. Nothing allocates after Reset.

#include <cstdint>

#include "platform/ipp/IppMemory.h"

class ZBinPhaseHistory {
 public:
  struct Phases {
    float latest;
    float before;
  };

  // Room for `bins` bins, every phase 0.
  void Reset(int32_t bins);
  // The pairs of bins first <= k < end of `spectrum` (all bins' interleaved pairs) become those
  // bins' latest frame, and their latest frame the one before; 0 <= first < end <= bins.
  void Record(const float* spectrum, int32_t first, int32_t end);
  // Bin k's phases in radians, 0 <= k < bins.
  Phases Get(int32_t k) const noexcept;
  // Takes every phase of the bins first <= k < end at once: Get then only reads.
  void TakeRange(int32_t first, int32_t end) const noexcept;

 private:
  int32_t bins_ = 0;
  // The hull of the ranges recorded since Reset: outside it both frames hold Reset's phases.
  int32_t recordedFirst_ = 0;
  int32_t recordedEnd_ = 0;
  mutable ipp::AlignedArray<float> latest_;  // pairs
  mutable ipp::AlignedArray<float> before_;  // pairs
};
