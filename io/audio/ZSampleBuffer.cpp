#include "io/audio/ZSampleBuffer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/ZArrayStorage.h"
#include "core/ZException.h"
#include "core/ZSystemUtilities.h"
#include "io/audio/ZAudioChunkList.h"
#include "platform/ipp/IppVector.h"

namespace {

// One guard float before the samples, three after.
constexpr int64_t kGuardBytes = 16;

int64_t BlockBytes(int32_t length) { return int64_t{length} * 4 + kGuardBytes; }

[[noreturn]] void ThrowOutOfMemory() {
  throw ZException(ZString(), ZString("Out of memory."), ZException::kGeneral);
}

void* AllocateAligned(int64_t bytes) {
  try {
    return detail::ZAlignedBlocks::Allocate(static_cast<size_t>(bytes));
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

void* ReallocateAligned(void* block, int64_t oldBytes, int64_t newBytes) {
  try {
    return detail::ZAlignedBlocks::Reallocate(block, static_cast<size_t>(oldBytes),
                                              static_cast<size_t>(newBytes));
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

}  // namespace

ZSampleBuffer::ZSampleBuffer() = default;

ZSampleBuffer::~ZSampleBuffer() { Free(); }

void ZSampleBuffer::SetFloatSource(bool isFloat) {
  flags_ = static_cast<uint8_t>(isFloat ? flags_ | kFloatSource : flags_ & ~kFloatSource);
}

void ZSampleBuffer::SetChunkList(std::unique_ptr<ZAudioChunkList> list) {
  chunkList_ = std::move(list);
}

void ZSampleBuffer::FreeBlock(int32_t channel) noexcept {
  void* block = blocks_[channel];
  if (block == nullptr) return;
  if (reservedMaximum_ > 0)
    ReleaseVirtualMemory(block);
  else
    detail::ZAlignedBlocks::Free(block);
  blocks_[channel] = nullptr;
}

void ZSampleBuffer::EmptyPointerArrays() {
  channels_.Clear(false);
  blocks_.Clear(false);
}

void ZSampleBuffer::Free() {
  if (!IsExternal())
    for (int32_t i = 0; i < blocks_.Count(); ++i) FreeBlock(i);
  EmptyPointerArrays();
  length_ = 0;
  capacity_ = 0;
  flags_ = static_cast<uint8_t>(flags_ & ~kExternal);
  shortened_ = 0;
  chunkList_.reset();
}

void ZSampleBuffer::ZeroGuards(int32_t channel) {
  float* samples = channels_[channel];
  samples[-1] = 0.0f;
  samples[length_] = 0.0f;
  samples[length_ + 1] = 0.0f;
  samples[length_ + 2] = 0.0f;
}

void ZSampleBuffer::Allocate(int32_t channels, int32_t length) {
  if (channels == channelCount_ && length == length_ && blocks_.Count() == channels &&
      (channels == 0 || blocks_[0] != nullptr))
    return;
  Free();
  length_ = length;
  channelCount_ = channels;
  // Null slots first, so a failure part-way leaves only real blocks for Free.
  channels_.SetCount(channels);
  blocks_.SetCount(channels);
  for (int32_t i = 0; i < channels; ++i) {
    channels_[i] = nullptr;
    blocks_[i] = nullptr;
  }
  for (int32_t i = 0; i < channels; ++i) AllocateChannel(i, length);
  capacity_ = length;
}

void ZSampleBuffer::AllocateChannel(int32_t channel, int32_t length) {
  void* block;
  if (reservedMaximum_ > 0) {
    block = ReserveVirtualMemory(BlockBytes(reservedMaximum_));
    if (block == nullptr) ThrowOutOfMemory();
    try {
      ResizeVirtualMemory(block, 0, BlockBytes(length));
    } catch (...) {
      ReleaseVirtualMemory(block);
      throw;
    }
  } else {
    block = AllocateAligned(BlockBytes(length));
  }
  blocks_[channel] = block;
  channels_[channel] = static_cast<float*>(block) + 1;
  float* samples = channels_[channel];
  samples[-1] = 0.0f;
  samples[length] = 0.0f;
  samples[length + 1] = 0.0f;
  samples[length + 2] = 0.0f;
}

void ZSampleBuffer::CopyFrom(const ZSampleBuffer& source) {
  Free();
  ready_.store(1, std::memory_order_release);
  sampleRate_ = source.sampleRate_;
  peak_ = source.peak_;
  bitDepth_ = source.bitDepth_;
  SetFloatSource(source.IsFloatSource());
  Allocate(source.channelCount_, source.length_);
  for (int32_t i = 0; i < channelCount_; ++i) ipp::Copy(source.channels_[i], channels_[i], length_);
}

void ZSampleBuffer::AttachExternal(float** arrays, int32_t channels, int32_t length,
                                   int32_t offset) {
  Free();
  length_ = length;
  capacity_ = length;
  flags_ |= kExternal;
  channels_.SetCount(channels);
  blocks_.SetCount(channels);
  for (int32_t i = 0; i < channels; ++i) {
    blocks_[i] = arrays[i];
    channels_[i] = arrays[i] + offset;
  }
  channelCount_ = channels;
}

void ZSampleBuffer::AttachView(const ZSampleBuffer& source, int32_t maxLength, int32_t offset) {
  Free();
  channelCount_ = source.channelCount_;
  sampleRate_ = source.sampleRate_;
  capacity_ = source.capacity_;
  length_ = source.length_ < maxLength ? source.length_ : maxLength;
  name_ = source.name_;
  flags_ |= kExternal;
  channels_.SetCount(channelCount_);
  blocks_.SetCount(channelCount_);
  for (int32_t i = 0; i < channelCount_; ++i) {
    channels_[i] = source.channels_[i] + offset;
    blocks_[i] = static_cast<float*>(source.blocks_[i]) + offset;
  }
}

void ZSampleBuffer::Detach() {
  EmptyPointerArrays();
  length_ = 0;
  capacity_ = 0;
  flags_ = static_cast<uint8_t>(flags_ & ~kExternal);
}

void ZSampleBuffer::Prepare(int32_t channels, double rate, int32_t length, bool clear) {
  if (channels != channelCount_ || length != length_ || std::fabs(rate - sampleRate_) >= 1e-10 ||
      channels_.Count() != channels) {
    Free();
    sampleRate_ = rate;
    Allocate(channels, length);
  }
  if (clear) Clear();
}

void ZSampleBuffer::Clear() {
  for (int32_t i = 0; i < channels_.Count(); ++i) ipp::Zero(channels_[i], length_);
}

void ZSampleBuffer::ResizeBlock(int32_t channel, int32_t length) {
  void* block = blocks_[channel];
  if (block == nullptr) {
    AllocateChannel(channel, length);
    return;
  }
  if (reservedMaximum_ > 0)
    ResizeVirtualMemory(block, BlockBytes(capacity_), BlockBytes(length));
  else
    block = ReallocateAligned(block, BlockBytes(capacity_), BlockBytes(length));
  blocks_[channel] = block;
  channels_[channel] = static_cast<float*>(block) + 1;
}

void ZSampleBuffer::SetLength(int32_t length) {
  if (length < 1) {
    Free();
    return;
  }
  if (blocks_.Count() == 0 || length_ == 0) {
    Prepare(channelCount_, sampleRate_, length, false);
    return;
  }
  if (length <= capacity_ && reservedMaximum_ == 0) {
    if (length == length_) return;
    length_ = length;
    for (int32_t i = 0; i < channels_.Count(); ++i) ZeroGuards(i);
    return;
  }
  for (int32_t i = 0; i < blocks_.Count(); ++i) ResizeBlock(i, length);
  length_ = length;
  capacity_ = length;
  for (int32_t i = 0; i < channels_.Count(); ++i) ZeroGuards(i);
}
