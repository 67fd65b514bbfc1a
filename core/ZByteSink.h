#pragma once
// A buffered byte writer over a stream: bytes gather in a fixed buffer, which goes to the stream's
// Write before it would be filled to its last byte; a block too large for the buffer goes to the
// stream directly, after what the buffer holds. The bytes reach the stream in the order written,
// as if written one by one.

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/ZStream.h"

namespace detail {

class ZByteSink {
 public:
  ZByteSink(ZStream* target, int32_t capacity);
  // Writes what is left, swallowing a failure: a sink left by an exception must not throw.
  ~ZByteSink();
  ZByteSink(const ZByteSink&) = delete;
  ZByteSink& operator=(const ZByteSink&) = delete;

  // Inline while the bytes fit: a document is written a few bytes at a time.
  void Write(const void* bytes, int64_t count) {
    if (count > 0 && pending_ + count < capacity_) {
      std::memcpy(buffer_.get() + pending_, bytes, static_cast<size_t>(count));
      pending_ += static_cast<int32_t>(count);
      return;
    }
    WriteThrough(bytes, count);
  }
  void WriteByte(uint8_t byte) {
    if (pending_ + 1 < capacity_) {
      buffer_[static_cast<size_t>(pending_++)] = byte;
      return;
    }
    WriteThrough(&byte, 1);
  }
  // Writes the pending bytes with one Write, then forgets the target and frees the buffer.
  void Close();

  ZStream* GetTarget() const noexcept { return target_; }

 private:
  void WriteThrough(const void* bytes, int64_t count);

  ZStream* target_;
  std::unique_ptr<uint8_t[]> buffer_;
  int32_t capacity_;
  int32_t pending_ = 0;
};

}  // namespace detail
