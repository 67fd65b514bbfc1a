#pragma once
// Aligned memory of the signal-processing layer. Every buffer handed to the FFT and to the
// vector operations should come from here: 64-byte alignment suits every SIMD width in use.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/VirtualMemory.h"

namespace ipp {

inline constexpr std::size_t kAlignment = 64;

// Returns null for a size of 0 or when the memory cannot be had.
void* Malloc(std::size_t bytes) noexcept;
// A null pointer is ignored.
void Free(void* block) noexcept;

struct Deleter {
  void operator()(void* block) const noexcept { Free(block); }
};

// Growable aligned array of trivially copyable values. Capacity is a power of two at or above
// the count (the count itself below 3). Resize moves the capacity both ways (storage is
// reallocated when the capacity changes); Grow never gives capacity back, for buffers that
// are sized once and must not reallocate later. Both keep the leading values; new values
// are zero, and in fresh storage they take memory only once used. Allocation failure throws
// std::bad_alloc.
template <typename T>
class AlignedArray {
 public:
  AlignedArray() = default;
  AlignedArray(AlignedArray&&) noexcept = default;
  AlignedArray& operator=(AlignedArray&&) noexcept = default;

  T* Data() noexcept { return data_.get(); }
  const T* Data() const noexcept { return data_.get(); }
  int Size() const noexcept { return size_; }
  int Capacity() const noexcept { return capacity_; }
  T& operator[](int i) noexcept { return data_.get()[i]; }
  const T& operator[](int i) const noexcept { return data_.get()[i]; }

  void Resize(int count) { SetCount(count, CapacityFor(count)); }
  void Grow(int count) {
    const int wanted = CapacityFor(count);
    SetCount(count, wanted > capacity_ ? wanted : capacity_);
  }
  // Capacity for count values, never given back by Grow; the count and the values stay, and the
  // room beyond the count is not written (so untouched pages stay out of memory).
  void Reserve(int count) {
    const int wanted = CapacityFor(count);
    if (wanted > capacity_) SetCount(size_, wanted);
  }
  // count values in the capacity that Resize gives the larger of count and room.
  void Fit(int count, int room) { SetCount(count, CapacityFor(count > room ? count : room)); }

  static int CapacityFor(int count) noexcept {
    if (count <= 0) return 0;
    if (count < 3) return count;
    int capacity = 1;
    while (capacity < count) capacity <<= 1;
    return capacity;
  }

 private:
  void SetCount(int count, int capacity);

  std::unique_ptr<T[], Deleter> data_;
  int size_ = 0;
  int capacity_ = 0;
};

template <typename T>
void AlignedArray<T>::SetCount(int count, int capacity) {
  if (count < 0) count = 0;
  // Values whose zero is all zero bytes may take them as zero pages.
  constexpr bool kZeroBytes =
      std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>;
  bool reallocated = false;
  if (capacity != capacity_) {
    std::unique_ptr<T[], Deleter> fresh;
    if (capacity > 0) {
      fresh.reset(static_cast<T*>(Malloc(sizeof(T) * static_cast<std::size_t>(capacity))));
      if (!fresh) throw std::bad_alloc();
      const int kept = count < size_ ? count : size_;
      for (int i = 0; i < kept; ++i) fresh[i] = data_[i];
    }
    data_ = std::move(fresh);
    capacity_ = capacity;
    reallocated = true;
  }
  // Fresh storage is had off the audio thread, so its zeros may cost a system call.
  if (kZeroBytes && reallocated && count > size_) {
    platform::ZeroStorage(data_.get() + size_, sizeof(T) * static_cast<std::size_t>(count - size_));
  } else {
    for (int i = size_; i < count; ++i) data_[i] = T{};
  }
  size_ = count;
}

}  // namespace ipp
