#include "core/ZFoldAccent.h"

#include <gtest/gtest.h>

namespace {

TEST(ZFoldAccent, TableHoldsTheTwoPartLettersOfTheBasicPlane) {
  // Every two-part canonical decomposition from U+00C0 up, less Hangul, eleven Balinese letters
  // and vowel signs, and U+0344. The installed UnicodeData.txt (15.0) gives 988 pairs, as 16.0
  // does.
  const auto table = FoldAccentTable();
  ASSERT_EQ(table.size(), 988u);
  const ZAccentPair first[] = {{u'À', u'A'}, {u'Á', u'A'}, {u'Â', u'A'}, {u'Ã', u'A'},
                               {u'Ä', u'A'}, {u'Å', u'A'}, {u'Ç', u'C'}, {u'È', u'E'}};
  for (size_t i = 0; i < std::size(first); ++i) {
    EXPECT_EQ(table[i].letter, first[i].letter) << i;
    EXPECT_EQ(table[i].base, first[i].base) << i;
  }
  EXPECT_EQ(table.back().letter, 0xFB4E);
  EXPECT_EQ(table.back().base, 0x05E4);
}

TEST(ZFoldAccent, LettersFoldToTheirBase) {
  const std::pair<char16_t, char16_t> cases[] = {
      {u'a', u'a'},      {u'\u00BF', u'\u00BF'},  // below U+00C0: unchanged
      {u'é', u'e'},      {u'Ä', u'A'},      {u'ÿ', u'y'},
      {u'ß', u'ß'},      {u'Æ', u'Æ'},            // no decomposition
      {u'ǘ', u'u'},                               // two marks: the first of the full decomposition
      {u'ά', u'α'},      {u'й', u'и'},      {u'ג', u'ג'},
      {u'\u1B06', u'\u1B06'}, {u'\u0344', u'\u0344'}, {u'\uAC00', u'\uAC00'},  // left out
      {u'\u2260', u'='}, {u'\uFB4E', u'\u05E4'}, {u'\uFFFF', u'\uFFFF'},
  };
  for (const auto& [unit, base] : cases)
    EXPECT_EQ(static_cast<int>(FoldAccent(unit)), static_cast<int>(base)) << std::hex << int(unit);
}

}  // namespace
