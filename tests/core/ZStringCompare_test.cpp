#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "core/ZAsciiUnits.h"
#include "core/ZFoldAccent.h"
#include "core/ZString.h"

namespace {

constexpr int32_t kWhole = INT_MAX;

// Compares a and b in all four width pairings (a and b must be Latin-1) and checks that every
// pairing agrees; returns the result.
template <class Compare8, class Compare8to16, class Compare16to8, class Compare16>
int32_t AllPairings(const std::u16string& a, const std::u16string& b, int32_t count, Compare8 c8,
                    Compare8to16 c816, Compare16to8 c168, Compare16 c16) {
  std::string a8(a.begin(), a.end()), b8(b.begin(), b.end());
  const int32_t result = c16(a.c_str(), b.c_str(), count);
  EXPECT_EQ(c8(a8.c_str(), b8.c_str(), count), result);
  EXPECT_EQ(c816(a8.c_str(), b.c_str(), count), result);
  EXPECT_EQ(c168(a.c_str(), b8.c_str(), count), result);
  return result;
}

int32_t Folded(const std::u16string& a, const std::u16string& b, int32_t count = kWhole) {
  return AllPairings(a, b, count, ZString::CompareFolded8, ZString::CompareFolded8to16,
                     ZString::CompareFolded16to8, ZString::CompareFolded16);
}

int32_t Natural(const std::u16string& a, const std::u16string& b, int32_t count = kWhole) {
  return AllPairings(a, b, count, ZString::CompareNatural8, ZString::CompareNatural8to16,
                     ZString::CompareNatural16to8, ZString::CompareNatural16);
}

int32_t NoAccent(const std::u16string& a, const std::u16string& b, int32_t count = kWhole) {
  return AllPairings(a, b, count, ZString::CompareNoAccent8, ZString::CompareNoAccent8to16,
                     ZString::CompareNoAccent16to8, ZString::CompareNoAccent16);
}

TEST(ZStringCompare, FoldedOrderIgnoresCaseAndAccents) {
  EXPECT_EQ(Folded(u"RESOURCES", u"resources"), 0);
  EXPECT_EQ(Folded(u"\u00C9lan", u"elan"), 0);
  EXPECT_EQ(Folded(u"a", u"b"), 'a' - 'b');
  EXPECT_EQ(Folded(u"abcX", u"abcY", 3), 0);
  EXPECT_EQ(Folded(u"abc", u"abcd"), -'d');
  EXPECT_EQ(Folded(u"abcd", u"abc"), 'd');
  EXPECT_EQ(Folded(u"abc", u"xyz", 0), 0);
  EXPECT_EQ(Folded(u"\u00DF", u"s"), 0xDF - 's');  // sharp s has no pair
  // Units beyond Latin-1 only in UTF-16 text.
  EXPECT_EQ(ZString::CompareFolded16(u"\u0100\u1E0Ca", u"ada", kWhole), 0);
  EXPECT_EQ(ZString::CompareFolded8to16("ne", u"\u2260", kWhole), 'n' - '=');
}

TEST(ZStringCompare, NoAccentOrderKeepsCase) {
  EXPECT_EQ(NoAccent(u"\u00C9lan", u"Elan"), 0);
  EXPECT_EQ(NoAccent(u"\u00C9lan", u"elan"), 'E' - 'e');
}

TEST(ZStringCompare, MemberComparisonsFoldAcrossStorageKinds) {
  const ZString accented(u"x\u00C9lan");  // UTF-16
  const ZString plain("Elan");            // 8-bit constant
  EXPECT_EQ(accented.CompareNoCase(1, ZString("elan"), 0, 10), 0);
  EXPECT_EQ(accented.CompareNoAccent(1, ZString("elan"), 0, 10), 'E' - 'e');
  EXPECT_EQ(accented.CompareNoAccent(1, plain, 0, 10), 0);
  EXPECT_EQ(ZString(u"\u00C4").CompareNoCase(0, ZString("a"), 0, 1), 0);
  EXPECT_NE(ZString(u"\u00DF").CompareNoCase(0, ZString("s"), 0, 1), 0);
  EXPECT_LT(ZString("abc").CompareNoCase(0, ZString("abcd"), 0, 10), 0);
  EXPECT_EQ(ZString("abc").CompareNoCase(0, ZString("xyz"), 0, 0), 0);
}

TEST(ZStringCompare, MemberComparisonsClampIndicesToTheTexts) {
  const ZString wide(u"ab\u00C9");  // UTF-16, on the heap
  EXPECT_EQ(wide.CompareNoCase(7, ZString("x"), 0, 5), -'x');
  EXPECT_EQ(ZString("x").CompareNoCase(0, wide, 100000, 5), 'x');
  EXPECT_EQ(wide.CompareNoAccent(2, ZString("q"), 40, 3), 'E');
  EXPECT_EQ(wide.CompareNoAccent(3, wide, 3, 5), 0);
  EXPECT_EQ(wide.CompareNoCase(-3, ZString("ABE"), 0, 3), 0);
}

// The member comparisons unit by unit, written out from their contract.
int32_t ReferenceCompare(const std::u16string& a, int32_t ia, const std::u16string& b, int32_t ib,
                         int32_t count, bool foldCase) {
  const auto fold = [foldCase](char16_t u) {
    const char16_t base = FoldAccent(u);
    return foldCase ? detail::LowerAscii(base) : base;
  };
  ia = std::clamp(ia, 0, static_cast<int32_t>(a.size()));
  ib = std::clamp(ib, 0, static_cast<int32_t>(b.size()));
  for (int32_t i = 0; i < count; ++i) {
    const char16_t fa = fold(a.c_str()[std::min<size_t>(ia + i, a.size())]);
    const char16_t fb = fold(b.c_str()[std::min<size_t>(ib + i, b.size())]);
    if (fa != fb || fa == 0) return static_cast<int32_t>(fa) - static_cast<int32_t>(fb);
  }
  return 0;
}

// Long shared stretches, embedded zero units, accents and case on either side of a difference,
// limits that end inside a stretch, every storage kind: the result is the unit-by-unit one.
TEST(ZStringCompare, MemberComparisonsAgreeWithTheUnitByUnitOrder) {
  const unsigned seed = 20261218u;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const std::u16string alphabet = u"aAbB\u00E9E\u00C9e0";
  const auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % n); };
  std::vector<std::string> constants;  // the bytes behind the 8-bit texts outlive them
  constants.reserve(2000);
  const auto make = [&](const std::u16string& units, int32_t kind) {
    if (kind == 0) {
      constants.emplace_back(units.begin(), units.end());
      return ZString::Constant(constants.back().c_str(), static_cast<int32_t>(units.size()));
    }
    return ZString(units.c_str(), static_cast<int32_t>(units.size()));
  };
  for (int round = 0; round < 1000; ++round) {
    std::u16string a;
    const int32_t length = pick(2) == 0 ? pick(20) : 50 + pick(40);  // inline or on the heap
    for (int32_t i = 0; i < length; ++i) a += alphabet[pick(static_cast<int32_t>(alphabet.size()))];
    if (!a.empty() && pick(4) == 0) a[pick(static_cast<int32_t>(a.size()))] = 0;
    std::u16string b = a;
    for (int32_t edits = pick(3); edits > 0 && !b.empty(); --edits) {
      const int32_t at = pick(static_cast<int32_t>(b.size()));
      switch (pick(4)) {
        case 0: b[at] = alphabet[pick(static_cast<int32_t>(alphabet.size()))]; break;
        case 1: b[at] = 0; break;
        case 2: b.resize(at); break;
        default: b.insert(b.begin() + at, u'b'); break;
      }
    }
    const int32_t ia = pick(3), ib = pick(2) == 0 ? ia : pick(3);
    const int32_t count = pick(2) == 0 ? kWhole : pick(24);
    const ZString x = make(a, pick(2)), y = make(b, pick(2));
    EXPECT_EQ(x.CompareNoCase(ia, y, ib, count), ReferenceCompare(a, ia, b, ib, count, true))
        << "round " << round;
    EXPECT_EQ(x.CompareNoAccent(ia, y, ib, count), ReferenceCompare(a, ia, b, ib, count, false))
        << "round " << round;
  }
}

