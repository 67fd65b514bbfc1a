#pragma once

// Hash tables keyed by text: ZStringMap (text to one 8-byte value, an owned object pointer or
// an integer) and ZStringDictionary (text to text, with macro expansion). Keys of one hash are
// matched and ordered without regard to ASCII case or accents (ZString::CompareNoCase); the hash
// folds ASCII case only, so keys that differ in case are found alike, keys that differ in accents
// are not. The tables take no lock: their users guard them.

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "core/ZHashTable.h"
#include "core/ZShortString.h"
#include "core/ZString.h"

// The Jenkins one-at-a-time hash of the key's units with 'A' to 'Z' folded to small letters;
// bytes of 8-bit text count as their unsigned values. The empty key hashes to 0.
uint32_t ZStringKeyHash(const detail::ZTextRef& key);
inline uint32_t ZStringKeyHash(const ZString& key) { return ZStringKeyHash(key.Ref()); }

namespace detail {

// Order of two keys in a bucket: negative when a is less than b.
inline int32_t ZCompareKeys(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, INT_MAX);
}
inline int32_t ZCompareKeys(const ZShortString& a, const ZString& b) {
  return ZString::CompareNoCase(a.Ref(), b.Ref());
}

// A bucket's record of one entry: the key's hash, so that growing the buckets reads no entry,
// and the entry's place in the table's entry store.
struct ZKeySlot {
  uint32_t hash;
  int32_t entry;
};

// The buckets hold slots; the entries live in one store in the order they came, their keys in
// the short form (inline up to 23 units), so that a large table's buckets and entries stay in
// the cache and a lookup reads the one entry it compares.
template <class Entry>
class ZStringKeyedTable : public ZHashBuckets<ZKeySlot> {
 public:
  const Entry& EntryOf(const ZKeySlot& slot) const { return entries_[slot.entry]; }

 protected:
  // The entry of the key, or null; the key is not hashed when there are no buckets.
  Entry* FindEntry(const ZString& key) {
    if (!HasBuckets()) return nullptr;
    const uint32_t hash = ZStringKeyHash(key);
    const Bucket& bucket = BucketFor(hash);
    const int32_t index = FindIn(bucket, Comparing(key, hash));
    return index < 0 ? nullptr : &entries_[bucket[index].entry];
  }

  template <class... Value>
  void InsertEntry(const ZString& key, Value&&... value) {
    EnsureBuckets();
    // Grown first, so that a failure leaves the table as it was and the value with the caller.
    if (entryCount_ >= kEntriesPerBucket * BucketCount())
      GrowBuckets(kGrowth, [](const ZKeySlot& slot) { return slot.hash; });
    const uint32_t hash = ZStringKeyHash(key);
    Bucket& bucket = BucketFor(hash);
    const int32_t position = InsertPosition(bucket, Comparing(key, hash));
    const int32_t entry = entries_.Count();
    *bucket.InsertSlot(position) = ZKeySlot{hash, entry};
    try {
      entries_.Emplace(entry, key, std::forward<Value>(value)...);
    } catch (...) {
      bucket.RemoveAt(position, true, true);
      throw;
    }
    ++entryCount_;
  }

  // Removes the first entry found for the key; the last entry of the store fills its place.
  void RemoveKey(const ZString& key) {
    EnsureBuckets();
    const uint32_t hash = ZStringKeyHash(key);
    Bucket& bucket = BucketFor(hash);
    const int32_t index = FindIn(bucket, Comparing(key, hash));
    if (index < 0) return;
    const int32_t entry = bucket[index].entry;
    RemoveEntry(bucket, index);
    std::destroy_at(&entries_[entry]);
    const int32_t last = entries_.Count() - 1;
    if (entry != last) {
      SlotOf(last).entry = entry;
      std::memcpy(static_cast<void*>(&entries_[entry]), &entries_[last], sizeof(Entry));
    }
    entries_.Truncate(last, true);
  }

  void ClearEntries(bool freeStorage) noexcept {
    ClearBuckets(freeStorage);
    entries_.Clear(false);
  }

 private:
  static constexpr int32_t kEntriesPerBucket = 1;
  static constexpr int32_t kGrowth = 2;

  // Slots are ordered by hash, then by key: a search compares the text of equal hashes only.
  auto Comparing(const ZString& key, uint32_t hash) const {
    return [this, &key, hash](const ZKeySlot& slot) -> int32_t {
      if (slot.hash != hash) return slot.hash < hash ? -1 : 1;
      return ZCompareKeys(entries_[slot.entry].key, key);
    };
  }

  ZKeySlot& SlotOf(int32_t entry) {
    Bucket& bucket = BucketFor(ZStringKeyHash(entries_[entry].key.Ref()));
    ZKeySlot* slot = bucket.begin();
    while (slot->entry != entry) ++slot;
    return *slot;
  }

  ZArray<Entry, 1> entries_;
};

template <class V, bool Owning>
struct ZStringMapEntry {
  ZStringMapEntry(const ZString& k, V v) : value(v), key(k) {}
  ZStringMapEntry(const ZStringMapEntry&) = delete;
  ZStringMapEntry& operator=(const ZStringMapEntry&) = delete;
  ~ZStringMapEntry() {
    if constexpr (Owning) delete value;
  }
  V value;
  ZShortString key;
};

struct ZStringDictionaryEntry {
  ZStringDictionaryEntry(const ZString& k, const ZString& v) : key(k), value(v) {}
  ZShortString key;
  ZString value;
};

}  // namespace detail

// V is an object pointer (owned when Owning: deleted when its entry goes) or an integer.
template <class V, bool Owning = false>
class ZStringMap : public detail::ZStringKeyedTable<detail::ZStringMapEntry<V, Owning>> {
  static_assert(sizeof(V) <= 8 && (std::is_pointer_v<V> || std::is_integral_v<V>));
  static_assert(!Owning || std::is_pointer_v<V>, "only object values can be owned");

 public:
  // The value stored under the key, or null (0) when the key is absent.
  V Find(const ZString& key) {
    const auto* entry = this->FindEntry(key);
    return entry == nullptr ? V{} : entry->value;
  }
  // Adds an entry; an equal key already present is kept beside the new one.
  void Insert(const ZString& key, V value) { this->InsertEntry(key, value); }
  // Removes the first entry found for the key (deleting an owned value); nothing when absent.
  void Remove(const ZString& key) { this->RemoveKey(key); }
  // Releases every entry; with freeStorage the bucket block goes too.
  void Clear(bool freeStorage) { this->ClearEntries(freeStorage); }
};

class ZStringDictionary : public detail::ZStringKeyedTable<detail::ZStringDictionaryEntry> {
 public:
  // Adds a copy of key and value unless the key is present already (an entry is never replaced).
  void Set(const ZString& key, const ZString& value);
  // The value held for the key, or null; copy it before the dictionary changes.
  const ZString* Find(const ZString& key);
  void Clear(bool freeStorage) { ClearEntries(freeStorage); }

  // The value of name with every "{{{inner}}}" replaced by the expansion of inner (an unknown
  // name expands to nothing; an absent name gives the empty text). A macro that refers back to
  // itself, directly or through others, throws ZException "Macro "{0}" refers to itself." (code
  // 0) instead of expanding without end.
  ZString ExpandMacros(const ZString& name);

 private:
  struct Expansion;
  ZString Expand(const ZString& name, const Expansion* outer);
};
