#pragma once
// ZRIPEMD160Stream: the RIPEMD-160 digest (20 bytes) of everything written, on the base's block
// buffering.

#include <cstdint>

#include "io/ZHashStream.h"

class ZRIPEMD160Stream : public ZHashStream {
 public:
  static constexpr int32_t kDigestSize = 20;

  ZRIPEMD160Stream();
  ~ZRIPEMD160Stream() override;

  void Reset() override;
  void Finish() override;
  // h0 to h4, each little-endian.
  void WriteDigest(ZStream& target) override;
  int32_t GetDigestSize() const override { return kDigestSize; }
  void ProcessBlock(const uint8_t* block) override;

 private:
  // One 64-byte block of 16 little-endian words into h0 to h4.
  void Compress(const uint8_t* block) noexcept;

  uint32_t h_[5] = {};
  uint64_t byteCount_ = 0;  // bytes processed in whole blocks
};
