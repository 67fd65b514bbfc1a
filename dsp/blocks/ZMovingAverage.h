#pragma once
// ZMovingAverage: the mean of the last `length` samples, kept as a ring and a running sum in
// double; the mean is sum x 1/length. Rings of up to eight samples live inside the object.

#include <cstdint>

#include "dsp/blocks/ZAlignedBuffer.h"

class ZMovingAverage {
 public:
  // Length 1 would divide by nothing; a fresh average has no ring until SetLength.
  ZMovingAverage() = default;

  // length = max(trunc(samples), 1); a new length zeroes the ring, the position and the sum.
  void SetLength(double samples);
  // Zeroes the position, the running sum and the ring.
  void Clear() noexcept;
  // Releases the ring; the position and the sum become 0.
  void Free() noexcept;
  // [audio thread] Pushes each input and writes the mean after it, in single precision, never
  // below 0.
  void Process(const float* in, float* out, int32_t count);
  // [audio thread] Pushes the block without writing means; a block at least as long as the
  // window replaces the ring and recomputes the sum exactly.
  void Push(const float* block, int32_t count);

  double GetMean() const noexcept { return sum_ * reciprocal_; }
  int32_t GetLength() const noexcept { return length_; }
  // After a byte-wise move of the owner.
  void RepointInline() noexcept { ring_.RepointInline(); }
  const ZAlignedBuffer& GetRing() const noexcept { return ring_; }

 private:
  void PushOne(float x) noexcept;

  int32_t position_ = 0;
  double sum_ = 0.0;
  double reciprocal_ = 0.0;
  ZAlignedBuffer ring_;
  int32_t length_ = 0;
};
