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
  // Slots linked through their first word, with the last one kept so that a whole list joins
  // another in one step; tail is stale while head is null.
  struct FreeList {
    void* head = nullptr;
    void* tail = nullptr;
    void Push(void* object) noexcept {
      *static_cast<void**>(object) = head;
      if (head == nullptr) tail = object;
      head = object;
    }
  };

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

  // One thread's work on many objects of the pool (a parse, a teardown), one lock per pass over
  // the free list instead of one per object. While the batch lives, the thread's releases to the
  // pool go onto the batch's list. The batch's Allocate pops that list; finding it empty, it
  // takes the pool's whole free list under one lock (or carves a fresh slot when there is none).
  // At its end the batch joins what is left in front of the pool's list, again under one lock.
  // A thread alone thus sees the order single calls give; other threads meanwhile carve fresh
  // slots. A batch opened inside another of its pool on the same thread shares that one's list.
  // The pool's own Allocate never takes from a batch.
  class Batch {
   public:
    explicit Batch(ZFixedPool& pool) noexcept;
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Raw storage for one object, most recently released first.
    void* Allocate() {
      FreeList& list = *list_;
      void* object = list.head;
      if (object == nullptr) return pool_.Refill(list);
      list.head = *static_cast<void**>(object);
      // Freed slots are cold: the next allocation's link is fetched while this slot is filled.
      if (list.head != nullptr) __builtin_prefetch(list.head, 1);
      return object;
    }

    // Release of an object of the batch's pool straight into the batch, for a caller that holds
    // it: no look-up of the open batches.
    void Add(void* object) noexcept { list_->Push(object); }

   private:
    friend class ZFixedPool;
    ZFixedPool& pool_;
    Batch* outer_;
    FreeList own_;
    FreeList* list_;
  };

  // Chunks taken from the heap so far.
  int32_t ChunkCount();

  size_t SlotWidth() const { return slotWidth_; }
  // Slots one chunk hands out: its first eight slot widths hold the chunk link.
  size_t SlotsPerChunk() const { return chunkBytes_ / slotWidth_ - 8; }

 private:
  // Under the lock: the pool's free list moved into an empty batch list and its first slot
  // popped, or a fresh slot when the pool has none.
  void* Refill(FreeList& list);
  // A fresh slot from the chunks, under the lock.
  void* Carve();
  // This thread's innermost open batch of the pool, else null.
  Batch* OpenBatch() const noexcept;

  const size_t slotWidth_;
  const size_t chunkBytes_;
  void* chunks_ = nullptr;
  char* nextSlot_ = nullptr;
  char* slotLimit_ = nullptr;
  FreeList free_;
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
