#include "core/ZStringSearcher.h"

#include <gtest/gtest.h>

namespace {

TEST(ZStringSearcher, FindsFoldedPatternsInUtf16Text) {
  ZStringSearcher uber(u"\u00DCber", false);
  EXPECT_EQ(uber.Find(ZString(u"UBERSETZUNG"), 0), 0);
  EXPECT_EQ(uber.Find(ZString(u"Die \u00DCbersetzung"), 0), 4);
  EXPECT_EQ(uber.Find(ZString(u"Die \u00DCbersetzung"), 5), -1);
  ZStringSearcher degree(u"\u00B0", true);
  EXPECT_EQ(degree.Find(ZString(u"90\u00B0 phase"), 0), 2);
}

TEST(ZStringSearcher, EightBitTextIsCaseFoldedButNotAccentFolded) {
  ZStringSearcher plain("cafe", false);
  EXPECT_EQ(plain.Find(ZString("Le CAFE noir"), 0), 3);
  EXPECT_EQ(plain.Find(ZString("Le caf\xE9 noir"), 0), -1);
  EXPECT_EQ(plain.Find(ZString(u"Le caf\u00E9 noir"), 0), 3);
}

TEST(ZStringSearcher, CaseSensitiveSearchesKeepCase) {
  ZStringSearcher exact("Gain", true);
  EXPECT_EQ(exact.Find(ZString("gain Gain"), 0), 5);
}

TEST(ZStringSearcher, EmptyAndOverlongPatterns) {
  ZStringSearcher empty("", false);
  EXPECT_EQ(empty.Find(ZString("abc"), 2), 2);
  ZStringSearcher longer("abcdef", false);
  EXPECT_EQ(longer.Find(ZString("abc"), 0), -1);
}

TEST(ZStringSearcher, AgreesWithFindNoCaseOnManyWindows) {
  const ZString text("the quick brown fox jumps over the lazy dog; THE END of the text");
  for (const char* pattern : {"the", "o", "dog;", "end of", "text", "fox jumps over"}) {
    ZStringSearcher searcher(ZString::FromCString(pattern), false);
    for (int32_t start = 0; start <= text.Length(); ++start)
      EXPECT_EQ(searcher.Find(text, start), text.FindNoCase(ZString::FromCString(pattern), start))
          << pattern << " from " << start;
  }
}

}  // namespace
