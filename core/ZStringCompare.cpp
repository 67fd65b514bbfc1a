// Comparison of texts in the no-accent, folded and natural orders, over every pairing of 8-bit
// and UTF-16 text.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/ZAsciiUnits.h"
#include "core/ZFoldAccent.h"
#include "core/ZString.h"

namespace {

// A unit of either width: bytes are Latin-1.
inline char16_t Unit(char c) { return static_cast<unsigned char>(c); }
inline char16_t Unit(char16_t u) { return u; }

template <bool kFoldCase>
inline char16_t Fold(char16_t u) {
  // Only units from U+00C0 up have a pair: ASCII never reaches the table.
  const char16_t folded = u < 0xC0 ? u : FoldAccent(u);
  return kFoldCase ? detail::LowerAscii(folded) : folded;
}

// Whether a word of units of type U holds a zero unit.
template <class U>
bool HasZeroUnit(uint64_t word) {
  constexpr uint64_t kLow = sizeof(U) == 1 ? 0x0101010101010101u : 0x0001000100010001u;
  return ((word - kLow) & ~word & (kLow << (8 * sizeof(U) - 1))) != 0;
}

// How many leading units, a multiple of a word's worth and at most limit, are equal and not zero
// in both texts: a key that matches is read a word at a time, not a unit at a time.
template <class U>
int32_t EqualWords(const U* a, const U* b, int32_t limit) {
  constexpr int32_t kUnits = static_cast<int32_t>(sizeof(uint64_t) / sizeof(U));
  int32_t i = 0;
  for (; i + kUnits <= limit; i += kUnits) {
    uint64_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y || HasZeroUnit<U>(x)) break;
  }
  return i;
}

// readable: how many units from a and b both texts are known to hold (0 when unknown).
template <bool kFoldCase, class A, class B>
int32_t CompareFolded(const A* a, const B* b, int32_t count, int32_t readable = 0) {
  int32_t i = 0;
  if constexpr (std::is_same_v<A, B>) i = EqualWords(a, b, std::min(count, readable));
  for (; i < count; ++i) {
    const char16_t ua = Unit(a[i]);
    const char16_t ub = Unit(b[i]);
    // Equal units fold alike; only a difference needs the folding (no unit folds to 0).
    if (ua == ub) {
      if (ua == 0) return 0;
      continue;
    }
    const char16_t fa = Fold<kFoldCase>(ua);
    const char16_t fb = Fold<kFoldCase>(ub);
    if (fa != fb) return static_cast<int32_t>(fa) - static_cast<int32_t>(fb);
  }
  return 0;
}

inline bool IsNumberRun(char16_t u) { return u == u'+' || u == u'-' || (u >= u'0' && u <= u'9'); }

// Reads a run of number characters (at most limit units) as value * 10 + (code - 48); a sign
// does not negate, it adds its own code's difference at its place.
template <class T>
int32_t ReadDigitRun(const T* text, int32_t limit, int64_t& value) {
  value = 0;
  int32_t length = 0;
  while (length < limit && IsNumberRun(Unit(text[length]))) {
    value = static_cast<int64_t>(static_cast<uint64_t>(value) * 10u) + (Unit(text[length]) - 48);
    ++length;
  }
  return length;
}

template <class A, class B>
int32_t CompareNatural(const A* a, const B* b, int32_t count) {
  while (count > 0) {
    if (IsNumberRun(Unit(*a)) && IsNumberRun(Unit(*b))) {
      int64_t va = 0, vb = 0;
      int32_t ja = ReadDigitRun(a, count, va);
      int32_t jb = ReadDigitRun(b, count, vb);
      if (va != vb) return va < vb ? -1 : 1;
      const char16_t ca = Unit(a[ja]), cb = Unit(b[jb]);
      if (ca == 0) return -static_cast<int32_t>(cb);
      if (cb == 0) return 1;
      if (ca <= 32) ++ja;
      if (cb <= 32) ++jb;
      a += ja;
      b += jb;
      count -= std::min(ja, jb);
      continue;
    }
    char16_t last;
    do {
      const char16_t fa = Fold<true>(Unit(*a));
      const char16_t fb = Fold<true>(Unit(*b));
      if (fa != fb) return static_cast<int32_t>(fa) - static_cast<int32_t>(fb);
      if (fa == 0) return 0;
      last = fa;
      ++a;
      ++b;
      --count;
    } while (last > 32 && count > 0);
  }
  return 0;
}

