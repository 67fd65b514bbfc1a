#pragma once
// ZDynamicsChannelStorage: the detector records and look-ahead lines of a dynamics processor's
// channels, one line a channel, as a follower room sizes them.

#include <cstdint>
#include <vector>

#include "dsp/dynamics/ZDynamicsProcessor.h"
#include "modules/dynamics/ZFollowerRoom.h"

class ZDynamicsChannelStorage final : public ZFollowerStorage {
 public:
  explicit ZDynamicsChannelStorage(const std::vector<ZDynamicsChannel*>& channels)
      : channels_(channels) {}
  int32_t ChannelCount() noexcept override { return static_cast<int32_t>(channels_.size()); }
  ZDetectorChannel& Channel(int32_t index) noexcept override {
    return *channels_[static_cast<size_t>(index)];
  }
  int32_t LineCount() noexcept override { return ChannelCount(); }
  ZDelayLine& Line(int32_t index) noexcept override {
    return channels_[static_cast<size_t>(index)]->LookAheadLine;
  }

 private:
  const std::vector<ZDynamicsChannel*>& channels_;
};
