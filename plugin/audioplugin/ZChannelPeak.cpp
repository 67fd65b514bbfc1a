#include "plugin/audioplugin/ZChannelPeak.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"

namespace {

// Pieces shorter than this (a module inside a nested rack may run a sample at a time) take
// the plain loop: the kernel call would cost more than it saves.
constexpr int32_t kVectorPeakMin = 8;

}  // namespace

float ChannelPeak(const float* const* channels, int32_t channelCount, int32_t count) noexcept {
  if (count >= kVectorPeakMin) return VecPeakMagnitude(channels, channelCount, count);
  float peak = 0.0f;
  for (int32_t c = 0; c < channelCount; ++c) {
    if (channels[c] == nullptr) continue;
    for (int32_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(channels[c][i]));
  }
  return peak;
}
