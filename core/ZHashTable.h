#pragma once

// The bucket block of ZPow2Table. The table starts without buckets; the first insertion creates
// 32. A bucket keeps its entries sorted, up to four inside the bucket record. The bucket records
// share one ordinary heap block; when that block moves, the buckets whose entries live inline are
// pointed back at their own room.

#include <cstdint>
#include <new>

#include "core/ZArray.h"

namespace detail {

template <class Entry>
class ZHashBuckets {
 public:
  using Bucket = ZArray<Entry, 4>;
  static constexpr int32_t kBucketCount = 32;

  ZHashBuckets() = default;
  ZHashBuckets(const ZHashBuckets&) = delete;
  ZHashBuckets& operator=(const ZHashBuckets&) = delete;
  ~ZHashBuckets() {
    CutBuckets(0);
    FreeBlock();
  }

  int32_t Count() const { return entryCount_; }
  int32_t BucketCount() const { return bucketCount_; }
  int32_t Mask() const { return mask_; }
  bool HasBuckets() const { return bucketCount_ > 0; }
  const Bucket& BucketAt(int32_t index) const { return buckets_[index]; }

 protected:
  // Sets the bucket count to n buckets (n a power of two or 0): new buckets start empty; buckets
  // from n up are released (their entries destroyed) and the block shrinks to n records.
  void SetBucketCount(int32_t n) {
    mask_ = n - 1;
    if (n > bucketCount_) {
      if (bucketCapacity_ < n) MoveBlock(n);
      // Default-initialised, not value-initialised: an empty bucket needs only its pointer and
      // counts, and zeroing every inline room cost more than the insertions into it.
      for (int32_t i = bucketCount_; i < n; ++i) new (buckets_ + i) Bucket;
    } else {
      CutBuckets(n > 0 ? n : 0);
      if (n <= 0)
        FreeBlock();
      else if (n != bucketCapacity_)
        MoveBlock(n);
    }
    bucketCount_ = n;
  }

  Bucket& BucketFor(uint32_t hash) { return buckets_[hash & static_cast<uint32_t>(mask_)]; }

  // Binary search with the lower-middle probe; the index of an equal entry or -1.
  // compare(entry) < 0 when the entry is less than the key.
  template <class Compare>
  static int32_t FindIn(const Bucket& bucket, Compare compare) {
    int32_t first = 0, last = bucket.Count() - 1;
    while (first <= last) {
      const int32_t probe = first + (last - first) / 2;
      const int32_t order = compare(bucket[probe]);
      if (order == 0) return probe;
      if (order < 0)
        first = probe + 1;
      else
        last = probe - 1;
    }
    return -1;
  }

  // Where a new entry goes: before the first entry that is not less than the key (a short
  // bucket is scanned, a long one searched); equal keys are not looked for, so a key added twice
  // is held twice, side by side.
  template <class Compare>
  static int32_t InsertPosition(const Bucket& bucket, Compare compare) {
    const int32_t n = bucket.Count();
    if (n <= 7) {
      int32_t position = 0;
      while (position < n && compare(bucket[position]) < 0) ++position;
      return position;
    }
    if (compare(bucket[n - 1]) <= 0) return n;
    if (compare(bucket[0]) >= 0) return 0;
    int32_t first = 0, last = n - 1;
    while (last != first + 1) {
      const int32_t probe = first + (last - first) / 2;
      const int32_t order = compare(bucket[probe]);
      if (order == 0) return probe;
      if (order < 0)
        first = probe;
      else
        last = probe;
    }
    return last;
  }

  int32_t entryCount_ = 0;

 private:
  void CutBuckets(int32_t from) noexcept {
    for (int32_t i = from; i < bucketCount_; ++i) {
      entryCount_ -= buckets_[i].Count();
      buckets_[i].~Bucket();
    }
    if (from < bucketCount_) bucketCount_ = from;
  }
  void MoveBlock(int32_t records) {
    buckets_ = static_cast<Bucket*>(ZHeapBlocks::Reallocate(
        buckets_, sizeof(Bucket) * bucketCapacity_, sizeof(Bucket) * records));
    bucketCapacity_ = records;
    for (int32_t i = 0; i < bucketCount_ && i < records; ++i) buckets_[i].RepointInline();
  }
  void FreeBlock() noexcept {
    ZHeapBlocks::Free(buckets_);
    buckets_ = nullptr;
    bucketCapacity_ = 0;
  }

  Bucket* buckets_ = nullptr;
  int32_t bucketCapacity_ = 0;
  int32_t bucketCount_ = 0;
  int32_t mask_ = 0;
};

}  // namespace detail
