#include "plugin/base/ZPresetTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(ZPresetTexts, NamesTakeOneCapitalUnlessTheyHaveLowerCaseOfTheirOwn) {
  const struct {
    const char* name;
    const char* capitalised;
  } cases[] = {
      {"WARM PAD", "Warm pad"},
      {"bright lead", "Bright lead"},
      {"deepBass", "DeepBass"},  // lower case after the first letter: kept
      {"a2 MIX", "A2 mix"},      // a digit after the first letter: the rest lowered
      {"  Soft Keys \t", "Soft Keys"},
      {"X", "X"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CapitalizeName(ZString::FromCString(c.name)), ZString::FromCString(c.capitalised))
        << c.name;
}

TEST(ZPresetTexts, MarkupBecomesPlainText) {
  const struct {
    const char* html;
    const char* plain;
  } cases[] = {
      {"one<br>two", "one\ntwo"},
      {"a<br />b<br/>c", "a\nb\nc"},
      {"<b>bold</b> and <i>more</i>", "bold and more"},
      {"keep <this and the rest", "keep <this and the rest"},
      {"stray > sign", "stray  sign"},
      {"a&nbsp;b", "a b"},
      {"&lt;tag&gt; &amp; co", "<tag> & co"},
  };
  for (const auto& c : cases) {
    ZString text = ZString::FromCString(c.html);
    HtmlToPlainText(text);
    EXPECT_EQ(text, ZString::FromCString(c.plain)) << c.html;
  }
}

}  // namespace
