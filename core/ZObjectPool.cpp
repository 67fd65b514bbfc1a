#include "core/ZObjectPool.h"

#include <cstdlib>
#include <new>

#include "core/ZLibraryContext.h"

namespace detail {

ZFixedPool::ZFixedPool(size_t slotWidth, size_t chunkBytes)
    : slotWidth_(slotWidth), chunkBytes_(chunkBytes) {}

ZFixedPool::~ZFixedPool() {
  while (chunks_ != nullptr) {
    void* previous = *static_cast<void**>(chunks_);
    std::free(chunks_);
    chunks_ = previous;
  }
}

void* ZFixedPool::Allocate() {
  const std::lock_guard<std::mutex> guard(lock_);
  if (freeList_ != nullptr) {
    void* object = freeList_;
    freeList_ = *static_cast<void**>(object);
    // Freed slots are cold: the next allocation's link is fetched while this slot is filled.
    if (freeList_ != nullptr) __builtin_prefetch(freeList_, 1);
    return object;
  }
  if (nextSlot_ >= slotLimit_) {
    char* chunk = static_cast<char*>(std::malloc(chunkBytes_));
    if (chunk == nullptr) throw std::bad_alloc();
    *reinterpret_cast<void**>(chunk) = chunks_;
    chunks_ = chunk;
    nextSlot_ = chunk + 8 * slotWidth_;
    slotLimit_ = chunk + chunkBytes_ / slotWidth_ * slotWidth_;
  }
  void* object = nextSlot_;
  nextSlot_ += slotWidth_;
  return object;
}

namespace {

// The batches open on this thread, innermost first.
thread_local ZFixedPool::ReleaseBatch* tOpenReleaseBatches = nullptr;

}  // namespace

ZFixedPool::ReleaseBatch::ReleaseBatch(ZFixedPool& pool) noexcept
    : pool_(pool), outer_(tOpenReleaseBatches) {
  tOpenReleaseBatches = this;
}

ZFixedPool::ReleaseBatch::~ReleaseBatch() {
  tOpenReleaseBatches = outer_;
  if (head_ == nullptr) return;
  const std::lock_guard<std::mutex> guard(pool_.lock_);
  *static_cast<void**>(tail_) = pool_.freeList_;
  pool_.freeList_ = head_;
}

void ZFixedPool::Release(void* object) {
  for (ReleaseBatch* batch = tOpenReleaseBatches; batch != nullptr; batch = batch->outer_) {
    if (&batch->pool_ != this) continue;
    batch->Add(object);
    return;
  }
  const std::lock_guard<std::mutex> guard(lock_);
  *static_cast<void**>(object) = freeList_;
  freeList_ = object;
}

int32_t ZFixedPool::ChunkCount() {
  const std::lock_guard<std::mutex> guard(lock_);
  int32_t count = 0;
  for (void* chunk = chunks_; chunk != nullptr; chunk = *static_cast<void**>(chunk)) ++count;
  return count;
}

}  // namespace detail

// The pools are kept by the library context and live until the process ends: objects may be
// released from static destructors of other translation units. Their chunks stay reachable.
ZByteBufferPool& ZByteBufferPool::Global() { return ZLibraryContext::Get().byteBufferPool; }

ZByteBuffer* ZByteBufferPool::AllocateGlobal() { return new (Global().Allocate()) ZByteBuffer; }

void ZByteBufferPool::ReleaseGlobal(ZByteBuffer* buffer) {
  if (buffer == nullptr) return;
  buffer->~ZByteBuffer();
  Global().Release(buffer);
}

ZNodePool& ZNodePool::Global() { return ZLibraryContext::Get().nodePool; }

void* ZAllocateNode() { return ZNodePool::Global().Allocate(); }
