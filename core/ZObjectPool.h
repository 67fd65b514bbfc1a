#pragma once

// Process-wide pools of fixed-size objects: the byte-buffer objects of tagged values and the
// attribute nodes of the document model. Storage comes from chunks that are never given back
// while the program runs; released objects go onto a free list and are handed out again, most
// recently released first. Allocate and Release hold the pool's own lock for their whole
// duration and take no other lock.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/ZByteBuffer.h"

namespace detail {

class ZFixedPool {
 public:
  ZFixedPool(size_t slotWidth, size_t chunkBytes);
  ZFixedPool(const ZFixedPool&) = delete;
  ZFixedPool& operator=(const ZFixedPool&) = delete;
  ~ZFixedPool();

  // Raw, uninitialised storage for one object.
  void* Allocate();
  // Puts an object back onto the free list; it destroys nothing (the caller first frees what
  // the object owns). An object from another pool is a caller error that goes undetected.
  void Release(void* object);

  // While it lives, this thread's releases to the pool gather on a list of the batch's own,
  // which joins the free list under one lock at its end, in the order single releases would
  // have left: a document of thousands of nodes is freed without taking the lock for each.
  // Batches nest; a release goes to the innermost batch of its pool.
  class ReleaseBatch {
   public:
    explicit ReleaseBatch(ZFixedPool& pool) noexcept;
    ~ReleaseBatch();
    ReleaseBatch(const ReleaseBatch&) = delete;
    ReleaseBatch& operator=(const ReleaseBatch&) = delete;

    // Release of an object of the batch's pool straight into the batch, for a caller that holds
    // it: no look-up of the open batches.
    void Add(void* object) noexcept {
      *static_cast<void**>(object) = head_;
      if (head_ == nullptr) tail_ = object;
      head_ = object;
    }

   private:
    friend class ZFixedPool;
    ZFixedPool& pool_;
    ReleaseBatch* outer_;
    void* head_ = nullptr;
    void* tail_ = nullptr;
  };

  // Chunks taken from the heap so far.
  int32_t ChunkCount();

  size_t SlotWidth() const { return slotWidth_; }
  // Slots one chunk hands out: its first eight slot widths hold the chunk link.
  size_t SlotsPerChunk() const { return chunkBytes_ / slotWidth_ - 8; }

 private:
  const size_t slotWidth_;
  const size_t chunkBytes_;
  void* chunks_ = nullptr;
  char* nextSlot_ = nullptr;
  char* slotLimit_ = nullptr;
  void* freeList_ = nullptr;
  // A plain mutex: a document takes a node per attribute, and nothing here calls out.
  std::mutex lock_;
};

}  // namespace detail

// ZByteBuffer objects: 4096-byte chunks of 24-byte slots (162 a chunk).
class ZByteBufferPool : public detail::ZFixedPool {
 public:
  ZByteBufferPool() : ZFixedPool(sizeof(ZByteBuffer), 4096) {}

  // The process-wide pool.
  static ZByteBufferPool& Global();
  // An empty buffer object from the process-wide pool.
  static ZByteBuffer* AllocateGlobal();
  // Frees what the buffer owns and returns the object to the process-wide pool; null does
  // nothing.
  static void ReleaseGlobal(ZByteBuffer* buffer);
};

// Attribute nodes of the document model and the markup parser: 1 MiB chunks of 160-byte nodes
// (6545 a chunk). Callers construct and destroy the node's members themselves.
class ZNodePool : public detail::ZFixedPool {
 public:
  static constexpr size_t kNodeSize = 160;
  ZNodePool() : ZFixedPool(kNodeSize, 1 << 20) {}

  // The process-wide pool.
  static ZNodePool& Global();
};

// Storage for one node from the process-wide node pool (the markup parser's allocator).
void* ZAllocateNode();
