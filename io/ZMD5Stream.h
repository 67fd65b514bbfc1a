#pragma once
// ZMD5Stream: the MD5 digest (RFC 1321) of everything written. The large resource library checks
// its definition with it and plug-in code fingerprints parameter data with it. MD5 is a checksum
// here, not a security measure.
//
// A start offset other than 0 moves the four initial chaining values, giving a private variant
// whose digests differ from MD5's; with 0 (the framework's own use) it is standard MD5. The offset
// must be set before Reset.

#include <cstdint>

#include "io/ZHashStream.h"

class ZMD5Stream : public ZHashStream {
 public:
  static constexpr int32_t kDigestSize = 16;

  explicit ZMD5Stream(int32_t startOffset = 0);
  ~ZMD5Stream() override;

  void SetStartOffset(int32_t startOffset) noexcept { startOffset_ = startOffset; }

  // MD5's update step; never throws.
  void Write(const void* data, int64_t size) override;
  void Reset() override;
  void Finish() override;
  // A, B, C and D, each little-endian.
  void WriteDigest(ZStream& target) override;
  int32_t GetDigestSize() const override { return kDigestSize; }
  // The kDigestSize bytes WriteDigest writes.
  void GetDigest(uint8_t* digest) const noexcept;

 private:
  void Transform(const uint8_t* block) noexcept;

  int32_t startOffset_;
  uint64_t bitCount_ = 0;
  uint8_t input_[64] = {};
  uint32_t state_[4] = {};
};
