#pragma once
// ZInterpolatedDelay: a float ring read back at fractional positions by a 37-tap windowed
// sinc (ZSincTable, 128 sub-positions per sample), so that a moving read position neither
// colours nor aliases the signal the way linear interpolation would.
//
// The ring length is a power of two: reads mask their indexes with length - 1. Owners write
// at the write position (Write advances it) and read relative to it.

#include <cstdint>

#include "platform/ipp/IppMemory.h"

class ZInterpolatedDelay {
 public:
  ZInterpolatedDelay();

  // Sets the ring length to the smallest power of two at or above n (at least 1) and the write
  // position to 0; false, with nothing changed but the request, when that is the length
  // already. Samples the ring gains are zero; the others keep their values. Storage is
  // reallocated when growing beyond it and whenever shrinking changes its power of two.
  bool SetLength(int32_t n);
  void Clear();

  // [audio thread] The ring's value at index + fraction, fraction in [0, 1]; any index (it is
  // taken modulo the length). 37 taps accumulated in double precision; rings shorter than the
  // kernel wrap around themselves.
  float ReadSinc(int32_t index, double fraction) const;

  void Write(float sample) {
    buffer_[writePosition_] = sample;
    writePosition_ = (writePosition_ + 1) & (length_ - 1);
  }
  int32_t GetLength() const noexcept { return length_; }
  int32_t GetRequestedLength() const noexcept { return requestedLength_; }
  int32_t GetWritePosition() const noexcept { return writePosition_; }
  int32_t GetCapacity() const noexcept { return buffer_.Capacity(); }
  const float* GetBuffer() const noexcept { return buffer_.Data(); }
  float* GetBuffer() noexcept { return buffer_.Data(); }

 private:
  template <bool kWrap>
  double Taps(int32_t c, double x) const;

  ipp::AlignedArray<float> buffer_;
  int32_t length_ = 1;
  int32_t requestedLength_ = 1;
  int32_t writePosition_ = 0;
};
