#include "core/ZArrayStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ZException.h"

namespace detail {

void* ZHeapBlocks::Allocate(size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* ZHeapBlocks::Reallocate(void* block, size_t /*oldBytes*/, size_t newBytes) {
  void* moved = std::realloc(block, newBytes == 0 ? 1 : newBytes);
  if (moved == nullptr) throw std::bad_alloc();
  return moved;
}

void ZHeapBlocks::Free(void* block) noexcept { std::free(block); }

void* ZAlignedBlocks::Allocate(size_t bytes) {
  const size_t rounded = (std::max<size_t>(bytes, 1) + kAlignment - 1) / kAlignment * kAlignment;
  void* block = std::aligned_alloc(kAlignment, rounded);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* ZAlignedBlocks::Reallocate(void* block, size_t oldBytes, size_t newBytes) {
  void* moved = Allocate(newBytes);
  if (block != nullptr) {
    std::memcpy(moved, block, std::min(oldBytes, newBytes));
    Free(block);
  }
  return moved;
}

void ZAlignedBlocks::Free(void* block) noexcept { std::free(block); }

void ZThrowArrayTooLarge() { throw std::bad_alloc(); }

void ZThrowIndexOutOfRange() { throw ZException(ZString(), ZString("Index out of range."), 0); }

}  // namespace detail
