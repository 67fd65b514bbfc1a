#include <gtest/gtest.h>

#include <string>

#include "core/ZCaught.h"
#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLTestTrees.h"

namespace {

using namespace std::string_literals;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

std::string SaveIndented(const ZXMLItem& item) {
  ZMemoryStream out;
  item.SaveText(out, false);
  return Bytes(out);
}

void LoadText(ZXMLItem& item, const std::string& text) {
  ZMemoryStream in;
  Fill(in, text);
  item.LoadText(in);
}

TEST(ZXMLTextWriter, WritesTheIndentedForm) {
  ZXMLItem settings(ZString("settings"));
  settings.SetAttribute(ZXMLKey("Version"), ZVariant(int32_t{2}));
  EXPECT_EQ(SaveIndented(settings), kDeclaration + "<settings Version=\"2\"/>\n");

  ZXMLItem root(ZString("r"));
  root.AddSubItem(ZString("a"));
  EXPECT_EQ(SaveIndented(root), kDeclaration + "<r>\n\t<a/>\n</r>\n");

  ZXMLItem escaped(ZString("e"));
  escaped.Value() = ZVariant(ZString("a&b"));
  escaped.SetAttribute(ZXMLKey("q"), ZVariant(ZString(u"x\n'\"<>")));
  escaped.SetAttribute(ZXMLKey("z"), ZVariant(ZString()));
  escaped.AddSubItem(ZString("n"))->Value() = ZVariant(int32_t{0});
  EXPECT_EQ(SaveIndented(escaped), kDeclaration +
                                       "<e q=\"x&#10;&apos;&quot;&lt;&gt;\" z=\"\">\n\ta&amp;b\n"
                                       "\t<n>\n\t\t0\n\t</n>\n</e>\n");
}

TEST(ZXMLTextWriter, WrapsLongValuesAtTheFirstBlankFromSixtyUnits) {
  std::u16string text(150, u'x');
  for (size_t at : {40, 70, 130}) text[at] = u' ';
  ZXMLItem item(ZString("v"));
  item.Value() = ZVariant(ZString(text.c_str()));
  std::string first(150, 'x');
  first[40] = first[130] = ' ';
  EXPECT_EQ(SaveIndented(item),
            kDeclaration + "<v>\n\t" + first.substr(0, 70) + "\n\t" + first.substr(71) + "\n</v>\n");
}

TEST(ZXMLTextWriter, IndentStopsAtThirtyTwoTabs) {
  ZXMLItem root(ZString("d"));
  ZXMLItem* item = &root;
  for (int i = 0; i < 40; ++i) item = item->AddSubItem(ZString("d"));
  const std::string text = SaveIndented(root);
  EXPECT_NE(text.find(std::string(32, '\t') + "<d/>"), std::string::npos);
  EXPECT_EQ(text.find(std::string(33, '\t')), std::string::npos);
}

TEST(ZXMLTextWriter, CompactFormPutsOneChildOfTheRootPerLine) {
  ZXMLItem root(ZString("r"));
  root.AddSubItem(ZString("a"))->AddSubItem(ZString("x"));
  root.AddSubItem(ZString("b"))->Value() = ZVariant(ZString("t"));
  ZMemoryStream out;
  root.SaveText(out, false, true);
  EXPECT_EQ(Bytes(out), kDeclaration + "<r><a><x/></a>\n<b>t</b>\n</r>\n");

  ZXMLItem nameless;
  ZMemoryStream ignored;
  EXPECT_EQ(Caught([&] { nameless.SaveText(ignored, false, true); }).GetMessage(),
            ZString(u"XML entity cannot have empty name."));
}

TEST(ZXMLTextReader, ReadsAttributesTextAndSections) {
  ZXMLItem item;
  LoadText(item, "<a x=\"1\" y='2' z=3/>");
  EXPECT_EQ(item.GetName(), ZString(u"a"));
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("x"), ZString()), ZString(u"1"));
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("y"), ZString()), ZString(u"'2'"));
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("z"), ZString()), ZString(u"3"));

  LoadText(item, "<a>  one\n\ttwo  </a>");
  EXPECT_EQ(item.GetValue().ToString(), ZString(u"one two"));

  LoadText(item, "<a>x<b/>y</a>");
  EXPECT_EQ(item.GetValue().ToString(), ZString(u"x y"));
  ASSERT_EQ(item.SubItemCount(), 1);
  EXPECT_TRUE(item.FirstSubItem()->GetValue().IsEmpty());

  for (const char* section : {"<a><![CDATA[ <b>not a tag</b> ]]></a>", "<a><![cdata[ <b>not a tag</b> ]]></a>"}) {
    LoadText(item, section);
    EXPECT_EQ(item.GetValue().ToString(), ZString(u"<b>not a tag</b>")) << section;
    EXPECT_EQ(item.SubItemCount(), 0);
  }

  LoadText(item, "<a v=\"one&#10;two\" w=\"one\ntwo\"><!-- note --><!DOCTYPE x>a&lt;b&amp;c</a>trailing");
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("v"), ZString()), ZString(u"one\ntwo"));
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("w"), ZString()), ZString(u"onetwo"));
  EXPECT_EQ(item.GetValue().ToString(), ZString(u"a<b&c"));

  LoadText(item, "<A>\n<b>\n</B></a>");
  EXPECT_EQ(item.FirstSubItem()->GetName(), ZString(u"b"));
  LoadText(item, "<a>\n<b>\n");  // the end of input inside open elements keeps what was read
  EXPECT_EQ(item.FirstSubItem()->GetName(), ZString(u"b"));
}

