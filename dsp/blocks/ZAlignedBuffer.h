#pragma once
// ZAlignedBuffer: float samples with room for eight inside the object, so short buffers need no
// heap block; longer ones live in a 32-byte aligned block whose capacity is a power of two.
// The buffer may point into itself: an owner that moves it as bytes calls RepointInline.

#include <cstdint>

class ZAlignedBuffer {
 public:
  static constexpr int32_t kInline = 8;

  ZAlignedBuffer() = default;
  ZAlignedBuffer(const ZAlignedBuffer&) = delete;
  ZAlignedBuffer& operator=(const ZAlignedBuffer&) = delete;
  ~ZAlignedBuffer() { Free(); }

  // Frees a heap block (capacity above 8); data null, capacity and length 0.
  void Free() noexcept;
  // Length n (at least 0): capacity n inside for up to 8 samples, else the next power of two on
  // the heap; never less than a reservation. The leading samples are kept; new ones are not
  // initialised.
  void SetLength(int32_t n);
  // Keeps room for n samples from now on, so that no later SetLength up to n allocates or frees
  // (for buffers that change length on the audio thread). Free ends the reservation.
  void Reserve(int32_t n);
  // The capacity SetLength gives room for n samples (n up to 2^30).
  static int32_t CapacityFor(int32_t n);
  // After a byte-wise move of the buffer: aims data at the inside room where the samples live.
  void RepointInline() noexcept {
    if (capacity_ >= 1 && capacity_ <= kInline) data_ = inline_;
  }

  float* Data() noexcept { return data_; }
  const float* Data() const noexcept { return data_; }
  int32_t Length() const noexcept { return length_; }
  int32_t Capacity() const noexcept { return capacity_; }
  int32_t Reserved() const noexcept { return reserved_; }
  bool IsInline() const noexcept { return data_ == inline_ && data_ != nullptr; }

 private:
  float* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
  int32_t reserved_ = 0;
  alignas(32) float inline_[kInline] = {};
};
