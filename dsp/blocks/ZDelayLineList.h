#pragma once
// ZDelayLineList: the latency-compensation delays of a plug-in, one line per channel, all of
// one length: the dry signal of a bypass and the channels the plug-in passes through
// unprocessed, both delayed by the plug-in's latency. An empty list means no latency: the
// signal is copied.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/ZDelayLine.h"

class ZDelayLineList {
 public:
  // Growing appends fresh (silent) lines; shrinking deletes the lines beyond count only when
  // truncate is set, otherwise they are kept.
  void Resize(int32_t count, bool truncate);
  // Gives every line the length; true when any line's effective length changed.
  bool SetLength(int32_t samples);

  int32_t GetCount() const noexcept { return static_cast<int32_t>(lines_.size()); }
  bool IsEmpty() const noexcept { return lines_.empty(); }
  ZDelayLine& operator[](int32_t index) noexcept { return *lines_[index]; }

  // [audio thread] out = in through line index, or copied when the list is empty.
  void Process(int32_t index, const float* in, float* out, int32_t count);

 private:
  std::vector<std::unique_ptr<ZDelayLine>> lines_;
};