TEST(ZStringCompare, NaturalOrderComparesNumberRunsByValue) {
  const struct {
    std::u16string a, b;
    int sign;
  } cases[] = {{u"Preset 2", u"Preset 10", -1},
               {u"2 a", u"10 a", -1},
               {u"x10", u"x9", -1},
               {u"10", u"10", 0},
               {u"Track 9", u"Track 10", -1},
               {u"track 10", u"TRACK 10", 0},
               {u"a", u"b", -1},
               {u"72", u"1-2", 0},
               {u"Item 10", u"Item 9", 1}};
  for (const auto& c : cases) {
    const int32_t result = Natural(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign)
        << std::string(c.a.begin(), c.a.end()) << " vs " << std::string(c.b.begin(), c.b.end());
  }
  EXPECT_EQ(Natural(u"10", u"10 b"), -32);
  EXPECT_EQ(Natural(u"10 b", u"10"), 1);
  EXPECT_EQ(Natural(u"a", u"b"), 'a' - 'b');
}

TEST(ZStringCompare, TheNaturalComparatorSortsFileNames) {
  std::vector<ZString> names = {ZString("b10"), ZString(u"b9"), ZString("a")};
  std::stable_sort(names.begin(), names.end(), [](const ZString& x, const ZString& y) {
    return ZString::CompareNaturalStrings(x, y) < 0;
  });
  EXPECT_EQ(names, (std::vector<ZString>{ZString("a"), ZString("b10"), ZString("b9")}));

  std::vector<ZString> items = {ZString(u"Item 10"), ZString("Item 9")};
  std::stable_sort(items.begin(), items.end(), [](const ZString& x, const ZString& y) {
    return ZString::CompareNaturalStrings(x, y) < 0;
  });
  EXPECT_EQ(items, (std::vector<ZString>{ZString("Item 9"), ZString("Item 10")}));
}

}  // namespace
