#pragma once
// ZHashStream: a write-only stream that digests everything written to it, so that any code that can
// write its data to a stream can fingerprint it. Life cycle of one digest: Reset, any number of
// writes, Finish, then WriteDigest. After Finish the digest stays available until the next Reset.
//
// Reading, position, flush, end test, truncation and size are not offered; the stream is always
// open. One thread at a time.

#include <cstdint>
#include <vector>

#include "core/ZStream.h"

class ZHashStream : public ZStream {
 public:
  ~ZHashStream() override;

  // Appends to the block buffer and passes every full block to ProcessBlock. Throws "Cryptographic
  // hash stream has not been initialized." (258) while no block size is set.
  void Write(const void* data, int64_t size) override;
  bool IsOpen() override { return true; }

  // Begins a new digest; bytes buffered and never finished are dropped.
  virtual void Reset();
  // Pads and processes the last block. Base: a non-empty partial block is filled with zeros.
  virtual void Finish();
  virtual void WriteDigest(ZStream& target) = 0;
  virtual int32_t GetDigestSize() const = 0;
  // Compresses one block of GetBlockSize bytes. Base: nothing.
  virtual void ProcessBlock(const uint8_t* block);

  int64_t GetBlockSize() const noexcept { return blockSize_; }

 protected:
  ZHashStream() = default;
  // Sets the block size and empties the block buffer; 0 or less leaves the stream uninitialised.
  void SetBlockSize(int64_t blockSize);
  int64_t Buffered() const noexcept { return buffered_; }
  uint8_t* Block() noexcept { return block_.data(); }
  void SetBuffered(int64_t buffered) noexcept { buffered_ = buffered; }
  // Writes count chaining words to target, each little-endian.
  static void WriteWords(ZStream& target, const uint32_t* words, int32_t count);

 private:
  int64_t blockSize_ = 0;
  int64_t buffered_ = 0;
  std::vector<uint8_t> block_;
};
