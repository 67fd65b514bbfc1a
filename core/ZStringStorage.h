#pragma once
// The storage shared by ZString, ZShortString and ZCompactString: a signed length in UTF-16 units,
// a storage kind and an area that holds either a pointer or the units themselves.
//
//   kind 0: pointer to `len` 8-bit bytes (Latin-1, followed by a zero byte) owned by someone else
//   kind 1: up to InlineUnits units inline, followed by a zero unit
//   kind 2: pointer to the first unit inside a shared heap block
//
// Heap block: int32 capacity (bytes, header included), int32 reference count, then the units and
// a zero unit. Blocks are sized 2n + 10 bytes rounded up to a power of two and may be shared by
// strings of any of the three forms. A block carved from a ZStringBlockArena's chunk has the low
// bit of its capacity set and its chunk's address just before the header: read the capacity
// through StringBlockCapacity. Nothing in a string points into the string itself, so arrays of
// strings may move them as raw memory.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/ZStringBlockArena.h"

namespace detail {

// Longest text a block can hold with its size still a positive int32.
inline constexpr int32_t kMaxStringLength = (1 << 29) - 5;

struct ZStringBlockHeader {
  int32_t capacity;  // with kArenaBlockFlag for a block carved by a ZStringBlockArena
  int32_t count;     // touched only through std::atomic_ref
};
static_assert(sizeof(ZStringBlockHeader) == 8);

// Block sizes are powers of two from 16 up, which leaves the capacity's low bit free.
inline constexpr int32_t kArenaBlockFlag = 1;

inline ZStringBlockHeader* StringBlockHeader(const char16_t* text) noexcept {
  return reinterpret_cast<ZStringBlockHeader*>(
      reinterpret_cast<char*>(const_cast<char16_t*>(text)) - sizeof(ZStringBlockHeader));
}

// Size in bytes of a block with room for `units` units: 2n + 10 rounded up to a power of two.
inline int32_t StringBlockSize(int32_t units) noexcept {
  return static_cast<int32_t>(std::bit_ceil(2u * static_cast<uint32_t>(units) + 10u));
}
// A new block with room for `units` units and a count of 1; returns its first unit.
char16_t* AllocateStringBlock(int32_t units);
// Makes the block of a sole owner large enough for `units` units; returns its (new) first unit.
char16_t* GrowStringBlock(char16_t* text, int32_t units);
// Drops one reference; the release that reaches zero frees the block.
void ReleaseStringBlock(const char16_t* text) noexcept;

inline void AddRefStringBlock(const char16_t* text) noexcept {
  std::atomic_ref<int32_t>(StringBlockHeader(text)->count).fetch_add(1, std::memory_order_relaxed);
}
inline int32_t StringBlockCapacity(const char16_t* text) noexcept {
  return StringBlockHeader(text)->capacity & ~kArenaBlockFlag;
}
inline int32_t StringBlockCount(const char16_t* text) noexcept {
  return std::atomic_ref<int32_t>(StringBlockHeader(text)->count).load(std::memory_order_acquire);
}
// Room in units of a block, its terminator not counted.
inline int32_t StringBlockRoom(const char16_t* text) noexcept {
  return (StringBlockCapacity(text) - static_cast<int32_t>(sizeof(ZStringBlockHeader)) - 2) / 2;
}

// The one constant zero byte every empty string points at.
extern const char kEmptyStringByte[1];

// A read-only look at the text of any form; valid while that string is neither changed nor moved.
struct ZTextRef {
  const void* data;  // bytes for kind 0, units otherwise
  int32_t len;
  int32_t kind;

  // Unit `index` (0..len; index len reads the terminator). Bytes widen by value, never by sign.
  char16_t operator[](int32_t index) const noexcept {
    return kind == 0 ? static_cast<char16_t>(static_cast<const unsigned char*>(data)[index])
                     : static_cast<const char16_t*>(data)[index];
  }
};

// Copies `count` units of `src` from `start` to `dst` (not overlapping), widening 8-bit text.
inline void CopyUnits(char16_t* dst, const ZTextRef& src, int32_t start, int32_t count) noexcept {
  if (count <= 0) return;
  if (src.kind == 0) {
    const auto* bytes = static_cast<const unsigned char*>(src.data) + start;
    for (int32_t i = 0; i < count; ++i) dst[i] = bytes[i];
  } else {
    std::memcpy(dst, static_cast<const char16_t*>(src.data) + start,
                static_cast<size_t>(count) * sizeof(char16_t));
  }
}

// Whether two texts hold the same units (8-bit text widened), case and all.
inline bool SameText(const ZTextRef& x, const ZTextRef& y) noexcept {
  if (x.len != y.len) return false;
  const auto bytes = static_cast<size_t>(x.len);
  if (x.kind == 0 && y.kind == 0) return std::memcmp(x.data, y.data, bytes) == 0;
  if (x.kind != 0 && y.kind != 0) return std::memcmp(x.data, y.data, bytes * 2) == 0;
  // One side 8-bit: no test of the kinds per unit.
  const auto* narrow = static_cast<const unsigned char*>(x.kind == 0 ? x.data : y.data);
  const auto* wide = static_cast<const char16_t*>(x.kind == 0 ? y.data : x.data);
  for (int32_t i = 0; i < x.len; ++i)
    if (wide[i] != narrow[i]) return false;
  return true;
}

template <int32_t InlineUnits>
class ZStringStorage {
 public:
  static constexpr int32_t kInlineUnits = InlineUnits;
  static constexpr int32_t kKindConstant = 0;
  static constexpr int32_t kKindInline = 1;
  static constexpr int32_t kKindBlock = 2;

