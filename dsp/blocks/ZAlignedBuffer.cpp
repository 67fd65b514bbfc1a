#include "dsp/blocks/ZAlignedBuffer.h"

#include <algorithm>
#include <cstring>

#include "core/ZArrayStorage.h"

void ZAlignedBuffer::Free() noexcept {
  if (capacity_ > kInline) detail::ZAlignedBlocks::Free(data_);
  data_ = nullptr;
  capacity_ = 0;
  length_ = 0;
  reserved_ = 0;
}

void ZAlignedBuffer::Reserve(int32_t n) {
  const int32_t length = length_;
  reserved_ = std::max(reserved_, n);
  SetLength(length);
}

int32_t ZAlignedBuffer::CapacityFor(int32_t n) {
  return n <= kInline ? n : detail::ZRoundedCapacity(n, 2);
}

void ZAlignedBuffer::SetLength(int32_t n) {
  const int32_t length = std::max(n, 0);
  const int32_t room = std::max(length, reserved_);
  const int32_t capacity = CapacityFor(room);
  if (capacity == 0) {
    Free();
    return;
  }
  if (capacity != capacity_) {
    float* target = capacity <= kInline
                        ? inline_
                        : static_cast<float*>(detail::ZAlignedBlocks::Allocate(
                              sizeof(float) * static_cast<size_t>(capacity)));
    const int32_t kept = std::min(length_, length);
    if (data_ != nullptr && data_ != target && kept > 0)
      std::memmove(target, data_, sizeof(float) * static_cast<size_t>(kept));
    if (capacity_ > kInline) detail::ZAlignedBlocks::Free(data_);
    data_ = target;
    capacity_ = capacity;
  }
  length_ = length;
}
