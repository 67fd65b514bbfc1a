#include "editor/help/ZHelpMarkup.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/ZHelpExportContext.h"

namespace {

std::string Html(const char* markup) {
  return HelpMarkupToHtml(ZString::FromUtf8(markup)).ToUtf8();
}

std::string WithoutIcons(const char* text) {
  ZString s = ZString::FromUtf8(text);
  RemoveIconTags(s);
  return s.ToUtf8();
}

TEST(ZHelpMarkup, EachTagBecomesItsHtmlInAnyLetterCase) {
  const char* const kSpans[] = {"name",  "shortcut",  "shortcutnop", "control", "value",
                                "range", "reference", "symbol",      "example", "cred",
                                "cblue", "cgreen",    "module"};
  for (const char* span : kSpans) {
    std::string upper = span;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    const std::string markup = "<" + upper + ">x</" + std::string(span) + ">";
    EXPECT_EQ(Html(markup.c_str()), "<span class=\"" + std::string(span) + "\">x</span>");
  }
  const struct {
    const char* markup;
    const char* html;
  } kHeadings[] = {
      {"<L1>a</l1>", "<h3>a</h3>"},           {"<l2>a</L2>", "<h2>a</h2>"},
      {"<l3>a</l3>", "<h2>a</h2>"},           {"<Header1>a</header1>", "<h3>a</h3>"},
      {"<header2>a</HEADER2>", "<h2>a</h2>"}, {"<P>word</p>", "<br />word"},
  };
  for (const auto& heading : kHeadings) EXPECT_EQ(Html(heading.markup), heading.html);
}

TEST(ZHelpMarkup, UnknownTagsPassAndPlainTextIsEscaped) {
  EXPECT_EQ(Html("<b>bold</b> <i>it</i> <center>c</center> <cyellow>y</cyellow>"),
            "<b>bold</b> <i>it</i> <center>c</center> <cyellow>y</cyellow>");
  EXPECT_EQ(Html("<img src=\"a.png\">"), "<img src=\"a.png\">");
  // Comparisons and ampersands in the text are no markup.
  EXPECT_EQ(Html("a < b & c > d <3 <name>x"),
            "a &lt; b &amp; c &gt; d &lt;3 <span class=\"name\">x");
  EXPECT_EQ(EscapeHtml(ZString::FromUtf8("<Preset \"A\" & B>")).ToUtf8(),
            "&lt;Preset &quot;A&quot; &amp; B&gt;");
  // Each inserted text is searched past: a step never meets what it wrote.
  EXPECT_EQ(Html("<p><p>"), "<br /><br />");
}

TEST(ZHelpMarkup, IconTagsGiveWayToThisWhereTheSentenceNeedsAWord) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"Turn it <img icon=3>", "Turn it This"},
      {"<img icon=3>   Gain rises.", "   Gain rises."},
      {"<IMG ICON=3>\n2 modes.", "\n2 modes."},
      {"<img icon=1>(left) opens", "This(left) opens"},
      {"<img icon=1> switches it", "This switches it"},
      // The first icon sees the second, which is no capital.
      {"<img icon=1><img icon=2> A", "This A"},
      // An unclosed tag ends the text.
      {"Sets <img icon=4 and more", "Sets This"},
  };
  for (const auto& c : kCases) EXPECT_EQ(WithoutIcons(c.text), c.expected) << c.text;
}

TEST(ZHelpExportContext, WindowsAreKeptSortedAndFoundWithoutCaseOrAccents) {
  ZHelpExportContext context;
  EXPECT_FALSE(context.MarkWindowExported(ZString("Tuner")));
  EXPECT_FALSE(context.MarkWindowExported(ZString("Envelope")));
  EXPECT_FALSE(context.MarkWindowExported(ZString("Presets")));
  EXPECT_TRUE(context.MarkWindowExported(ZString("tUNER")));
  EXPECT_FALSE(context.MarkWindowExported(ZString::FromUtf8("R\u00e9glages")));
  EXPECT_TRUE(context.MarkWindowExported(ZString("reglages")));
  std::string order;
  for (const ZString& name : context.ExportedWindows()) order += name.ToUtf8() + ",";
  EXPECT_EQ(order, "Envelope,Presets,R\u00e9glages,Tuner,");
}

}  // namespace
