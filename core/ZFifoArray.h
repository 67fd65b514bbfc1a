#pragma once
// ZFifoArray: a small array (ZArray, ZAlignedSmallArray) that is mostly drained from the front.
// Taking the oldest element only moves a start index; the taken slots are dropped in one move
// once they are at least half of the array, so a drain costs O(1) per element. The storage stays
// until Clear: a queue that runs empty soon fills to a similar depth again, and giving the block
// back each time cost a reallocation per doubling and, for long queues, fresh pages.

#include <cstdint>

template <class Array>
class ZFifoArray {
 public:
  int32_t Count() const noexcept { return items_.Count() - head_; }
  auto& operator[](int32_t index) noexcept { return items_[head_ + index]; }
  const auto& operator[](int32_t index) const noexcept { return items_[head_ + index]; }

  template <class V>
  auto& Append(const V& value) {
    return items_.Append(value);
  }

  // Removes the element at index (0 the oldest) without releasing what it owns.
  void RemoveAt(int32_t index) {
    if (index > 0) {
      items_.RemoveAt(head_ + index, true, false);
    } else {
      ++head_;
    }
    const int32_t left = Count();
    if (left == 0) {
      items_.ForgetAll();
      head_ = 0;
    } else if (head_ >= kMinimumMove && head_ >= left) {
      for (int32_t i = 0; i < left; ++i) items_[i] = items_[head_ + i];
      items_.ForgetFrom(left);
      head_ = 0;
    }
  }

  // Forgets every element and frees the storage.
  void Clear() noexcept {
    items_.Clear(true);
    head_ = 0;
  }

 private:
  static constexpr int32_t kMinimumMove = 32;

  Array items_;
  int32_t head_ = 0;
};
