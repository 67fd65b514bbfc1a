#pragma once
// ZMovingAverage: the boxcar mean of the last N samples, kept as a ring and a running sum in
// double, updated in O(1) per sample. The window length can change while running, discarding
// the history (SetLength) or resampling it (Resize). Rings of up to eight samples live inside
// the object.

#include <algorithm>
#include <cstdint>

#include "dsp/blocks/ZAlignedBuffer.h"

class ZMovingAverage {
 public:
  // No ring until SetLength.
  ZMovingAverage() = default;

  // N = max(trunc(length), 1); a new N zeroes the ring, the position and the sum, the current N
  // keeps them.
  void SetLength(double length);
  // Changes N keeping the history: the ring, oldest value first, is resampled linearly onto the
  // new length (first and last values stay) and, unless keepSign, raised to at least 0.
  void Resize(double length, bool keepSign);
  // Keeps room for windows up to length, so that SetLength and Resize up to it never allocate.
  void Reserve(double length) { ring_.Reserve(WindowLength(length)); }
  // Whether SetLength(length) would find its storage in place.
  bool HasRoomFor(double length) const noexcept {
    const int32_t n = WindowLength(length);
    return n == length_ || (n <= ring_.Reserved() && length_ <= ring_.Reserved());
  }
  // Zeroes the position, the running sum and the ring; N stays, and so does 1/N again after a
  // Hold.
  void Clear() noexcept;
  // Pins the mean at sum × reciprocal (a stand-in for a signal that is not there) until the
  // next Clear or SetLength to another N; the ring is left alone.
  void Hold(double sum, double reciprocal) noexcept {
    sum_ = sum;
    reciprocal_ = reciprocal;
  }
  // Releases the ring (N becomes 0); the position and the sum become 0. SetLength must run
  // again before the next use.
  void Free() noexcept;
  // [audio thread] Pushes the block without writing means; a block at least as long as the
  // window replaces the ring and recomputes the sum from it.
  void Feed(const float* input, int32_t count);
  // [audio thread] Pushes each input and writes the mean of the window that ends with it, in
  // single precision, never below 0 unless keepSign. out may be in.
  void Process(const float* input, float* output, int32_t count, bool keepSign = false);
  // [audio thread] Process a sample at a time, for a caller that runs a recursion of its own on
  // the means in the same loop: each(i, mean) takes the mean Process (without keepSign) writes
  // for input i, before input i + 1 is read, so each may write over the input.
  template <class Each>
  void ProcessEach(const float* input, int32_t count, Each&& each) {
    if (length_ == 0) return;
    const auto scale = static_cast<float>(reciprocal_);
    Push(input, count,
         [&](int32_t i, double sum) { each(i, PositiveMean(static_cast<float>(sum), scale)); });
  }

  double GetMean() const noexcept { return sum_ * reciprocal_; }
  double GetSum() const noexcept { return sum_; }
  int32_t GetPosition() const noexcept { return position_; }
  int32_t GetLength() const noexcept { return length_; }
  // After a byte-wise move of the owner.
  void RepointInline() noexcept { ring_.RepointInline(); }
  const ZAlignedBuffer& GetRing() const noexcept { return ring_; }

 private:
  // The mean Process writes, without keepSign, for a window's sum in single precision.
  static float PositiveMean(float sum, float scale) noexcept { return std::max(sum * scale, 0.0f); }
  static int32_t WindowLength(double length);
  void Advance() noexcept {
    if (++position_ == length_) position_ = 0;
  }
  // Pushes each input and hands the running sum after it to atSum(i, sum). Runs up to the
  // ring's end, so that the wrap is tested once per run rather than per sample.
  template <class AtSum>
  void Push(const float* input, int32_t count, AtSum&& atSum) {
    float* ring = ring_.Data();
    double sum = sum_;
    for (int32_t done = 0; done < count;) {
      const int32_t run = std::min(count - done, length_ - position_);
      float* slots = ring + position_;
      for (int32_t i = 0; i < run; ++i) {
        const float value = input[done + i];
        const float old = slots[i];
        slots[i] = value;
        // The difference first, as Feed adds it: the running sum then waits on one addition
        // per sample, not two.
        sum += static_cast<double>(value) - old;
        atSum(done + i, sum);
      }
      done += run;
      position_ += run;
      if (position_ == length_) position_ = 0;
    }
    sum_ = sum;
  }

  int32_t position_ = 0;
  double sum_ = 0.0;
  double reciprocal_ = 0.0;
  ZAlignedBuffer ring_;
  int32_t length_ = 0;
};
