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

namespace {

TEST(ZStringSearcher, FindsTheExamplesOfTheFilterBox) {
  EXPECT_EQ(ZStringSearcher(ZString("cafe"), false).Find(ZString(u"Le Caf\u00E9"), 0), 3);
  EXPECT_EQ(ZStringSearcher(ZString("Cafe"), true).Find(ZString(u"le caf\u00E9"), 0), -1);
  const ZStringSearcher pattern(ZString("abc"), false);
  const char16_t text[] = u"xxabc";
  EXPECT_EQ(pattern.FindInWideTextNoCase(text, 5, 2), 2);  // exactly one window
  EXPECT_EQ(pattern.FindInWideTextNoCase(text, 5, 3), -1);
  EXPECT_EQ(pattern.FindInWideText(text, 2, 0), -1);
}

// Letters above U+00FF are compared as whole folded units: a Cyrillic or Greek letter never
// matches the Latin-1 character that shares its low byte.
TEST(ZStringSearcher, NonLatinPatternsCompareWholeUnits) {
  const struct {
    const char16_t* pattern;
    const char16_t* text;
    bool caseSensitive;
    int32_t found;
  } cases[] = {
      {u"\u0431\u0430\u0441", u"\u041C\u043E\u0439 \u0431\u0430\u0441", false, 4},  // бас
      {u"\u0431\u0430\u0441", u"\u4E00 10A", false, -1},  // the same low bytes
      {u"\u0441", u"A a !", false, -1},                        // с is 0x0441
      {u"\u0421", u"!!!", true, -1},                           // С is 0x0421
      {u"\u03B1\u03BB\u03C6\u03B1", u"\u03AC\u03BB\u03C6\u03B1", true, 0},  // ά folds to α
      {u"\u0419", u"x\u0419", true, 1},                        // Й: its own base letter
      {u"\u0418", u"x\u0419", true, 1},                        // Й folds to И
      {u"\u4E2D\u6587", u"\u6587\u4E2D\u6587", true, 1},
      {u"\u2460", u"\u2460", false, 0},
  };
  for (const auto& c : cases) {
    const ZString text(c.text);
    EXPECT_EQ(ZStringSearcher(ZString(c.pattern), c.caseSensitive).Find(text, 0), c.found)
        << ZString(c.pattern).ToUtf8();
  }
}

}  // namespace
