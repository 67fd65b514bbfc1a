#include "plugin/containers/ZLineBuffers.h"

#include <algorithm>
#include <utility>

#include "core/ZArrayStorage.h"

ZLineBuffer::ZLineBuffer(ZLineBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      length_(std::exchange(other.length_, 0)) {}

ZLineBuffer& ZLineBuffer::operator=(ZLineBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

void ZLineBuffer::Reserve(int32_t length) {
  if (length > capacity_) {
    const int32_t capacity = detail::ZRoundedCapacity(length, 2);
    data_ = static_cast<float*>(detail::ZAlignedBlocks::Reallocate(
        data_, sizeof(float) * static_cast<size_t>(capacity_),
        sizeof(float) * static_cast<size_t>(capacity)));
    capacity_ = capacity;
  }
  if (length > length_) std::fill(data_ + length_, data_ + length, 0.0f);
  length_ = std::max(length, 0);
}

void ZLineBuffer::ReserveUnset(int32_t capacity) {
  if (capacity > capacity_) {
    const int32_t rounded = detail::ZRoundedCapacity(capacity, 2);
    Release();
    data_ = static_cast<float*>(
        detail::ZAlignedBlocks::Allocate(sizeof(float) * static_cast<size_t>(rounded)));
    capacity_ = rounded;
  }
  length_ = std::max(capacity, 0);
}

void ZLineBuffer::Release() noexcept {
  detail::ZAlignedBlocks::Free(data_);
  data_ = nullptr;
  capacity_ = 0;
  length_ = 0;
}

void ZLineBuffers::Resize(int32_t lines, int32_t channels, int32_t stride, int32_t length) {
  cells_.resize(static_cast<size_t>(std::max(lines, 0) * std::max(channels, stride)));
  for (int32_t line = 0; line < lines; ++line) {
    for (int32_t c = 0; c < stride; ++c) {
      ZLineBufferCell& cell = cells_[static_cast<size_t>(line * stride + c)];
      for (ZLineBuffer& half : cell.Halves) {
        if (c < channels)
          half.Reserve(length);
        else
          half.Release();
      }
    }
  }
}
