#pragma once
// ZMeasuredPeak: the peak that a module's output measure found on its lines. The next module of
// a chain that reads the same lines, unwritten since, takes it instead of scanning them again.
// [audio thread] Holds pointers only; lives for one block.

#include <cstdint>

struct ZMeasuredPeak {
  const float* const* lines = nullptr;
  int32_t count = 0;
  int32_t channels = 0;
  float peak = -1.0f;

  // The peak when the first channelCount channels are these lines over count samples; else -1
  // (also when it is not above 0: such a peak may be a flushed subnormal, which a scan finds).
  float For(const float* const* in, int32_t length, int32_t channelCount) const noexcept {
    if (lines == nullptr || !(peak > 0.0f) || length != count || channelCount > channels)
      return -1.0f;
    for (int32_t c = 0; c < channelCount; ++c)
      if (in[c] != lines[c]) return -1.0f;
    return peak;
  }
};
