#pragma once

// The framework's array templates. Capacity and count are int32; elements stay contiguous from
// index 0 and are moved with byte copies, so an element must not point into itself (owners that
// keep such elements re-point them after a move, as the hash tables do for their buckets).
//
// ZAlignedArray: numbers in a 32-byte aligned heap block.
// ZArray, ZAlignedSmallArray: N elements inside the object, an ordinary resp. 32-byte aligned
// heap block beyond them.
// None of them locks: an array shared between threads is guarded by its owner.

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/ZArrayStorage.h"

template <class T>
class ZAlignedArray {
 public:
  ZAlignedArray() = default;
  ZAlignedArray(const ZAlignedArray&) = delete;
  ZAlignedArray& operator=(const ZAlignedArray&) = delete;
  ~ZAlignedArray() { Free(); }

  // Frees the block; the count becomes 0 in every case.
  void Free() noexcept {
    if (data_ != nullptr) {
      detail::ZAlignedBlocks::Free(data_);
      data_ = nullptr;
      capacity_ = 0;
    }
    count_ = 0;
  }

  // Appends n copies of value, growing the block to the rounded capacity when it is too small.
  // A non-positive n only adds n to the count.
  void AppendRepeated(int32_t n, const T& value) {
    if (n > 0) {
      const int32_t needed = detail::ZRoundedCapacity(int64_t{count_} + n, 2);
      if (capacity_ < needed) {
        data_ = static_cast<T*>(
            detail::ZAlignedBlocks::Reallocate(data_, sizeof(T) * capacity_, sizeof(T) * needed));
        capacity_ = needed;
      }
      for (int32_t i = 0; i < n; ++i) data_[count_ + i] = value;
    }
    count_ += n;
  }

  // Count n (at least 0) in the rounded capacity (n up to 2, else the next power of two),
  // reallocated when that differs; the leading elements are kept, new ones are not initialised.
  void Resize(int32_t n) {
    const int32_t count = n > 0 ? n : 0;
    const int32_t needed = detail::ZRoundedCapacity(count, 2);
    if (needed == 0) {
      Free();
      return;
    }
    if (needed != capacity_) {
      data_ = static_cast<T*>(
          detail::ZAlignedBlocks::Reallocate(data_, sizeof(T) * capacity_, sizeof(T) * needed));
      capacity_ = needed;
    }
    count_ = count;
  }

  // Count n (at least 0); the block is reallocated to the rounded capacity only when it is too
  // small, so a shorter count after a longer one keeps the storage (a block-sized work array
  // then stops allocating once it has seen the longest block).
  void Grow(int32_t n) {
    const int32_t count = n > 0 ? n : 0;
    if (count > capacity_) Resize(count);
    count_ = count;
  }

