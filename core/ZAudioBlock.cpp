#include "core/ZAudioBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kAlignment = 32;

void* AllocateData(int32_t byteCount) {
  const size_t rounded = (static_cast<size_t>(byteCount > 0 ? byteCount : 1) + kAlignment - 1) /
                         kAlignment * kAlignment;
  void* data = std::aligned_alloc(kAlignment, rounded);
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

ZAudioBlock* NewBlock(int32_t sizeClass, int32_t capacity) {
  auto* block = new ZAudioBlock;
  try {
    block->data = AllocateData(capacity);
  } catch (...) {
    delete block;
    throw;
  }
  block->sizeClass = sizeClass;
  block->capacity = capacity;
  return block;
}

int32_t ClassCapacity(int32_t sizeClass) { return 256 << (2 * sizeClass); }

ZAudioBlockList& ListOf(int32_t sizeClass) {
  return ZAudioBlockPool::Global().List(sizeClass < 0 ? ZAudioBlockPool::kLargeList : sizeClass);
}

// The large list: the first block that is big enough, else the biggest grown to the request,
// else a new block of exactly the request.
ZAudioBlock* TakeLarge(ZAudioBlockList& list, int32_t byteCount) {
  ZAudioBlock* largest = nullptr;
  for (ZAudioBlock* block = list.Head(); block != nullptr; block = block->next) {
    if (block->capacity >= byteCount) {
      list.Unlink(block);
      return block;
    }
    if (largest == nullptr || block->capacity > largest->capacity) largest = block;
  }
  if (largest == nullptr) return NewBlock(ZAudioBlock::kLargeClass, byteCount);
  void* grown = AllocateData(byteCount);
  std::memcpy(grown, largest->data, static_cast<size_t>(largest->capacity));
  std::free(largest->data);
  largest->data = grown;
  largest->capacity = byteCount;
  list.Unlink(largest);
  return largest;
}

}  // namespace

int32_t ZAudioBlock::ClassOf(int32_t byteCount) {
  if (byteCount > kLargestClassBytes) return kLargeClass;
  int32_t sizeClass = 0;
  while (ClassCapacity(sizeClass) < byteCount) ++sizeClass;
  return sizeClass;
}

ZAudioBlock* ZAudioBlock::Allocate(int32_t byteCount) {
  const int32_t sizeClass = ClassOf(byteCount);
  ZAudioBlockList& list = ListOf(sizeClass);
  ZLockGuard guard(list.Lock(), true, true);
  if (sizeClass == kLargeClass) return TakeLarge(list, byteCount);
  if (ZAudioBlock* block = list.Head()) {
    list.Unlink(block);
    return block;
  }
  return NewBlock(sizeClass, ClassCapacity(sizeClass));
}

void ZAudioBlock::Release(ZAudioBlock*& block) {
  if (block == nullptr || block->sizeClass == kUnpooledClass) return;
  ZAudioBlockList& list = ListOf(block->sizeClass);
  ZLockGuard guard(list.Lock(), true, true);
  list.PushFront(block);
}

void ZAudioBlockList::PushFront(ZAudioBlock* block) {
  block->previous = nullptr;
  block->next = head_;
  if (head_ != nullptr)
    head_->previous = block;
  else
    tail_ = block;
  head_ = block;
  ++count_;
}

void ZAudioBlockList::Unlink(ZAudioBlock* block) {
  (block->previous != nullptr ? block->previous->next : head_) = block->next;
  (block->next != nullptr ? block->next->previous : tail_) = block->previous;
  block->previous = nullptr;
  block->next = nullptr;
  --count_;
}

void ZAudioBlockList::Clear() {
  while (head_ != nullptr) {
    ZAudioBlock* block = head_;
    Unlink(block);
    std::free(block->data);
    delete block;
  }
}

// Never destroyed: blocks may come back from static destructors of other translation units.
ZAudioBlockPool& ZAudioBlockPool::Global() {
  static ZAudioBlockPool* const pool = new ZAudioBlockPool;
  return *pool;
}
