#include "core/ZStringSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/ZCaught.h"

namespace {

TEST(ZStringSet, PacksTextsIntoGrowingPagesThatNeverMove) {
  ZStringSet set;
  EXPECT_EQ(set.GetPageCount(), 0);
  const std::u16string hundred(100, u'x');
  // Texts of 101 bytes: 5 fill the 512-byte first page, 10 the 1 KB next, 20 the 2 KB, 40 the
  // 4 KB, then 81 each 8 KB page.
  const int firstOfPage[] = {1, 6, 16, 36, 76, 157, 238};
  std::vector<const char*> stored;
  int page = 0;
  for (int i = 1; i <= 200; ++i) {
    stored.push_back(set.Store(ZString(hundred.c_str())));
    ASSERT_EQ(std::strlen(stored.back()), 100u);
    if (i == firstOfPage[page + 1]) ++page;
    EXPECT_EQ(set.GetPageCount(), page + 1) << i;
    if (i != firstOfPage[page]) {
      EXPECT_EQ(stored.back(), stored[size_t(i - 2)] + 101) << i;
    }
  }
  EXPECT_EQ(std::string(stored[0]), std::string(100, 'x'));
}

TEST(ZStringSet, NarrowsUnitsAndReturnsEightBitTextAsItIs) {
  ZStringSet set;
  const char constant[] = "Gain";
  const ZString eightBit(constant);
  EXPECT_EQ(set.Store(eightBit), constant);
  EXPECT_EQ(set.GetPageCount(), 0);
  // U+00E9 stays 0xE9; U+0107 (c acute) folds to 'c'; U+4E2D has no base and keeps its low byte.
  const char* stored = set.Store(ZString(u"\u00E9\u0107\u4E2D"));
  EXPECT_EQ(std::string(stored), std::string("\xE9" "c" "\x2D"));
}

TEST(ZStringSet, StoredBytesAreFoundAgainAtTheirPositionOnEveryPage) {
  ZStringSet set;
  std::vector<std::pair<uint32_t, std::string>> stored;
  // Enough to fill the growing pages and several full ones.
  for (int i = 0; i < 2000; ++i) {
    const std::string text = "Slot " + std::to_string(i) + std::string(size_t(i % 37), '-');
    stored.emplace_back(set.StoreBytes(text), text);
  }
  EXPECT_GT(set.GetPageCount(), 5);
  for (const auto& [position, text] : stored) ASSERT_STREQ(set.At(position), text.c_str());
  // An empty text is a terminator of its own.
  const uint32_t empty = set.StoreBytes({});
  EXPECT_STREQ(set.At(empty), "");
  EXPECT_NE(set.At(empty), set.At(stored.back().first));
}

TEST(ZStringSet, ATextOfAPageOrMoreFailsAndStoresNothing) {
  ZStringSet set;
  set.Store(ZString(u"a"));
  const std::u16string page(ZStringSet::kPageSize, u'y');
  const ZException e = Caught([&] { set.Store(ZString(page.c_str())); });
  EXPECT_EQ(e.GetMessage(), ZString("ZStringSet failure"));
  EXPECT_EQ(e.GetCode(), 0);
  EXPECT_EQ(set.GetPageCount(), 1);
  // The longest text that fits takes a page of its own.
  const char* longest = set.Store(ZString(page.c_str(), ZStringSet::kPageSize - 1));
  EXPECT_EQ(set.GetPageCount(), 2);
  EXPECT_EQ(std::strlen(longest), static_cast<size_t>(ZStringSet::kPageSize - 1));
}

}  // namespace
