#pragma once
// The latency, tail and block-size figures of a plug-in, computed from its processing values.
// Latencies and tails of the processing are in samples at the processing rate; what the host
// is told is in host samples.

#include <cstdint>

namespace detail {

// The latency in host samples: the own latency brought to the host rate (truncating), plus the
// oversampling filter's latency when oversampling runs.
constexpr int32_t TotalLatency(int32_t ownLatency, int32_t factor, int32_t filterLatency) noexcept {
  return ownLatency / factor + (factor >= 2 ? filterLatency : 0);
}

// The filter latency as the plug-in base reports it, in processing-rate samples.
constexpr int32_t BaseOversamplingLatency(int32_t factor, int32_t filterLatency) noexcept {
  return factor * filterLatency / 2;
}

// The tail in host samples: -1 (no tail) for a negative tail, else as for the latency with the
// filter's tail figure.
constexpr int32_t TailSize(int32_t tail, int32_t factor, int32_t filterTail) noexcept {
  if (tail < 0) return -1;
  if (factor < 2) return tail;
  return tail / factor + filterTail;
}

// The largest block the processing works on: the host's maximum (at least 1), capped for wide
// channel counts so that the per-channel scratch stays small.
constexpr int32_t InternalBlockSize(int32_t hostMaxBlockSize, int32_t activeChannels) noexcept {
  int32_t size = hostMaxBlockSize < 2 ? 1 : hostMaxBlockSize;
  int32_t cap = 0;
  if (activeChannels >= 32)
    cap = 128;
  else if (activeChannels >= 16)
    cap = 256;
  else if (activeChannels >= 8)
    cap = 512;
  if (cap != 0 && size > cap) size = cap;
  return size;
}

// How many latency-compensation delay lines of which length each list holds.
struct DelayListShape {
  int32_t count = 0;
  int32_t length = 0;
};

struct LatencyCompensationShape {
  DelayListShape passThrough;  // channels the host gives beyond the processed ones
  DelayListShape bypass;       // dry channels of a reduced channel mode
  DelayListShape audition;     // the dry signal that "AuditionDifference" subtracts
  DelayListShape dry;          // the dry signal of the bypass crossfade
};

// The values the shapes follow from: L the own latency, T the total latency, I and O the bus
// counts, c the processed channels, modeChannels the channels the channel mode processes.
struct LatencyCompensationInput {
  int32_t ownLatency = 0;
  int32_t totalLatency = 0;
  int32_t inputBuses = 0;
  int32_t outputBuses = 0;
  int32_t hostChannels = 0;
  int32_t processChannels = 0;
  int32_t modeChannels = 0;
  int32_t effectiveChannelMode = 0;
  int32_t enabledChannels = 0;
  bool auditionDifference = false;
};

LatencyCompensationShape ShapeLatencyCompensation(const LatencyCompensationInput& in) noexcept;

}  // namespace detail
