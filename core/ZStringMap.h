#pragma once

// Hash tables keyed by text: ZStringMap (text to one 8-byte value, an owned object pointer or
// an integer) and ZStringDictionary (text to text, with macro expansion). Keys are matched and
// ordered without regard to ASCII case or accents (ZString::CompareNoCase); the hash folds ASCII
// case only, so keys that differ in case share a bucket. The tables take no lock: their users
// guard them.

#include <climits>
#include <cstdint>
#include <type_traits>

#include "core/ZHashTable.h"
#include "core/ZString.h"

// The Jenkins one-at-a-time hash of the key's units with 'A' to 'Z' folded to small letters;
// bytes of 8-bit text count as their unsigned values. The empty key hashes to 0.
uint32_t ZStringKeyHash(const ZString& key);

namespace detail {

// Order of two keys in a bucket: negative when a is less than b.
inline int32_t ZCompareKeys(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, INT_MAX);
}

template <class Entry>
class ZStringKeyedTable : public ZHashBuckets<Entry> {
 protected:
  using Base = ZHashBuckets<Entry>;

  // The entry of the key, or null; the key is not hashed when there are no buckets.
  Entry* FindEntry(const ZString& key) {
    if (!this->HasBuckets()) return nullptr;
    auto& bucket = this->BucketFor(ZStringKeyHash(key));
    const int32_t index =
        Base::FindIn(bucket, [&](const Entry& e) { return ZCompareKeys(e.key, key); });
    return index < 0 ? nullptr : &bucket[index];
  }

  template <class... Value>
  void InsertEntry(const ZString& key, Value&&... value) {
    this->EnsureBuckets();
    const uint32_t hash = ZStringKeyHash(key);
    auto& bucket = this->BucketFor(hash);
    const int32_t position =
        Base::InsertPosition(bucket, [&](const Entry& e) { return ZCompareKeys(e.key, key); });
    bucket.Emplace(position, hash, key, std::forward<Value>(value)...);
    ++this->entryCount_;
    if (this->entryCount_ > kEntriesPerBucket * this->BucketCount())
      this->DoubleBuckets([](const Entry& e) { return e.hash; });
  }

 private:
  static constexpr int32_t kEntriesPerBucket = 2;
};

// Entries keep their key's hash so that doubling the buckets reads no key text again. In a map
// entry the value leads: a hit reads it from the cache line that holds the start of the key.
template <class V, bool Owning>
struct ZStringMapEntry {
  ZStringMapEntry(uint32_t h, const ZString& k, V v) : value(v), key(k), hash(h) {}
  ZStringMapEntry(const ZStringMapEntry&) = delete;
  ZStringMapEntry& operator=(const ZStringMapEntry&) = delete;
  ~ZStringMapEntry() {
    if constexpr (Owning) delete value;
  }
  V value;
  ZString key;
  uint32_t hash;
};

struct ZStringDictionaryEntry {
  ZStringDictionaryEntry(uint32_t h, const ZString& k, const ZString& v)
      : key(k), value(v), hash(h) {}
  ZString key;
  ZString value;
  uint32_t hash;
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
  void Remove(const ZString& key) {
    this->EnsureBuckets();
    auto& bucket = this->BucketFor(ZStringKeyHash(key));
    const int32_t index =
        this->FindIn(bucket, [&](const auto& e) { return detail::ZCompareKeys(e.key, key); });
    if (index >= 0) this->RemoveEntry(bucket, index);
  }
  // Releases every entry; with freeStorage the bucket block goes too.
  void Clear(bool freeStorage) { this->ClearBuckets(freeStorage); }
};

class ZStringDictionary : public detail::ZStringKeyedTable<detail::ZStringDictionaryEntry> {
 public:
  // Adds a copy of key and value unless the key is present already (an entry is never replaced).
  void Set(const ZString& key, const ZString& value);
  // The value held for the key, or null; copy it before the dictionary changes.
  const ZString* Find(const ZString& key);
  void Clear(bool freeStorage) { ClearBuckets(freeStorage); }

  // The value of name with every "{{{inner}}}" replaced by the expansion of inner (an unknown
  // name expands to nothing; an absent name gives the empty text). A macro that refers back to
  // itself, directly or through others, throws ZException "Macro "{0}" refers to itself." (code
  // 0) instead of expanding without end.
  ZString ExpandMacros(const ZString& name);

 private:
  struct Expansion;
  ZString Expand(const ZString& name, const Expansion* outer);
};
