#pragma once
// ZSignalChannels: per-channel buffers that receive a module's per-sample signal traces (gain
// or level) for one block, sized at set-up so that the audio thread only copies.
//
// Threads: Reserve on the set-up side while no block runs; Write and the readers on the audio
// thread; the editor reads under the owner's locks.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZSignalChannels {
 public:
  // [set-up] channels buffers of capacity samples, all at unity; nothing written yet.
  void Reserve(int32_t channels, int32_t capacity);

  // [audio thread] A new block: what the buffers hold is forgotten.
  void Discard() noexcept { length_ = 0; }
  // [audio thread] count samples of each trace after what the block holds so far (a module may
  // process its block in pieces); unity where a trace is null or beyond traceCount. Nothing is
  // written and false returned when the block would outgrow the capacity.
  bool Append(const float* const* traces, int32_t traceCount, int32_t count);

  int32_t GetChannelCount() const noexcept { return static_cast<int32_t>(pointers_.size()); }
  int32_t GetCapacity() const noexcept { return capacity_; }
  // Samples the block holds.
  int32_t GetLength() const noexcept { return length_; }
  float* const* GetChannels() const noexcept { return pointers_.data(); }
  float* GetChannel(int32_t index) const noexcept {
    return pointers_[static_cast<size_t>(index)];
  }

 private:
  std::vector<float> storage_;
  std::vector<float*> pointers_;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
};
