#include "platform/Utf8Sequence.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

std::string Utf8Of(char32_t cp) {
  std::string out;
  platform::PutUtf8(cp, std::back_inserter(out));
  return out;
}

std::string Utf8OfUnits(const std::u16string& units) {
  std::string out;
  platform::PutUtf8OfUnits(units, size_t{0}, units.size(), std::back_inserter(out));
  return out;
}

TEST(Utf8Sequence, EachLengthStartsWhereTheShorterOneEnds) {
  const struct {
    char32_t cp;
    std::string bytes;
  } cases[] = {
      {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},           {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},      {0xFFFF, "\xEF\xBF\xBF"},
      {0xD800, "\xED\xA0\x80"},     {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Of(c.cp), c.bytes) << std::hex << uint32_t(c.cp);
}

TEST(Utf8Sequence, UnitsPairTheirSurrogatesAndReplaceTheUnpairedOnes) {
  const struct {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"a\U0001F3B5b", "a\xF0\x9F\x8E\xB5" "b"},        // a pair is one code point
      {u"\xD83Cx", "\xEF\xBF\xBDx"},                        // a high one without its low one
      {u"x\xDF3B", "x\xEF\xBF\xBD"},                        // a low one alone
      {u"\xDF3B\xD83C", "\xEF\xBF\xBD\xEF\xBF\xBD"},        // the wrong order
      {u"\xD83C", "\xEF\xBF\xBD"},                          // a high one at the end
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8OfUnits(c.units), c.bytes);

  const std::u16string pair = u"\U0001F3B5";
  size_t i = 0;
  EXPECT_EQ(platform::NextCodePoint(pair, pair.size(), i), char32_t{0x1F3B5});
  EXPECT_EQ(i, 1u);  // on the low surrogate, which the caller's loop steps over
}

}  // namespace
