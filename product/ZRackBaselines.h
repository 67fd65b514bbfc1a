#pragma once
// ZRackBaselines: the built-in rack's stored form of every setting, by the setting's identity.
// An instance holds thousands: the identities lie one after another in one text and are found
// through the key slot index, instead of a node and a key block each. Identities that lie in a
// shared text (the listing they were taken from) are kept as places in it, not copied.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZKeySlotIndex.h"

class ZRackBaselines {
 public:
  // Where a stored form lies in its owner's bytes.
  struct Baseline {
    uint32_t bytesAt = 0;
    uint32_t byteCount = 0;
  };

  // Forgets every baseline. Later identities that lie in shared are kept as places in it, and
  // the text is kept alive as long as the baselines are; an identity elsewhere is copied. Given
  // only here, so that no entry can point into a text that was since replaced.
  void Clear(std::shared_ptr<const std::string> shared = nullptr);
  // Room for count identities of keyBytes bytes together, so that filling grows nothing; the
  // identities that lie in the shared text take none of those bytes.
  void Reserve(size_t count, size_t keyBytes);
  // A later baseline of the same identity replaces the earlier one.
  void Set(std::string_view identity, Baseline baseline);
  // Null for an identity without one; valid until the next Set or Clear.
  const Baseline* Find(std::string_view identity) const;

 private:
  // Thousands per instance: the flag shares the length's word.
  struct Entry {
    uint32_t keyAt;
    uint32_t keyLength : 31;
    // The key lies in shared_, else in keys_.
    uint32_t shared : 1;
    Baseline baseline;
  };
  static_assert(sizeof(Entry) == 4 * sizeof(uint32_t));
  std::string_view KeyOf(const Entry& entry) const {
    return std::string_view(entry.shared ? *shared_ : keys_).substr(entry.keyAt, entry.keyLength);
  }
  static uint32_t HashOf(std::string_view identity);
  // The place of the identity's entry, or -1.
  int32_t EntryOf(std::string_view identity, uint32_t hash) const;

  std::string keys_;
  std::shared_ptr<const std::string> shared_;
  std::vector<Entry> entries_;
  detail::ZKeySlotIndex slots_;
};
