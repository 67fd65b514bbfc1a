#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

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
