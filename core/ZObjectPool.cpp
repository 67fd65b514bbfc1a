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
  void* object = free_.head;
  if (object == nullptr) return Carve();
  free_.head = *static_cast<void**>(object);
  // Freed slots are cold: the next allocation's link is fetched while this slot is filled.
  if (free_.head != nullptr) __builtin_prefetch(free_.head, 1);
  return object;
}

void* ZFixedPool::Carve() {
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

void* ZFixedPool::Refill(FreeList& list) {
  const std::lock_guard<std::mutex> guard(lock_);
  void* object = free_.head;
  if (object == nullptr) return Carve();
  list.head = *static_cast<void**>(object);
  list.tail = free_.tail;
  free_.head = nullptr;
  return object;
}

namespace {

// The batches open on this thread, innermost first.
thread_local ZFixedPool::Batch* tOpenPoolBatches = nullptr;

}  // namespace

ZFixedPool::Batch* ZFixedPool::OpenBatch() const noexcept {
  for (Batch* batch = tOpenPoolBatches; batch != nullptr; batch = batch->outer_)
    if (&batch->pool_ == this) return batch;
  return nullptr;
}

ZFixedPool::Batch::Batch(ZFixedPool& pool) noexcept
    : pool_(pool), outer_(tOpenPoolBatches), list_(&own_) {
  if (Batch* enclosing = pool.OpenBatch()) list_ = enclosing->list_;
  tOpenPoolBatches = this;
}

ZFixedPool::Batch::~Batch() {
  tOpenPoolBatches = outer_;
  if (list_ != &own_ || own_.head == nullptr) return;
  const std::lock_guard<std::mutex> guard(pool_.lock_);
  *static_cast<void**>(own_.tail) = pool_.free_.head;
  if (pool_.free_.head == nullptr) pool_.free_.tail = own_.tail;
  pool_.free_.head = own_.head;
}

void ZFixedPool::Release(void* object) {
  if (Batch* batch = OpenBatch()) {
    batch->Add(object);
    return;
  }
  const std::lock_guard<std::mutex> guard(lock_);
  free_.Push(object);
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
