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

// One free list of the pool.
class ZAudioBlockList {
 public:
  ZAudioBlockList() = default;
  ZAudioBlockList(const ZAudioBlockList&) = delete;
  ZAudioBlockList& operator=(const ZAudioBlockList&) = delete;
  ~ZAudioBlockList() { Clear(); }

  // Frees the data and the node of every block and empties the list (pool teardown).
  void Clear();

  ZAudioBlock* Head() const { return head_; }
  ZAudioBlock* Tail() const { return tail_; }
  int32_t Count() const { return count_; }
  ZCriticalSection& Lock() { return lock_; }

  // Under the list's lock.
  void PushFront(ZAudioBlock* block);
  void Unlink(ZAudioBlock* block);

 private:
  ZAudioBlock* head_ = nullptr;
  ZAudioBlock* tail_ = nullptr;
  int32_t count_ = 0;
  ZCriticalSection lock_;
};

// The process-wide pool: lists 0..4 for the size classes, list 5 for large blocks.
class ZAudioBlockPool {
 public:
  static constexpr int32_t kListCount = 6;
  static constexpr int32_t kLargeList = 5;

  static ZAudioBlockPool& Global();
  ZAudioBlockList& List(int32_t index) { return lists_[index]; }

 private:
  ZAudioBlockList lists_[kListCount];
};
