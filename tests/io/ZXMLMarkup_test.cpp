#include "io/ZXMLMarkup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ZCaught.h"

namespace {

using detail::ZXMLScanner;

// A scanner over the given lines.
ZXMLScanner Lines(std::vector<ZString> lines) {
  auto next = std::make_shared<size_t>(0);
  return ZXMLScanner([lines = std::move(lines), next](ZString& line) {
    if (*next >= lines.size()) return false;
    line = lines[(*next)++];
    return true;
  });
}

TEST(ZXMLScanner, CutsNamesAndDelimiters) {
  ZXMLScanner scanner(ZString(u"a=\"b\""));
  EXPECT_EQ(scanner.NextToken(), ZString(u"a"));
  EXPECT_EQ(scanner.NextToken(), ZString(u"="));
  EXPECT_EQ(scanner.NextDelimiter(), u'=');
  EXPECT_EQ(scanner.NextToken(), ZString(u"\""));

  ZXMLScanner twoLines = Lines({ZString(u"word"), ZString(u"next")});
  EXPECT_EQ(twoLines.NextToken(), ZString(u"word"));
  EXPECT_EQ(twoLines.NextToken(), ZString(u"next"));
  EXPECT_EQ(twoLines.NextToken(), ZString());
  EXPECT_TRUE(twoLines.IsEnded());
}

TEST(ZXMLScanner, ReadsRunsUpToTheirEnds) {
  ZXMLScanner words = Lines({ZString(u"Hello"), ZString(u"World<rest")});
  EXPECT_EQ(words.ReadWordsUntil(u'<'), ZString(u"Hello World"));
  ZXMLScanner blanks(ZString(u" Hi <"));
  EXPECT_EQ(blanks.ReadWordsUntil(u'<'), ZString(u" Hi "));

  ZXMLScanner quoted = Lines({ZString(u"one"), ZString(u"two\" x")});
  EXPECT_EQ(quoted.ReadUntil(u'"', false), ZString(u"onetwo"));
  EXPECT_EQ(quoted.NextToken(), ZString(u"x"));

  ZXMLScanner comment(ZString(u"x y--> z"));
  EXPECT_EQ(comment.ReadUntilText(ZString(u"-->")), ZString(u"x y"));
  EXPECT_EQ(comment.NextToken(), ZString(u"z"));

  ZXMLScanner open(ZString(u"never closed"));
  EXPECT_EQ(Caught([&] { open.ReadUntilText(ZString(u"-->")); }).GetMessage(),
            ZString(u"Invalid file contents. No ending delimiter found."));
  ZXMLScanner empty(ZString(u""));
  EXPECT_EQ(empty.ReadUntilText(ZString(u"-->")), ZString());
  EXPECT_TRUE(empty.IsEnded());
}

}  // namespace
