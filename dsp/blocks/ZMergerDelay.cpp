#include "dsp/blocks/ZMergerDelay.h"

#include <algorithm>
#include <cmath>

void ZMergerDelay::Setup(int32_t maxDelay, bool highQuality) {
  HighQuality = highQuality;
  const int32_t span = highQuality ? kSincSpan : kCubicSpan;
  Ring.SetLength(std::max(2 * maxDelay, 1) + span - 1);
  Ring.Clear();
  ReadBase = span / 2 + Ring.GetLength() - span;
}

// The integer part is taken downwards, so the fraction stays in [0, 1] for any offset.
float ZMergerDelay::ReadSincAt(double o) const {
  const double x = o + ReadBase;
  const double whole = std::floor(x);
  return Ring.ReadSinc(static_cast<int32_t>(whole) + Ring.GetWritePosition(), x - whole);
}

float ZMergerDelay::ReadCubicAt(double o) const {
  const double x = o + ReadBase;
  const double whole = std::floor(x);
  const float t = static_cast<float>(x - whole);
  const int32_t length = Ring.GetLength();
  const int32_t mask = length - 1;
  const int32_t i = static_cast<int32_t>(whole) + Ring.GetWritePosition() + length;
  const float* b = Ring.GetBuffer();
  const float s0 = b[(i - 1) & mask];
  const float s1 = b[i & mask];
  const float s2 = b[(i + 1) & mask];
  const float s3 = b[(i + 2) & mask];
  return s1 + t * (0.5f * (s2 - s0) +
                   t * (s0 - 2.5f * s1 + 2.0f * s2 - 0.5f * s3 +
                        t * (0.5f * (s3 - s0) + 1.5f * (s1 - s2))));
}
