#pragma once

// Storage rules shared by the array templates: the rounded capacity and the two heap kinds
// (ordinary and 32-byte aligned). Elements are moved with byte copies.

#include <cstddef>
#include <cstdint>

namespace detail {

// The largest count an array takes: the next power of two above it would not fit an int32.
constexpr int64_t kMaxArrayCount = int64_t{1} << 30;

// Throws std::bad_alloc: no array holds that many elements.
[[noreturn]] void ZThrowArrayTooLarge();

// The capacity that holds m elements: m itself up to the threshold, else the next power of two.
// m above kMaxArrayCount throws std::bad_alloc rather than wrap to a capacity that holds nothing.
constexpr int32_t ZRoundedCapacity(int64_t m, int32_t threshold) {
  if (m <= threshold) return static_cast<int32_t>(m);
  if (m > kMaxArrayCount) ZThrowArrayTooLarge();
  uint32_t v = static_cast<uint32_t>(m) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int32_t>(v + 1);
}

// Threshold of an array with n inline elements: n when that is 2 or more, else 2.
constexpr int32_t ZCapacityThreshold(int32_t inlineCount) {
  return inlineCount >= 2 ? inlineCount : 2;
}

// The general heap.
struct ZHeapBlocks {
  static void* Allocate(size_t bytes);
  // Keeps min(oldBytes, newBytes) bytes; a null block is allocated.
  static void* Reallocate(void* block, size_t oldBytes, size_t newBytes);
  static void Free(void* block) noexcept;
};

// 32-byte aligned blocks for vector processing.
struct ZAlignedBlocks {
  static constexpr size_t kAlignment = 32;
  static void* Allocate(size_t bytes);
  static void* Reallocate(void* block, size_t oldBytes, size_t newBytes);
  static void Free(void* block) noexcept;
};

// Throws ZException "Index out of range." (code 0).
[[noreturn]] void ZThrowIndexOutOfRange();

}  // namespace detail
