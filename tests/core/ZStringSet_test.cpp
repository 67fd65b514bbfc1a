#include "core/ZStringSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/core/ZCaught.h"

namespace {

TEST(ZStringSet, PacksTextsIntoPagesThatNeverMove) {
  ZStringSet set;
  EXPECT_EQ(set.GetPageCount(), 0);
  const std::u16string hundred(100, u'x');
  const char* first = nullptr;
  const char* previous = nullptr;
  for (int i = 1; i <= 100; ++i) {
    const char* stored = set.Store(ZString(hundred.c_str()));
    ASSERT_EQ(std::strlen(stored), 100u);
    if (i == 1) first = stored;
    // 81 texts of 101 bytes (8181) fill the first page; the 82nd starts the second.
    EXPECT_EQ(set.GetPageCount(), i <= 81 ? 1 : 2) << i;
    if (i > 1 && i != 82) {
      EXPECT_EQ(stored, previous + 101) << i;
    }
    previous = stored;
  }
  EXPECT_EQ(first[0], 'x');
  EXPECT_EQ(first[100], 0);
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
