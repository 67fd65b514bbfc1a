#pragma once
// What an analysis that keeps history may take from its input. A sample that is not finite, or
// louder than +60 dBFS, is a fault upstream rather than audio: fed to a filter or a level
// measure it would stay in the state long after it passed (or for good).

#include <cmath>
#include <cstdint>

// +60 dBFS.
constexpr float kLargestPlausibleSample = 1000.0f;

// x within +-kLargestPlausibleSample; NaN becomes silence, infinities and absurd values the bound
// with their sign.
inline float PlausibleSample(float x) noexcept {
  if (std::isnan(x)) return 0.0f;
  return x > kLargestPlausibleSample ? kLargestPlausibleSample
                                     : (x < -kLargestPlausibleSample ? -kLargestPlausibleSample : x);
}

// x when it can be audio, else silence: for the long-term measures, where even the bound would
// weigh on the mean.
inline float AudioOrSilence(float x) noexcept {
  return std::fabs(x) <= kLargestPlausibleSample ? x : 0.0f;
}

// The largest magnitude among the samples that can be audio; the others are skipped.
inline float PlausiblePeak(const float* x, int32_t count) noexcept {
  float peak = 0.0f;
  for (int32_t i = 0; i < count; ++i) {
    const float magnitude = std::fabs(x[i]);
    // NaN fails the comparison.
    if (magnitude <= kLargestPlausibleSample && magnitude > peak) peak = magnitude;
  }
  return peak;
}