  int32_t Length() const noexcept { return len_; }
  bool IsEmpty() const noexcept { return len_ == 0; }
  int32_t Kind() const noexcept { return kind_; }
  // Byte size of the heap block, 0 unless the text lives in one.
  int32_t BlockSize() const noexcept {
    return kind_ == kKindBlock ? StringBlockCapacity(text_) : 0;
  }
  // Number of strings that share the heap block, 0 unless the text lives in one.
  int32_t ShareCount() const noexcept { return kind_ == kKindBlock ? StringBlockCount(text_) : 0; }

  ZTextRef Ref() const noexcept {
    const void* data = kind_ == kKindConstant ? static_cast<const void*>(bytes_)
                       : kind_ == kKindInline ? static_cast<const void*>(inline_)
                                              : static_cast<const void*>(text_);
    return {data, len_, kind_};
  }

 protected:
  ZStringStorage() noexcept { SetEmpty(); }
  ~ZStringStorage() { Release(); }
  ZStringStorage(const ZStringStorage&) = delete;
  ZStringStorage& operator=(const ZStringStorage&) = delete;

  void SetEmpty() noexcept {
    len_ = 0;
    kind_ = kKindConstant;
    bytes_ = kEmptyStringByte;
  }

  // Drops the text (a block reference for kind 2) and leaves the empty string.
  void Release() noexcept {
    if (kind_ == kKindBlock) ReleaseStringBlock(text_);
    SetEmpty();
  }

  // The copy rule of every form, on a released string: a constant is shared; a text that fits is
  // copied inline; a block is shared; anything else gets a block of its own.
  void CopyFrom(const ZTextRef& src) {
    if (src.len == 0) {
      SetEmpty();
    } else if (src.kind == kKindConstant) {
      bytes_ = static_cast<const char*>(src.data);
      kind_ = kKindConstant;
      len_ = src.len;
    } else if (src.len <= InlineUnits || src.kind != kKindBlock) {
      AssignOwned(src, 0, src.len, src.len);
    } else {
      AddRefStringBlock(static_cast<const char16_t*>(src.data));
      text_ = const_cast<char16_t*>(static_cast<const char16_t*>(src.data));
      kind_ = kKindBlock;
      len_ = src.len;
    }
  }

  // CopyFrom of a string of this same form. An inline text takes its whole area, a copy of fixed
  // size with no call: a document copies its short names and keys by the ten thousand.
  void CopyFrom(const ZStringStorage& other) {
    if (other.kind_ != kKindInline || other.len_ == 0) {
      CopyFrom(other.Ref());
      return;
    }
    std::memcpy(static_cast<void*>(inline_), other.inline_, sizeof inline_);
    kind_ = kKindInline;
    len_ = other.len_;
  }

  // Stores `count` units of `src` from `start` in storage of this string's own, with room for
  // at least `room` units: inline when that fits, else a new block (from the arena when one is
  // given). The old text must already be released (or still referenced by the caller) and must
  // not be `src`'s inline storage.
  void AssignOwned(const ZTextRef& src, int32_t start, int32_t count, int32_t room,
                   ZStringBlockArena* arena = nullptr) {
    char16_t* units;
    if (room <= InlineUnits && count <= InlineUnits) {
      units = inline_;
      kind_ = kKindInline;
    } else {
      const int32_t blockUnits = room > count ? room : count;
      units = arena != nullptr ? arena->Allocate(blockUnits) : AllocateStringBlock(blockUnits);
      text_ = units;
      kind_ = kKindBlock;
    }
    CopyUnits(units, src, start, count);
    units[count] = 0;
    len_ = count;
  }

  // Makes the text writable with room for n units: an inline text stays inline while n fits, an
  // unshared block grows in place, a constant or shared block is copied (its first min(n, len)
  // units) into storage of this string's own.
  void ReserveStorage(int32_t n) {
    if (kind_ == kKindInline) {
      if (n <= InlineUnits) return;
      char16_t* units = AllocateStringBlock(n);
      std::memcpy(units, inline_, static_cast<size_t>(len_ + 1) * sizeof(char16_t));
      text_ = units;
      kind_ = kKindBlock;
      return;
    }
    if (kind_ == kKindBlock && StringBlockCount(text_) < 2) {
      if (n > StringBlockRoom(text_)) text_ = GrowStringBlock(text_, n);
      return;
    }
    // A constant or a shared block: copy first, release after.
    const ZTextRef old = Ref();
    AssignOwned(old, 0, n < len_ ? n : len_, n);
    if (old.kind == kKindBlock) ReleaseStringBlock(static_cast<const char16_t*>(old.data));
  }

  // Replaces every unit `from` by `to` in a text already made writable; returns how many.
  int32_t ReplaceOwnUnits(char16_t from, char16_t to) noexcept {
    int32_t replaced = 0;
    char16_t* units = OwnUnits();
    for (int32_t i = 0; i < len_; ++i) {
      if (units[i] == from) {
        units[i] = to;
        ++replaced;
      }
    }
    return replaced;
  }

  // Units of a kind 1 or kind 2 string.
  char16_t* OwnUnits() noexcept { return kind_ == kKindInline ? inline_ : text_; }
  const char16_t* OwnUnits() const noexcept { return kind_ == kKindInline ? inline_ : text_; }

  int32_t len_;
  int32_t kind_;
  union {
    const char* bytes_;
    char16_t* text_;
    char16_t inline_[InlineUnits + 1];
  };
};

}  // namespace detail