  T* Data() { return data_; }
  const T* Data() const { return data_; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  T& operator[](int32_t index) { return data_[index]; }
  const T& operator[](int32_t index) const { return data_[index]; }

 private:
  static_assert(std::is_trivially_copyable_v<T>, "ZAlignedArray holds numbers and plain records");
  T* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

namespace detail {

template <class T, int32_t N, class Blocks>
class ZSmallArray {
 public:
  static_assert(N >= 1, "a small array keeps at least one element inline");
  static constexpr int32_t kInline = N;
  static constexpr int32_t kThreshold = ZCapacityThreshold(N);

  ZSmallArray() = default;
  ZSmallArray(const ZSmallArray&) = delete;
  ZSmallArray& operator=(const ZSmallArray&) = delete;
  // Frees the heap block. Plain elements are left as they are; elements with a destructor
  // (texts) are destroyed so that nothing they hold leaks.
  ~ZSmallArray() { Clear(false); }

  // Sets the capacity to exactly n, moving the elements between the inline room and the heap.
  // The count is not touched: callers keep it within the new capacity.
  void SetCapacity(int32_t n) {
    if (n == capacity_) return;
    if (n <= 0) {
      if (OnHeap()) Blocks::Free(data_);
      data_ = nullptr;
      capacity_ = 0;
    } else if (n > N) {
      if (capacity_ >= 1 && capacity_ <= N) {
        T* block = static_cast<T*>(Blocks::Allocate(sizeof(T) * n));
        MoveBytes(block, data_, capacity_);
        data_ = block;
      } else {
        data_ = static_cast<T*>(
            Blocks::Reallocate(OnHeap() ? data_ : nullptr, sizeof(T) * capacity_, sizeof(T) * n));
      }
      capacity_ = n;
    } else {
      if (OnHeap()) {
        MoveBytes(Inline(), data_, n);
        Blocks::Free(data_);
      }
      data_ = Inline();
      capacity_ = n;
    }
  }

  // Resizes: growing raises the capacity only when it is below the rounded capacity; shrinking
  // (or staying) gives memory back by the same rule. New elements are not initialised.
  void SetCount(int32_t n) {
    if (n > count_) {
      const int32_t needed = ZRoundedCapacity(n, kThreshold);
      if (capacity_ < needed) SetCapacity(needed);
      count_ = n;
      return;
    }
    count_ = n > 0 ? n : 0;
    const int32_t rounded = ZRoundedCapacity(count_, kThreshold);
    if (rounded != capacity_) SetCapacity(rounded);
  }

  // Opens a slot at index (0..count) and returns its raw storage for the caller to construct.
  T* InsertSlot(int32_t index) {
    const int32_t needed = ZRoundedCapacity(count_ + 1, kThreshold);
    if (capacity_ < needed) SetCapacity(needed);
    if (index < count_)
      std::memmove(static_cast<void*>(data_ + index + 1), static_cast<const void*>(data_ + index),
                   sizeof(T) * (count_ - index));
    ++count_;
    return data_ + index;
  }
  T& InsertAt(int32_t index, const T& value) { return Emplace(index, value); }
  T& Append(const T& value) { return InsertAt(count_, value); }
  // Constructs the element at index; when construction throws, the slot closes again.
  template <class... Args>
  T& Emplace(int32_t index, Args&&... args) {
    T* slot = InsertSlot(index);
    try {
      return *new (slot) T(std::forward<Args>(args)...);
    } catch (...) {
      std::memmove(static_cast<void*>(slot), static_cast<const void*>(slot + 1),
                   sizeof(T) * (count_ - index - 1));
      --count_;
      throw;
    }
  }

  // Removes the element at index; unless forget is set, whatever it owns is released (its
  // destructor). With shrink the capacity follows the rounded capacity of the new count.
  // Throws ZException "Index out of range." before changing anything.
  void RemoveAt(int32_t index, bool forget, bool shrink) {
    if (index < 0 || index >= count_) ZThrowIndexOutOfRange();
    if (!forget) std::destroy_at(data_ + index);
    std::memmove(static_cast<void*>(data_ + index), static_cast<const void*>(data_ + index + 1),
                 sizeof(T) * (count_ - index - 1));
    --count_;
    if (shrink) {
      const int32_t rounded = ZRoundedCapacity(count_, kThreshold);
      if (rounded != capacity_) SetCapacity(rounded);
    }
  }

  // Only shrinks: keeps the first max(n, 0) elements, releases the rest unless forget is set, and
  // fits the capacity to the rounded capacity of the new count. n above the count does nothing.
  void Truncate(int32_t n, bool forget) {
    if (n > count_) return;
    const int32_t kept = n > 0 ? n : 0;
    if (!forget && !std::is_trivially_destructible_v<T>) std::destroy(data_ + kept, data_ + count_);
    count_ = kept;
    const int32_t rounded = ZRoundedCapacity(count_, kThreshold);
    if (rounded != capacity_) SetCapacity(rounded);
  }

  // Releases every element (unless forget) and all storage.
  void Clear(bool forget) noexcept {
    if (!forget && !std::is_trivially_destructible_v<T>) std::destroy(data_, data_ + count_);
    if (OnHeap()) Blocks::Free(data_);
    data_ = nullptr;
    capacity_ = 0;
    count_ = 0;
  }

  // Sets the count to 0 and keeps the storage: the owner released the elements or took them
  // over.
  void ForgetAll() noexcept { count_ = 0; }
  // Keeps the first n elements (0 to the count) and the storage: the owner released the others
  // or took them over.
  void ForgetFrom(int32_t n) noexcept { count_ = n; }

  // After the owner moved this array's bytes: points data back at the inline room where the
  // elements live there.
  void RepointInline() {
    if (capacity_ >= 1 && capacity_ <= N) data_ = Inline();
  }

  T* Data() { return data_; }
  const T* Data() const { return data_; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  bool IsInline() const { return capacity_ >= 1 && capacity_ <= N; }
  T& operator[](int32_t index) { return data_[index]; }
  const T& operator[](int32_t index) const { return data_[index]; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }

 private:
  bool OnHeap() const { return capacity_ > N && data_ != nullptr; }
  T* Inline() { return std::launder(reinterpret_cast<T*>(inline_)); }
  static void MoveBytes(T* to, const T* from, int32_t n) {
    if (n > 0) std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(T) * n);
  }

  T* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  alignas(T) unsigned char inline_[sizeof(T) * N];
};

}  // namespace detail

template <class T, int32_t N>
using ZArray = detail::ZSmallArray<T, N, detail::ZHeapBlocks>;

template <class T, int32_t N>
using ZAlignedSmallArray = detail::ZSmallArray<T, N, detail::ZAlignedBlocks>;

// Up to eight bytes inside, aligned beyond (per-channel enable masks).
using ZAlignedArray8 = ZAlignedSmallArray<uint8_t, 8>;

// The small array with sixteen records inside, aligned beyond (the expression's variables).
template <class T>
using ZAlignedArray16 = ZAlignedSmallArray<T, 16>;