// Runs a comparison of two texts from the given indices, picking the widths by storage kind.
// Indices are clamped to the texts, so the comparison never starts past a terminator.
template <class Compare>
int32_t OnUnits(const detail::ZTextRef& a, int32_t ia, const detail::ZTextRef& b, int32_t ib,
                Compare compare) {
  ia = std::clamp(ia, 0, a.len);
  ib = std::clamp(ib, 0, b.len);
  const char* a8 = static_cast<const char*>(a.data) + ia;
  const char16_t* a16 = static_cast<const char16_t*>(a.data) + ia;
  const char* b8 = static_cast<const char*>(b.data) + ib;
  const char16_t* b16 = static_cast<const char16_t*>(b.data) + ib;
  const int32_t readable = std::min(a.len - ia, b.len - ib);
  if (a.kind == 0) return b.kind == 0 ? compare(a8, b8, readable) : compare(a8, b16, readable);
  return b.kind == 0 ? compare(a16, b8, readable) : compare(a16, b16, readable);
}

}  // namespace

int32_t ZString::CompareNoCase(int32_t index, const ZString& other, int32_t otherIndex,
                               int32_t count) const {
  return OnUnits(Ref(), index, other.Ref(), otherIndex,
                 [count](auto a, auto b, int32_t readable) {
                   return CompareFolded<true>(a, b, count, readable);
                 });
}

int32_t ZString::CompareNoCase(const detail::ZTextRef& a, const detail::ZTextRef& b) {
  return OnUnits(a, 0, b, 0, [](auto x, auto y, int32_t readable) {
    return CompareFolded<true>(x, y, INT_MAX, readable);
  });
}

int32_t ZString::CompareNoAccent(int32_t index, const ZString& other, int32_t otherIndex,
                                 int32_t count) const {
  return OnUnits(Ref(), index, other.Ref(), otherIndex,
                 [count](auto a, auto b, int32_t readable) {
                   return CompareFolded<false>(a, b, count, readable);
                 });
}

int32_t ZString::CompareNaturalStrings(const ZString& a, const ZString& b) {
  return OnUnits(a.Ref(), 0, b.Ref(), 0,
                 [](auto x, auto y, int32_t) { return CompareNatural(x, y, INT_MAX); });
}

int32_t ZString::CompareNoAccent8(const char* a, const char* b, int32_t count) {
  return CompareFolded<false>(a, b, count);
}
int32_t ZString::CompareNoAccent8to16(const char* a, const char16_t* b, int32_t count) {
  return CompareFolded<false>(a, b, count);
}
int32_t ZString::CompareNoAccent16to8(const char16_t* a, const char* b, int32_t count) {
  return CompareFolded<false>(a, b, count);
}
int32_t ZString::CompareNoAccent16(const char16_t* a, const char16_t* b, int32_t count) {
  return CompareFolded<false>(a, b, count);
}
int32_t ZString::CompareFolded8(const char* a, const char* b, int32_t count) {
  return CompareFolded<true>(a, b, count);
}
int32_t ZString::CompareFolded8to16(const char* a, const char16_t* b, int32_t count) {
  return CompareFolded<true>(a, b, count);
}
int32_t ZString::CompareFolded16to8(const char16_t* a, const char* b, int32_t count) {
  return CompareFolded<true>(a, b, count);
}
int32_t ZString::CompareFolded16(const char16_t* a, const char16_t* b, int32_t count) {
  return CompareFolded<true>(a, b, count);
}
int32_t ZString::CompareNatural8(const char* a, const char* b, int32_t count) {
  return CompareNatural(a, b, count);
}
int32_t ZString::CompareNatural8to16(const char* a, const char16_t* b, int32_t count) {
  return CompareNatural(a, b, count);
}
int32_t ZString::CompareNatural16to8(const char16_t* a, const char* b, int32_t count) {
  return CompareNatural(a, b, count);
}
int32_t ZString::CompareNatural16(const char16_t* a, const char16_t* b, int32_t count) {
  return CompareNatural(a, b, count);
}
