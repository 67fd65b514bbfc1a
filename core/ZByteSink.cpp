#include "core/ZByteSink.h"

#include <cstring>
#include <utility>

namespace detail {

ZByteSink::ZByteSink(ZStream* target, int32_t capacity)
    : target_(target),
      buffer_(std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity))),
      capacity_(capacity) {}

ZByteSink::~ZByteSink() {
  try {
    Close();
  } catch (...) {
    // Left by an exception: the caller is already failing, and the bytes cannot be saved.
  }
}

void ZByteSink::WriteThrough(const void* bytes, int64_t count) {
  if (count <= 0) return;
  if (pending_ + count >= capacity_ && pending_ > 0) {
    target_->Write(buffer_.get(), pending_);
    pending_ = 0;
  }
  if (count >= capacity_) {
    target_->Write(bytes, count);
    return;
  }
  std::memcpy(buffer_.get() + pending_, bytes, static_cast<size_t>(count));
  pending_ += static_cast<int32_t>(count);
}

void ZByteSink::Close() {
  const int32_t pending = std::exchange(pending_, 0);
  ZStream* const target = std::exchange(target_, nullptr);
  const std::unique_ptr<uint8_t[]> buffer = std::move(buffer_);  // freed on every way out
  capacity_ = 0;
  if (pending > 0 && target != nullptr) target->Write(buffer.get(), pending);
}

}  // namespace detail
