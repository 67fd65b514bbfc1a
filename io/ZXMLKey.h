#pragma once
// ZXMLKey: the name of a document attribute with its hash precomputed, so that attribute look-ups
// compare one 32-bit number before any text.
//
// The hash is Jenkins' one-at-a-time hash over the name's UTF-16 units with 'A' to 'Z' folded to
// lower case; a byte of 8-bit text counts as the unit of the same value, so a key built from a
// literal equals the key of the same name held as UTF-16. Keys are equal when their hashes are
// equal and their names compare equal without regard to ASCII case or accents; accented letters
// give distinct keys in practice because the hash does not fold them.

#include <cstdint>
#include <cstring>

#include "core/ZShortString.h"
#include "core/ZString.h"

class ZXMLKey {
 public:
  // The empty name, hash 0.
  ZXMLKey() noexcept = default;
  // A key over the caller's zero-terminated Latin-1 text, which is not copied: the text must
  // outlive the key and every attribute made with it (in practice it is a literal).
  explicit ZXMLKey(const char* literal) noexcept
      : hash_(Hash(literal)), name_(ZString::Constant(literal, static_cast<int32_t>(std::strlen(literal)))) {}
  explicit ZXMLKey(const ZString& name) : hash_(Hash(name.Ref())), name_(name) {}
  // A key over its own copy of units.
  explicit ZXMLKey(const detail::ZTextRef& units) : hash_(Hash(units)) { name_.AssignUnits(units); }
  ZXMLKey(const ZXMLKey& other) = default;
  ZXMLKey& operator=(const ZXMLKey& other) = default;

  // Takes a copy of the name (by the string copy rules) and recomputes the hash.
  void Assign(const ZString& name);
  void Assign(const ZShortString& name);

  uint32_t GetHash() const noexcept { return hash_; }
  const ZShortString& GetName() const noexcept { return name_; }

  // 0 when equal; else the wrapping difference of the hashes, or on equal hashes the folded
  // comparison of the names.
  static int32_t Compare(const ZXMLKey& a, const ZXMLKey& b) noexcept;
  friend bool operator==(const ZXMLKey& a, const ZXMLKey& b) noexcept { return Compare(a, b) == 0; }

  // The key hash of a text of any storage form, and of a literal (usable in constants).
  static uint32_t Hash(const detail::ZTextRef& name) noexcept;
  static constexpr uint32_t Hash(const char* name) noexcept {
    uint32_t h = 0;
    for (; *name != 0; ++name) h = Mix(h, static_cast<unsigned char>(*name));
    return Finish(h);
  }

 private:
  static constexpr uint32_t Mix(uint32_t h, char16_t unit) noexcept {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + 0x20);
    h += unit;
    h += h << 10;
    h ^= h >> 6;
    return h;
  }
  static constexpr uint32_t Finish(uint32_t h) noexcept {
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
  }

  uint32_t hash_ = 0;
  ZShortString name_;
};

static_assert(ZXMLKey::Hash("abc") == 0xED131F5Bu);
static_assert(ZXMLKey::Hash("ABC") == 0xED131F5Bu);
static_assert(ZXMLKey::Hash("id") == 0x1B60404Du);

namespace detail {
// Names compared without regard to ASCII case or accents, over at most count units (the default:
// the whole names): negative, 0 or positive.
int32_t CompareNamesFolded(const ZTextRef& a, const ZTextRef& b, int32_t count = INT32_MAX) noexcept;
}  // namespace detail
