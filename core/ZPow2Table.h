#pragma once

// A hash table keyed by a 64-bit identity (the address of an object or of read-only data),
// holding an object pointer per key; an owning table deletes the objects of the buckets it cuts
// away. The table takes no lock.

#include <cstdint>

#include "core/ZHashTable.h"

namespace detail {

template <class V, bool Owning>
struct ZPow2Entry {
  ZPow2Entry(int64_t k, V* v) : key(k), value(v) {}
  ZPow2Entry(const ZPow2Entry&) = delete;
  ZPow2Entry& operator=(const ZPow2Entry&) = delete;
  ~ZPow2Entry() {
    if constexpr (Owning) delete value;
  }
  int64_t key;
  V* value;
};

}  // namespace detail

template <class V, bool Owning = true>
class ZPow2Table : public detail::ZHashBuckets<detail::ZPow2Entry<V, Owning>> {
  using Entry = detail::ZPow2Entry<V, Owning>;

 public:
  // The bucket of a key: the low 32 bits k, (k ^ (k >> 7)) & mask.
  static uint32_t Hash(int64_t key) {
    const auto k = static_cast<uint32_t>(key);
    return k ^ (k >> 7);
  }

  // Sets the bucket count to n rounded (threshold 2). Growing adds empty buckets; shrinking
  // cuts the buckets from the new count away (deleting owned values) and shrinks the block
  // (freed at 0). Entries never move between buckets: this creates the buckets of an empty table
  // and empties a table.
  void Resize(int32_t n) { this->SetBucketCount(detail::ZRoundedCapacity(n, 2)); }

  // Adds an entry (keys ordered as signed 64-bit integers); a key added twice is held twice.
  void Insert(int64_t key, V* value) {
    if (!this->HasBuckets()) Resize(this->kBucketCount);
    auto& bucket = this->BucketFor(Hash(key));
    const int32_t position =
        this->InsertPosition(bucket, [key](const Entry& e) { return Order(e.key, key); });
    bucket.Emplace(position, key, value);
    ++this->entryCount_;
  }

  // The value of the key, or null.
  V* Find(int64_t key) {
    if (!this->HasBuckets()) return nullptr;
    const auto& bucket = this->BucketFor(Hash(key));
    const int32_t index = this->FindIn(bucket, [key](const Entry& e) { return Order(e.key, key); });
    return index < 0 ? nullptr : bucket[index].value;
  }

 private:
  static int32_t Order(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
};
