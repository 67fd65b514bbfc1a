#pragma once
// ZAudioFeed: one of the 16 slots through which module outputs of a rack reach the analyser
// displays. A slot holds the samples written in the current block, per channel; the first
// module to write in a block replaces its content, later writers of the same block add to it.
//
// Buffers are reserved at set-up for the largest block; Prepare and HandOver run on the audio
// thread and never allocate. The topmost rack hands each filled slot to the analysis tap of the
// same number after its block, which is how the editor's displays see it.

#include <array>
#include <cstdint>
#include <vector>

#include "plugin/containers/ZLineBuffers.h"

struct ZAnalysisTap;

class ZAudioFeed {
 public:
  static constexpr int32_t kSlotCount = 16;

  // [set-up] Room for blocks of up to length samples on up to channels channels.
  void Reserve(int32_t length, int32_t channels);
  // [audio thread] False when the slot already holds this block's data on the same channels
  // (the caller adds to it); otherwise the slot takes length (at most what set-up reserved)
  // and channels, and the caller writes.
  bool Prepare(int32_t length, int32_t channels);
  // Forgets the content (the block was handed on).
  void Empty() { length_ = 0; }
  // [set-up] Room in the tap for every channel and sample that Reserve gave this slot.
  void ReserveTap(ZAnalysisTap& tap) const;
  // [audio thread] The block this slot holds replaces what the tap holds (as much as the tap has
  // room for; a tap channel beyond the block's channels repeats its last), then the slot is
  // empty.
  void HandOver(ZAnalysisTap& tap) noexcept;

  int32_t Length() const { return length_; }
  int32_t ChannelCount() const { return channelCount_; }
  float* Channel(int32_t channel) { return buffers_[static_cast<size_t>(channel)].Data(); }

 private:
  std::vector<ZLineBuffer> buffers_;
  int32_t length_ = 0;
  int32_t channelCount_ = 0;
};

using ZAudioFeeds = std::array<ZAudioFeed, ZAudioFeed::kSlotCount>;
