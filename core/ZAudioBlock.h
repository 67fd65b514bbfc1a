#pragma once

// Pooled scratch blocks for signal processing. Requests up to 65,536 bytes are served from five
// size classes (256 << 2c bytes, c = 0..4), larger ones from a list of large blocks that grow to
// the largest request seen. Released blocks go to the head of their list and are handed out
// again, last returned first; blocks are never freed while the library runs, so a warmed-up pool
// serves the audio thread without heap calls. Each list has its own lock.

#include <cstdint>

#include "core/ZLockable.h"

struct ZAudioBlock {
  // Class of a block that belongs to no list and is never returned to one.
  static constexpr int32_t kUnpooledClass = 2147483647;
  // Class of the large blocks.
  static constexpr int32_t kLargeClass = -1;
  static constexpr int32_t kLargestClassBytes = 65536;

  // A block with at least byteCount bytes (32-byte aligned). Throws ZException "Could not
  // acquire lock." when its list's lock cannot be taken.
  static ZAudioBlock* Allocate(int32_t byteCount);
  // Gives the block back to the head of its list; null and unpooled blocks are left alone. The
  // caller's pointer is not changed: the caller stops using the block.
  static void Release(ZAudioBlock*& block);

  // The size class of a request of byteCount bytes (kLargeClass above 65,536 bytes).
  static int32_t ClassOf(int32_t byteCount);

  ZAudioBlock* previous = nullptr;
  ZAudioBlock* next = nullptr;
  void* data = nullptr;
  int32_t sizeClass = kUnpooledClass;
  int32_t capacity = 0;
};

// An allocator object a pool may hold; the pool deletes it only when it owns it.
class ZAudioBlockAllocator {
 public:
  virtual ~ZAudioBlockAllocator() = default;
};

// One pool: a list of cached blocks under its own lock. Destroying a pool (at library unload, or
// when building the static pools fails part-way) destroys the lock, then frees every cached block
// and its node, then deletes the allocator when the pool owns it.
class ZAudioBlockPool {
 public:
  // The allocator holder's kind when the pool owns its allocator.
  static constexpr int32_t kOwnedAllocator = 2;

  ZAudioBlockPool() = default;
  ZAudioBlockPool(const ZAudioBlockPool&) = delete;
  ZAudioBlockPool& operator=(const ZAudioBlockPool&) = delete;

  // Frees the data and the node of every block and empties the list.
  void Clear() { list_.Clear(); }

  ZAudioBlock* Head() const { return list_.head; }
  ZAudioBlock* Tail() const { return list_.tail; }
  int32_t Count() const { return list_.count; }
  ZCriticalSection& Lock() { return lock_; }
  // Hands the pool an allocator of the given kind; kind 2 makes the pool its owner.
  void SetAllocator(int32_t kind, ZAudioBlockAllocator* allocator);
  int32_t GetAllocatorKind() const { return allocator_.kind; }

  // Under the pool's lock.
  void PushFront(ZAudioBlock* block);
  void Unlink(ZAudioBlock* block);

 private:
  struct AllocatorHolder {
    AllocatorHolder() = default;
    AllocatorHolder(const AllocatorHolder&) = delete;
    AllocatorHolder& operator=(const AllocatorHolder&) = delete;
    ~AllocatorHolder() { Reset(); }
    void Reset() noexcept;
    int32_t kind = 0;
    ZAudioBlockAllocator* allocator = nullptr;
  };
  struct BlockList {
    BlockList() = default;
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;
    ~BlockList() { Clear(); }
    void Clear() noexcept;
    ZAudioBlock* head = nullptr;
    ZAudioBlock* tail = nullptr;
    int32_t count = 0;
  };

  // Destroyed in reverse order: the lock, the blocks, the allocator.
  AllocatorHolder allocator_;
  BlockList list_;
  ZCriticalSection lock_;
};

// The process-wide pools: pools 0..4 for the size classes, pool 5 for large blocks. They live
// until the library is unloaded; a block released after that is freed at once.
class ZAudioBlockPools {
 public:
  static constexpr int32_t kPoolCount = 6;
  static constexpr int32_t kLargePool = 5;

  static ZAudioBlockPool& Pool(int32_t index);
  // Empties every pool under its lock (the library's shutdown); nothing after the unload.
  static void EmptyAll();
  static bool IsTornDown() noexcept;
};
