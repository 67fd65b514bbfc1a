#pragma once

// The sixteen tagged extension slots of a control: a small open-addressing table keyed by a
// four-character tag. A tag's home slot is the exclusive or of its four bytes, low four bits;
// look-ups and insertions probe upward from there, wrapping after slot 15.

#include <array>
#include <cstdint>
#include <memory>

// The base of an object a slot owns (kind 2): the control destroys it with the slot.
class ZExtensionObject {
 public:
  virtual ~ZExtensionObject() = default;
};

class ZControlExtensions {
 public:
  static constexpr int32_t kSlots = 16;
  static constexpr uint32_t kFree = 0xffffffffu;
  enum Kind : int32_t { kEmpty = 0, kPlain = 1, kOwned = 2 };

  struct Entry {
    uint32_t tag = kFree;
    int32_t kind = kEmpty;
    uint64_t value = 0;
  };

  ZControlExtensions() = default;
  ZControlExtensions(const ZControlExtensions&) = delete;
  ZControlExtensions& operator=(const ZControlExtensions&) = delete;
  ~ZControlExtensions() { Clear(); }

  static int32_t Home(uint32_t tag) noexcept {
    return static_cast<int32_t>((tag ^ (tag >> 8) ^ (tag >> 16) ^ (tag >> 24)) & 0x0f);
  }

  // The entry holding the tag, or null. Visits each slot at most once, so a full table answers
  // for an absent tag after sixteen probes.
  const Entry* Find(uint32_t tag) const noexcept;
  Entry* Find(uint32_t tag) noexcept {
    return const_cast<Entry*>(static_cast<const ZControlExtensions*>(this)->Find(tag));
  }
  // The slot index of the entry, -1 when absent.
  int32_t IndexOf(uint32_t tag) const noexcept;

  // Writes tag, kind and value into the tag's entry, or into the first free one on its probe
  // path. An owned object the entry held before is destroyed. Throws ZException when all
  // sixteen slots hold other tags.
  void Add(uint32_t tag, int32_t kind, uint64_t value);
  void AddOwned(uint32_t tag, std::unique_ptr<ZExtensionObject> object);
  // The plain value of the tag, or `otherwise`.
  uint64_t GetValue(uint32_t tag, uint64_t otherwise) const noexcept;
  ZExtensionObject* GetOwned(uint32_t tag) const noexcept;

  // Frees the tag's entry (destroying an owned object) and moves later entries of the probe
  // chain back, so that no other tag becomes unreachable.
  void Remove(uint32_t tag) noexcept;
  // Adds the plain entries of source; its owned objects stay its own.
  void CopyPlainFrom(const ZControlExtensions& source);
  // Frees every entry, destroying the owned objects.
  void Clear() noexcept;

  const Entry& At(int32_t index) const noexcept { return entries_[static_cast<size_t>(index)]; }

 private:
  static void Release(Entry& entry) noexcept;

  std::array<Entry, kSlots> entries_{};
};
