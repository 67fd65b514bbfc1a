#include "plugin/audioplugin/ZPluginFigures.h"

#include <algorithm>

detail::LatencyCompensationShape detail::ShapeLatencyCompensation(
    const LatencyCompensationInput& in) noexcept {
  const int32_t L = in.ownLatency;
  const int32_t T = in.totalLatency;
  const int32_t c = in.processChannels;
  const int32_t fewer = std::min(in.inputBuses, in.outputBuses);
  const int32_t more = std::max(in.inputBuses, in.outputBuses);
  LatencyCompensationShape shape;
  if (T != 0) shape.passThrough = {std::max(in.hostChannels - c, 0) * fewer, T};
  if (in.inputBuses > 0 && L != 0) {
    // A surround mode addresses its lines by bus and channel, even when only one channel is
    // left enabled; a stereo mode passes one channel per bus through.
    if (in.effectiveChannelMode >= 11) {
      if (in.enabledChannels != c) shape.bypass = {more * c, L};
    } else if (in.modeChannels <= 1) {
      shape.bypass = {std::max(fewer, 1), L};
    }
  }
  if (in.auditionDifference && L != 0) shape.audition = {more * c, L};
  if (T > 0) shape.dry = {fewer * c, T};
  return shape;
}
