#include <gtest/gtest.h>

#include "core/ZString.h"

namespace {

TEST(ZStringSimilarity, ScoresEntriesAgainstTypedTexts) {
  const struct {
    const char* entry;
    const char* typed;
    int32_t score;
  } cases[] = {
      {"Low Cutoff", "cutoff", 6 * 1000 - 16},
      {"Cutoff", "Cut", 3000 - 9},
      {"Release Time", "rel", 3000 - 15},
      {"Attack", "xyz", 0},
      {"Band 2 Gain", "gian", 1},
      {"aaa", "aa", 2 * 2 * 1000 - 5},  // overlapping hits count
      {"Gain", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZString::SimilarityScore(ZString::FromCString(c.entry), ZString::FromCString(c.typed)),
              c.score)
        << c.entry << " / " << c.typed;
  }
}

TEST(ZStringSimilarity, LongestWordMatchIgnoresLetterCase) {
  const ZString a("xxFILTERxx");
  EXPECT_EQ(ZString::LongestWordMatch(a, 2, 6, ZString("a filthy")), 4);
  EXPECT_EQ(ZString::LongestWordMatch(a, 2, 0, ZString("filter")), 0);
  EXPECT_EQ(ZString::LongestWordMatch(a, 2, 6, ZString("filterfilter")), 6);
}

}  // namespace
