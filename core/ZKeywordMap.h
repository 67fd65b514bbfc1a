#pragma once
// ZKeywordMap: turns a stored word back into its index among a fixed list of N names, ignoring
// case and accents. Each list is a function-local static over a constant array of 8-bit names:
//
//   static const char* const kNames[] = {"Left", "Center", "Right"};
//   static const ZKeywordMap map(kNames);
//   const int32_t index = map.Find(text);  // -1 when the text is none of the names
//
// The index is a hash table of exactly N slots, built at the first lookup: the hash reads the
// shortest prefix of the text that spreads the names well, each slot holds one name, and names
// that share a home slot are chained through slots that are nobody's home. The build runs once,
// even when several threads make their first lookup at the same time; lookups never allocate.
// ZNameTable is the same table under the name that the enumeration settings use.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "core/ZString.h"

namespace detail {

// The slot of a text whose first min(prefixLength, length) units are hashed, for a table of
// `slots` slots: h = 1; h ^= s * (i + 5) for each unit, s being the unit with 'A'-'Z' lowered,
// cut to a signed byte; h read as unsigned, modulo slots.
int32_t KeywordSlot(const ZTextRef& text, int32_t prefixLength, int32_t slots) noexcept;

// Chooses the prefix length and fills the slots and chains of a table over `names` (one slot per
// name; a chain ends with names.size()). Returns the prefix length.
int32_t BuildKeywordSlots(std::span<const char* const> names, std::span<int32_t> slotKeyword,
                          std::span<int32_t> slotNext);

// The index of the name equal to text (case- and accent-insensitive, whole texts), or -1.
int32_t FindKeyword(std::span<const char* const> names, std::span<const int32_t> slotKeyword,
                    std::span<const int32_t> slotNext, int32_t prefixLength, const ZString& text);

}  // namespace detail

template <int32_t N>
class ZKeywordMap {
  static_assert(N > 0, "a keyword map needs at least one name");

 public:
  // The names array must outlive the map (program constants); its index is the lookup result.
  explicit ZKeywordMap(const char* const (&names)[N]) noexcept : names_(names) {}
  ZKeywordMap(const ZKeywordMap&) = delete;
  ZKeywordMap& operator=(const ZKeywordMap&) = delete;

  // [any thread] The index of the name that equals text, or -1.
  int32_t Find(const ZString& text) const {
    EnsureBuilt();
    return detail::FindKeyword(names_, slotKeyword_, slotNext_, prefixLength_, text);
  }

  // The table as built (building it first): the hashed prefix length, the name index held by each
  // slot and the next slot of each chain (N ends a chain).
  int32_t GetPrefixLength() const {
    EnsureBuilt();
    return prefixLength_;
  }
  const std::array<int32_t, N>& GetSlotKeywords() const {
    EnsureBuilt();
    return slotKeyword_;
  }
  const std::array<int32_t, N>& GetSlotNexts() const {
    EnsureBuilt();
    return slotNext_;
  }

 private:
  // Why: the first lookups of a shared static may race; the slots are written once, before
  // `built_` is released, and only read afterwards.
  void EnsureBuilt() const {
    if (built_.load(std::memory_order_acquire)) return;
    std::call_once(once_, [this] { Build(); });
  }
  void Build() const {
    prefixLength_ = detail::BuildKeywordSlots(names_, slotKeyword_, slotNext_);
    built_.store(true, std::memory_order_release);
  }

  std::span<const char* const, N> names_;
  mutable std::array<int32_t, N> slotKeyword_{};
  mutable std::array<int32_t, N> slotNext_{};
  mutable int32_t prefixLength_ = 1;
  mutable std::atomic<bool> built_{false};
  mutable std::once_flag once_;
};

template <std::size_t N>
ZKeywordMap(const char* const (&)[N]) -> ZKeywordMap<static_cast<int32_t>(N)>;

// The enumeration settings' name for the same table.
template <int32_t N>
using ZNameTable = ZKeywordMap<N>;
