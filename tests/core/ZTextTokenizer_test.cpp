#include "core/ZTextTokenizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

// A tokenizer over lines of UTF-8 text with the classes an XML reader uses.
class Markup {
 public:
  explicit Markup(const std::string& text) : source_(text, 3), reader_(&source_, 16) {
    tokenizer.SetSource(&reader_, &ZTextCodec::Utf8());
    for (char16_t unit = 0; unit <= 0x20; ++unit)
      tokenizer.SetClass(unit, ZTextTokenizer::kSeparator);
    for (char16_t unit : u"!\"/<=>") tokenizer.SetClass(unit, ZTextTokenizer::kDelimiter);
    tokenizer.SetClass(0, ZTextTokenizer::kSeparator);
  }
  ZTextTokenizer tokenizer;

 private:
  ZTestSource source_;
  ZTextReader reader_;
};

TEST(ZTextTokenizer, WordsAndDelimiters) {
  Markup m("a=\"b\"\nword\n  <x/>");
  ZTextTokenizer& t = m.tokenizer;
  EXPECT_EQ(t.NextToken(), ZString("a"));
  EXPECT_EQ(t.NextToken(), ZString("="));  // left in place
  EXPECT_EQ(t.NextDelimiter(), u'=');
  EXPECT_EQ(t.NextToken(), ZString("\""));
  EXPECT_EQ(t.NextDelimiter(), u'"');
  EXPECT_EQ(t.NextToken(), ZString("b"));
  EXPECT_EQ(t.NextDelimiter(), u'"');
  EXPECT_EQ(t.NextToken(), ZString("word"));  // ends at the line's end
  EXPECT_EQ(t.NextDelimiter(), u'<');
  EXPECT_EQ(t.NextDelimiter(), 0);  // a word comes next
  EXPECT_EQ(t.NextToken(), ZString("x"));
  EXPECT_EQ(t.NextDelimiter(), u'/');
  EXPECT_EQ(t.NextDelimiter(), u'>');
  EXPECT_FALSE(t.IsEnded());
  EXPECT_EQ(t.NextToken(), ZString());
  EXPECT_TRUE(t.IsEnded());
  EXPECT_EQ(t.NextDelimiter(), 0);
}

TEST(ZTextTokenizer, ReadWordsUntilJoinsWithSingleBlanks) {
  const std::pair<std::string, ZString> cases[] = {
      {"Hello\nWorld<", "Hello World"}, {" Hi <", " Hi "},      {"a  b\t\tc<rest", "a b c"},
      {"Hello\n<", "Hello "},           {"no stop", "no stop"},
  };
  for (const auto& [text, words] : cases) {
    Markup m(text);
    EXPECT_EQ(m.tokenizer.ReadWordsUntil(u'<'), words) << text;
  }
  Markup m("x<y");
  m.tokenizer.ReadWordsUntil(u'<');
  EXPECT_EQ(m.tokenizer.NextToken(), ZString("y"));
}

TEST(ZTextTokenizer, ReadUntil) {
  Markup words("Hello\n<");
  EXPECT_EQ(words.tokenizer.ReadUntil(u'<', true), ZString("Hello"));
  Markup raw("va lue\nsecond \"tail");
  EXPECT_EQ(raw.tokenizer.ReadUntil(u'"', false), ZString("va luesecond "));
  EXPECT_EQ(raw.tokenizer.NextToken(), ZString("tail"));
  for (bool asWords : {true, false}) {
    Markup open("never closed");
    const ZException e = Caught([&] { open.tokenizer.ReadUntil(u'"', asWords); });
    EXPECT_EQ(e.GetMessage(), ZString("Invalid file contents. No ending delimiter found."));
    EXPECT_EQ(e.GetCode(), 256);
    EXPECT_TRUE(open.tokenizer.IsEnded());
  }
}

TEST(ZTextTokenizer, ReadUntilText) {
  Markup m("x y-->after");
  EXPECT_EQ(m.tokenizer.ReadUntilText("-->"), ZString("x y"));
  EXPECT_EQ(m.tokenizer.NextToken(), ZString("after"));
  Markup upper("a ]]>b");
  EXPECT_EQ(upper.tokenizer.ReadUntilText("]]>"), ZString("a"));
  Markup open("no end here");
  EXPECT_EQ(Caught([&] { open.tokenizer.ReadUntilText("-->"); }).GetCode(), 256);
  Markup empty("");
  EXPECT_EQ(empty.tokenizer.ReadUntilText("-->"), ZString());
  EXPECT_TRUE(empty.tokenizer.IsEnded());
}

TEST(ZTextTokenizer, WorksOnOneGivenLine) {
  ZTextTokenizer t;
  t.SetClass(u' ', ZTextTokenizer::kSeparator);
  t.SetLine("one two");
  EXPECT_EQ(t.NextToken(), ZString("one"));
  EXPECT_EQ(t.NextToken(), ZString("two"));
  EXPECT_EQ(t.NextToken(), ZString());
  EXPECT_TRUE(t.IsEnded());
}

TEST(ZEntityTable, DecodesOnlyItsNames) {
  const ZEntityTable table;
  const std::pair<ZString, ZString> cases[] = {
      {"a&lt;b", "a<b"},       {"&ampx;", "&;"}, {"&foo;", "&foo;"},   {"&#65;", "&#65;"},
      {"&#10;", "\n"},         {"&AMP;", "&"},   {"&amp;lt;", "&lt;"}, {"x&lt", "x<"},
      {"&quot;&apos;", "\"'"}, {"&", "&"},
  };
  for (const auto& [text, decoded] : cases) EXPECT_EQ(table.Decode(text), decoded) << text.ToUtf8();
}

TEST(ZEntityTable, EncodesTheSameWithAndWithoutAMap) {
  ZEntityTable plain;
  ZEntityTable mapped;
  mapped.BuildEncodeMap();
  std::string longText;
  for (int i = 0; i < 500; ++i) longText += "<&>";
  const std::pair<ZString, ZString> cases[] = {
      {"a<b&c", "a&lt;b&amp;c"},
      {"line\nbreak", "line&#10;break"},
      {ZString(u"\u0100'\""), ZString(u"\u0100&apos;&quot;")},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(plain.Encode(text), encoded);
    EXPECT_EQ(mapped.Encode(text), encoded);
    EXPECT_EQ(EncodeMarkupEntities(text), encoded);
    EXPECT_EQ(plain.Decode(encoded), text);
  }
  const ZString big = ZString::FromCString(longText.c_str());
  EXPECT_EQ(mapped.Encode(big), plain.Encode(big));
  EXPECT_EQ(plain.Decode(mapped.Encode(big)), big);
}

}  // namespace