TEST(ZXMLTextReader, DeclarationSwitchesTheCodecFromTheNextLine) {
  ZXMLItem item;
  LoadText(item, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\xE9\"/>");
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("v"), ZString()), ZString(u"\u00E9"));
  LoadText(item, "<?xml version=\"1.0\"?>\n<a v=\"\xC3\xA9\"/>");
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("v"), ZString()), ZString(u"\u00E9"));
  EXPECT_EQ(item.SubItemCount(), 0);
}

TEST(ZXMLTextReader, MalformedTextFailsAndLeavesTheDocumentAlone) {
  std::string deep;
  for (int i = 0; i <= ZXMLItem::kMaxLoadDepth; ++i) deep += "<d>";
  const struct {
    std::string text;
    const char16_t* message;
  } cases[] = {
      {"<a></b>", u"Invalid file contents. Invalid closing element name."},
      {"<a><b></a>", u"Invalid file contents. Invalid closing element name."},
      {"<a x>", u"Invalid file contents. Invalid character found where attribute was expected. '>'"},
      {"<a x y>", u"Invalid file contents. Invalid character found where attribute was expected. ' '"},
      {"<a =>", u"Invalid file contents. Special character found where attribute was expected. '='"},
      {"<a/=>", u"Invalid file contents. Invalid element finishing sequence. '='"},
      {"<a/x>", u"Invalid file contents. Invalid element finishing sequence. ' '"},
      {"<a></a b>", u"Invalid file contents. Invalid closing element syntax. 'a'"},
      {"<a ? x>", u"Invalid file contents. Invalid special element sequence. ' '"},
      {"<", u"Invalid file contents. No element name found. ' '"},
      {"<a x=\"1", u"Invalid file contents. No ending delimiter found."},
      {"<a><!-- never closed", u"Invalid file contents. No ending delimiter found."},
      {"<a><![CDATA[ open", u"Invalid file contents. No ending delimiter found."},
      {"before <a/>", u"Text outside of any element. 'before'"},
      {"", u"Error parsing a XML file."},
      {"   \n  ", u"Error parsing a XML file."},
      {"<!-- only -->", u"The XML does not contain any elements."},
      {deep, u"Invalid file contents. Elements are nested too deeply."},
  };
  for (const auto& c : cases) {
    ZXMLItem document;
    FillSampleTree(document);
    const ZException e = Caught([&] { LoadText(document, c.text); });
    EXPECT_EQ(e.GetMessage(), ZString(c.message)) << c.text;
    EXPECT_EQ(e.GetCode(), ZException::kInvalidStreamContent) << c.text;
    ZXMLItem expected;
    FillSampleTree(expected);
    EXPECT_EQ(document.Compare(expected), 0) << c.text;
  }
}

TEST(ZXMLText, TreesRoundTripPlainAndCompressed) {
  ZXMLItem tree;
  FillSampleTree(tree);
  for (bool compress : {false, true}) {
    ZMemoryStream out;
    tree.SaveText(out, compress);
    out.Seek(0, 0);
    ZXMLItem loaded;
    loaded.LoadTextAutoZlib(out);
    // Text brings every value back as text; compare through the text forms.
    ZMemoryStream again;
    loaded.SaveText(again, false);
    EXPECT_EQ(Bytes(again), SaveIndented(tree)) << compress;
  }
}

}  // namespace
