#pragma once
// ZSampleFifo: a growable ring of float samples. The stored samples start at the read
// position and may run past the end of the ring and continue at index 0 (wrapped). The ring
// size grows in powers of two, so a stream with a steady block size stops reallocating after
// its first blocks; Clear empties the ring and keeps its storage.

#include <cstdint>

#include "platform/ipp/IppMemory.h"

class ZSampleFifo {
 public:
  // Appends n samples (nothing for n <= 0), growing the ring when they do not fit.
  void Push(const float* samples, int32_t n);
  // Appends n copies of value.
  void PushValue(float value, int32_t n);
  // Removes the n oldest samples into destination (nothing for n <= 0). Asking for more than
  // is stored takes only what is stored.
  void Pop(float* destination, int32_t n);
  // Moves the stored samples to the start of the storage, in order.
  void Unwrap();
  void Clear() noexcept;
  // Grows the ring to hold at least n samples, so that a stream that never stores more than
  // n - (its largest push) before a push runs without reallocating.
  void Reserve(int32_t n);

  int32_t GetCount() const noexcept { return count_; }
  int32_t GetRingSize() const noexcept { return ringSize_; }
  int32_t GetReadPosition() const noexcept { return read_; }
  bool IsWrapped() const noexcept { return wrapped_; }

 private:
  // Stores n samples; write(destination, first, count) copies samples first .. first+count-1
  // of the caller's n.
  template <typename Write>
  void Store(int32_t n, Write write);
  void GrowRing(int32_t size);

  ipp::AlignedArray<float> buffer_;
  int32_t ringSize_ = 0;
  int32_t count_ = 0;
  int32_t read_ = 0;
  bool wrapped_ = false;
};
