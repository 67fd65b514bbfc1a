#include "core/ZAudioBlock.h"

#include <atomic>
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

ZAudioBlockPool& PoolOf(int32_t sizeClass) {
  return ZAudioBlockPools::Pool(sizeClass < 0 ? ZAudioBlockPools::kLargePool : sizeClass);
}

void FreeBlock(ZAudioBlock* block) noexcept {
  std::free(block->data);
  delete block;
}

// Set when the static pools start their destruction; constant-initialised, so it can be read
// by anything that runs at exit.
std::atomic<bool> tornDown{false};

struct StaticPools {
  StaticPools() = default;
  StaticPools(const StaticPools&) = delete;
  StaticPools& operator=(const StaticPools&) = delete;
  ~StaticPools() { tornDown.store(true); }
  // Built first to last; destroyed from the large pool down to class 0.
  ZAudioBlockPool classes[ZAudioBlockPools::kLargePool];
  ZAudioBlockPool large;
};

StaticPools& Pools() {
  static StaticPools pools;
  return pools;
}

// The large list: the first block that is big enough, else the biggest grown to the request,
// else a new block of exactly the request.
ZAudioBlock* TakeLarge(ZAudioBlockPool& list, int32_t byteCount) {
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
  if (ZAudioBlockPools::IsTornDown())
    return NewBlock(sizeClass, sizeClass == kLargeClass ? byteCount : ClassCapacity(sizeClass));
  ZAudioBlockPool& list = PoolOf(sizeClass);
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
  if (ZAudioBlockPools::IsTornDown()) {
    FreeBlock(block);
    return;
  }
  ZAudioBlockPool& list = PoolOf(block->sizeClass);
  ZLockGuard guard(list.Lock(), true, true);
  list.PushFront(block);
}

void ZAudioBlockPool::PushFront(ZAudioBlock* block) {
  block->previous = nullptr;
  block->next = list_.head;
  if (list_.head != nullptr)
    list_.head->previous = block;
  else
    list_.tail = block;
  list_.head = block;
  ++list_.count;
}

void ZAudioBlockPool::Unlink(ZAudioBlock* block) {
  (block->previous != nullptr ? block->previous->next : list_.head) = block->next;
  (block->next != nullptr ? block->next->previous : list_.tail) = block->previous;
  block->previous = nullptr;
  block->next = nullptr;
  --list_.count;
}

void ZAudioBlockPool::SetAllocator(int32_t kind, ZAudioBlockAllocator* allocator) {
  allocator_.Reset();
  allocator_.kind = kind;
  allocator_.allocator = allocator;
}

void ZAudioBlockPool::AllocatorHolder::Reset() noexcept {
  if (kind == kOwnedAllocator) delete allocator;
  allocator = nullptr;
  kind = 0;
}

void ZAudioBlockPool::BlockList::Clear() noexcept {
  while (head != nullptr) {
    ZAudioBlock* block = head;
    head = block->next;
    FreeBlock(block);
  }
  tail = nullptr;
  count = 0;
}

ZAudioBlockPool& ZAudioBlockPools::Pool(int32_t index) {
  StaticPools& pools = Pools();
  return index == kLargePool ? pools.large : pools.classes[index];
}

void ZAudioBlockPools::EmptyAll() {
  if (IsTornDown()) return;
  for (int32_t i = 0; i < kPoolCount; ++i) {
    ZAudioBlockPool& pool = Pool(i);
    ZLockGuard guard(pool.Lock(), true, true);
    pool.Clear();
  }
}

bool ZAudioBlockPools::IsTornDown() noexcept { return tornDown.load(); }
