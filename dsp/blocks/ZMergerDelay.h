#pragma once
// ZMergerDelay: one channel's modulation delay of the signal merger. Each sample is written
// before it is read; a read at offset o <= 0 (samples) lags the sample just written by
// span - span/2 - 1 samples (19 with the sinc reader, 2 with the 4-point cubic one) plus -o.
// The ring holds the longest offset, 2·maxDelay, plus the reader's span.

#include <cstdint>

#include "dsp/filters/ZInterpolatedDelay.h"

class ZMergerDelay {
 public:
  static constexpr int32_t kSincSpan = 39;
  static constexpr int32_t kCubicSpan = 5;

  // Sizes the ring for offsets down to -2·maxDelay and clears it.
  void Setup(int32_t maxDelay, bool highQuality);

  void Write(float sample) { Ring.Write(sample); }
  float ReadAt(double o) const { return HighQuality ? ReadSincAt(o) : ReadCubicAt(o); }
  float ReadSincAt(double o) const;
  // Catmull-Rom between the ring samples s1 and s2, in single precision.
  float ReadCubicAt(double o) const;

  ZInterpolatedDelay Ring;
  bool HighQuality = false;
  double ReadBase = 0.0;  // span/2 + length - span
};
