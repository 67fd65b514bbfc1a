#pragma once
// ZMemoryStream: a growable stream over a block of memory. It either owns its storage (from the
// general heap, grown on demand) or reads and writes a block attached from outside, which it never
// frees or reallocates.
//
// Invariants: 0 <= position <= size <= capacity. Not copyable: its storage is its own.

#include <cstdint>

#include "core/ZByteBuffer.h"
#include "core/ZStream.h"

class ZMemoryStream : public ZStream {
 public:
  ZMemoryStream() noexcept = default;
  ~ZMemoryStream() override;

  // Makes the caller's block the storage (capacity and size both `size`, position 0); owned
  // storage is freed first. The caller keeps the block alive while the stream uses it. Writes stay
  // within the block: one that would need more room throws and leaves the stream as it was.
  void Attach(void* data, int64_t size);
  // Reads (and writes within) the bytes of a buffer in place, as Attach does; the buffer must
  // outlive the stream's use of them.
  void AttachBuffer(const ZByteBuffer& buffer) { Attach(buffer.data, buffer.size); }
  // Forgets external storage, frees owned storage; the stream is empty.
  void Clear() noexcept;
  // Hands the data over and leaves the stream empty: owned storage as an owned block of exactly
  // the stream's size, external storage as it is (still external).
  ZByteBuffer Detach();

  // The data, valid until the next write, clear or attach.
  const uint8_t* GetData() const noexcept { return storage_.data; }
  uint8_t* GetData() noexcept { return storage_.data; }
  int64_t GetCapacity() const noexcept { return storage_.size; }
  bool IsExternal() const noexcept { return storage_.external; }

  void Write(const void* data, int64_t size) override;
  // What source.CopyTo(*this, maxCount) writes, read straight into the storage: a large inflated
  // document is not copied a second time.
  int64_t WriteFrom(ZStream& source, int64_t maxCount);
  int64_t Read(void* buffer, int64_t size) override;
  int32_t ReadLine(char* buffer, int64_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  void Flush() override {}
  bool IsEnd() override { return position_ >= size_; }
  int64_t GetSize() override { return size_; }
  bool IsOpen() override { return true; }

 private:
  // Its size is the capacity.
  ZByteBuffer storage_;
  int64_t size_ = 0;
  int64_t position_ = 0;
};
