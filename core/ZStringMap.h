#pragma once

// Hash tables keyed by text: ZStringMap (text to one 8-byte value, an owned object pointer or
// an integer) and ZStringDictionary (text to text, with macro expansion). Keys of one hash are
// matched without regard to ASCII case or accents (ZString::CompareNoCase); the hash folds ASCII
// case only, so keys that differ in case are found alike, keys that differ in accents are not.
// The tables grow with their load. They take no lock: their users guard them.

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "core/ZArray.h"
#include "core/ZKeySlotIndex.h"
#include "core/ZShortString.h"
#include "core/ZString.h"

// The Jenkins one-at-a-time hash of the key's units with 'A' to 'Z' folded to small letters;
// bytes of 8-bit text count as their unsigned values. The empty key hashes to 0.
uint32_t ZStringKeyHash(const detail::ZTextRef& key);
inline uint32_t ZStringKeyHash(const ZString& key) { return ZStringKeyHash(key.Ref()); }

namespace detail {

// The comparison keys are matched by: 0 when a equals b.
inline int32_t ZCompareKeys(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, INT_MAX);
}
inline int32_t ZCompareKeys(const ZShortString& a, const ZString& b) {
  return ZString::CompareNoCase(a.Ref(), b.Ref());
}

// The entries live in one store in the order they came, their keys in the short form (inline
// up to 23 units); the slot index finds them by hash, so that a large table's index stays in the
// cache and a lookup reads the one entry it compares.
template <class Entry>
class ZStringKeyedTable {
 public:
  int32_t Count() const { return entries_.Count(); }
  const ZKeySlotIndex& Slots() const { return slots_; }
  const Entry& EntryOf(const ZKeySlot& slot) const { return entries_[slot.entry]; }

 protected:
  // The entry of the key, or null; the key is not hashed when there are no slots.
  Entry* FindEntry(const ZString& key) {
    if (!slots_.HasSlots()) return nullptr;
    const int32_t position = slots_.Find(ZStringKeyHash(key), Matching(key));
    return position < 0 ? nullptr : &entries_[slots_.SlotAt(position).entry];
  }

  // Adds an entry in front of any equal one. Room is made first, so that a failure leaves the
  // table as it was and the value with the caller.
  template <class... Value>
  void InsertEntry(const ZString& key, Value&&... value) {
    slots_.Reserve(entries_.Count() + 1);
    const uint32_t hash = ZStringKeyHash(key);
    const int32_t entry = entries_.Count();
    entries_.Emplace(entry, key, std::forward<Value>(value)...);
    slots_.Insert(hash, entry, Matching(key));
  }

  // Removes the first entry found for the key; the last entry of the store fills its place.
  void RemoveKey(const ZString& key) {
    slots_.EnsureSlots();
    const int32_t position = slots_.Find(ZStringKeyHash(key), Matching(key));
    if (position < 0) return;
    const int32_t entry = slots_.SlotAt(position).entry;
    slots_.Erase(position);
    std::destroy_at(&entries_[entry]);
    const int32_t last = entries_.Count() - 1;
    if (entry != last) {
      slots_.Repoint(ZStringKeyHash(entries_[last].key.Ref()), last, entry);
      std::memcpy(static_cast<void*>(&entries_[entry]), &entries_[last], sizeof(Entry));
    }
    entries_.Truncate(last, true);
  }

  void ClearEntries(bool freeStorage) noexcept {
    slots_.Clear(freeStorage);
    entries_.Clear(false);
  }

 private:
  auto Matching(const ZString& key) const {
    return [this, &key](int32_t entry) { return ZCompareKeys(entries_[entry].key, key) == 0; };
  }

  ZKeySlotIndex slots_;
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
