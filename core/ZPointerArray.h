#pragma once

// A growable array of object pointers. An owning instance deletes its items (through their
// virtual destructors) when they are removed; the forget arguments let a caller take an item out
// without deleting it. Slots may hold null. No operation locks.

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "core/ZArrayStorage.h"
#include "core/ZMergeSort.h"

class ZString;

// How Push grows a full array: by exactly one slot, or to the next power of two above the count
// (the parameter and analysis code's arrays).
enum class ZPushGrowth { kByOne, kPowerOfTwo };

template <class T, bool Owning = true, ZPushGrowth Growth = ZPushGrowth::kByOne>
class ZPointerArray {
 public:
  ZPointerArray() = default;
  ZPointerArray(const ZPointerArray&) = delete;
  ZPointerArray& operator=(const ZPointerArray&) = delete;
  ~ZPointerArray() { Clear(false, true); }

  // Empties every slot (deleting the items of an owning instance unless forget); with
  // freeStorage the block goes too. The count becomes 0.
  void Clear(bool forget, bool freeStorage) noexcept {
    ReleaseItems(0, forget);
    if (freeStorage) Resize(0);
    count_ = 0;
  }

  // Takes out the item at index (deleting it in an owning instance unless forget); later slots
  // move down. With shrink the block follows the rounded capacity of the new count.
  // Throws ZException "Index out of range." before changing anything.
  void RemoveAt(int32_t index, bool forget, bool shrink) {
    if (index < 0 || index >= count_) detail::ZThrowIndexOutOfRange();
    Release(items_[index], forget);
    std::memmove(items_ + index, items_ + index + 1, sizeof(T*) * (count_ - index - 1));
    --count_;
    items_[count_] = nullptr;
    if (shrink) ShrinkToCount();
  }

  // Cuts the array to n items (nothing at all when n is above the count).
  void Truncate(int32_t n, bool forget) {
    if (n > count_) return;
    ReleaseItems(std::max(n, 0), forget);
    count_ = std::max(n, 0);
    ShrinkToCount();
  }

  // Appends the item and returns it.
  T* Push(T* item) {
    if (count_ >= capacity_) {
      if constexpr (Growth == ZPushGrowth::kByOne) {
        Resize(count_ + 1);
      } else {
        int32_t s = count_;
        if (s >= 2)
          for (int32_t shift = 1; shift < 32; shift <<= 1) s |= s >> shift;
        if (s >= capacity_) Resize(s + 1);
      }
    }
    items_[count_++] = item;
    return item;
  }

  // Inserts the item at index clamped into 0..count; returns the index used.
  int32_t InsertAt(int32_t index, T* item) {
    const int32_t needed = detail::ZRoundedCapacity(count_ + 1, 2);
    if (capacity_ < needed) Resize(needed);
    index = std::clamp(index, 0, count_);
    std::memmove(items_ + index + 1, items_ + index, sizeof(T*) * (count_ - index));
    items_[index] = item;
    ++count_;
    return index;
  }

  // The index of the first slot holding item, or -1.
  int32_t IndexOf(const T* item) const {
    for (int32_t i = 0; i < count_; ++i)
      if (items_[i] == item) return i;
    return -1;
  }

  // Texts for display: a stable sort in folded order (accents and ASCII case ignored, a text
  // before its extensions). Every slot must hold a text.
  void SortFolded()
    requires std::is_same_v<T, ZString>
  {
    ZMergeSort(items_, count_, [](const T* left, const T* right) {
      return left->CompareNoCase(0, *right, 0, INT_MAX) > 0;
    });
  }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  T* operator[](int32_t index) const { return items_[index]; }
  T** begin() { return items_; }
  T** end() { return items_ + count_; }
  T* const* begin() const { return items_; }
  T* const* end() const { return items_ + count_; }

 private:
  static void Release(T* item, bool forget) noexcept {
    if constexpr (Owning) {
      if (!forget) delete item;
    }
  }
  void ReleaseItems(int32_t from, bool forget) noexcept {
    for (int32_t i = from; i < count_; ++i) {
      Release(items_[i], forget);
      items_[i] = nullptr;
    }
  }
  void ShrinkToCount() {
    const int32_t rounded = detail::ZRoundedCapacity(count_, 2);
    if (rounded != capacity_) Resize(rounded);
  }
  // Gives the block exactly n slots (freed at 0).
  void Resize(int32_t n) noexcept(false) {
    if (n <= 0) {
      detail::ZHeapBlocks::Free(items_);
      items_ = nullptr;
      capacity_ = 0;
      return;
    }
    items_ = static_cast<T**>(
        detail::ZHeapBlocks::Reallocate(items_, sizeof(T*) * capacity_, sizeof(T*) * n));
    capacity_ = n;
  }

  T** items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
