#pragma once
// ZModulatedDelayLine: a channel's delay ring that an LFO reads back at fractional positions
// (the chorus's voices, the flanger's sweep). Reads measure their position back from the read
// base, which sits far enough behind the write index for the widest interpolation to stay in
// the written past: 5 points for the four-point cubic, 39 for the windowed sinc.

#include <cstdint>

#include "dsp/filters/ZInterpolatedDelay.h"

struct ZModulatedDelayLine {
  // The latency a module reports for windowed-sinc reads; its dry path is delayed to match.
  static constexpr int32_t kSincLatency = 18;

  ZInterpolatedDelay ring;
  int32_t readBaseIndex = 0;  // length - width
  int32_t width = 5;          // interpolation points: 5, or 39 for windowed-sinc reads
  bool highQuality = false;
  double length = 0.0;
  double readBase = 0.0;  // length - 3, or length - 20 for windowed-sinc reads

  // The smallest power of two that holds span samples and the interpolation width; zeroed. A
  // line that keeps its length keeps its write index.
  void Prepare(int32_t span, bool sinc);

  // [audio thread] The signal x samples (x <= 0) before the read base: a delay of 3 - x
  // samples behind the last write, by Catmull-Rom through the four samples around it.
  float ReadCubic(double x) const noexcept {
    const double p = x + readBase;
    const auto i = static_cast<int32_t>(p);
    const auto f = static_cast<float>(p - i);
    const int32_t mask = ring.GetLength() - 1;
    const int32_t base = i + ring.GetWritePosition();
    const float* b = ring.GetBuffer();
    const float r0 = b[(base - 1) & mask];
    const float r1 = b[base & mask];
    const float r2 = b[(base + 1) & mask];
    const float r3 = b[(base + 2) & mask];
    return r1 + f * ((r2 - r0) * 0.5f +
                     f * (2.0f * r2 + r0 - 2.5f * r1 - 0.5f * r3 +
                          f * (0.5f * (r3 - r0) + 1.5f * (r1 - r2))));
  }
  // [audio thread] The same by windowed sinc: a delay of 20 - x samples.
  float ReadSinc(double x) const noexcept {
    const double p = x + readBase;
    const auto i = static_cast<int32_t>(p);
    return ring.ReadSinc(i + ring.GetWritePosition(), p - i);
  }
};
