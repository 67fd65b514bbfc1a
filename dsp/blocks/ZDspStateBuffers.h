#pragma once
// ZDspStateBuffers: per-channel output buffers of a DSP block: one 32-byte aligned block of
// channels x frames floats and a table of channel pointers into it (eight channels without a
// heap table). The stride of the table is the current frame count, also while the block is
// larger, so a shorter block packs the channels closer without reallocating.
//
// Sized on the owner's processing thread before a block; nothing is allocated while neither the
// channel count changes nor the frames exceed what the block was made for.

#include <cstdint>

#include "core/ZArray.h"
#include "platform/ipp/IppMemory.h"

class ZDspStateBuffers {
 public:
  ZDspStateBuffers() = default;
  ZDspStateBuffers(const ZDspStateBuffers&) = delete;
  ZDspStateBuffers& operator=(const ZDspStateBuffers&) = delete;
  ~ZDspStateBuffers() { Free(); }

  // Nothing when both counts are unchanged. A new channel count, or more frames than the
  // block's capacity, reallocates the block (a product of 0 frees it); otherwise it is kept.
  void Resize(int32_t channels, int32_t frames);
  // Counts 0, the block and the table's heap storage freed.
  void Free() noexcept;

  float* const* Table() const noexcept { return table_.Data(); }
  float* Channel(int32_t channel) const noexcept { return table_.Data()[channel]; }
  int32_t GetChannels() const noexcept { return channels_; }
  int32_t GetFrames() const noexcept { return frames_; }
  int32_t GetFrameCapacity() const noexcept { return frameCapacity_; }
  bool IsTableInline() const noexcept { return table_.Count() == 0 || table_.IsInline(); }

 private:
  ipp::AlignedArray<float> block_;
  ZAlignedSmallArray<float*, 8> table_;
  int32_t channels_ = 0;
  int32_t frames_ = 0;
  int32_t frameCapacity_ = 0;
};
