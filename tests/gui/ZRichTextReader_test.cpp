#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "tests/gui/ZRichTextFixture.h"
#include "values/ZRichText.h"

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

std::string Dump(const ZRichTextElement& element);

std::string DumpChildren(const ZRichTextGroup& group) {
  std::string out;
  for (const auto& child : group.children) {
    if (!out.empty()) out += ' ';
    out += Dump(*child);
  }
  return out;
}

// A run: its text, then /f font, /c colour kind, #explicit colour, /a alpha, /i inverted.
std::string DumpRun(const ZRichTextRun& run) {
  std::string out =
      run.inlineElement != nullptr ? "[" + Dump(*run.inlineElement) + "]" : run.text.ToUtf8();
  if (run.font != -1) out += "/f" + std::to_string(run.font);
  if (run.colorKind != -1) out += "/c" + std::to_string(run.colorKind);
  if (run.explicitColor != 0) out += "#" + Hex(run.explicitColor);
  if (run.alpha != 255) out += "/a" + std::to_string(run.alpha);
  if (run.inverted) out += "/i";
  return out;
}

// p<flags>(runs|...), tr[cells], td{children}, img<kind>:<number>, hline, rect, ind.
std::string Dump(const ZRichTextElement& element) {
  if (const auto* p = dynamic_cast<const ZRichTextParagraph*>(&element)) {
    std::string out = "p" + std::to_string(p->flags) + "(";
    for (size_t i = 0; i < p->runs.size(); ++i) out += (i > 0 ? "|" : "") + DumpRun(p->runs[i]);
    return out + ")";
  }
  if (const auto* row = dynamic_cast<const ZRichTextTableRow*>(&element))
    return "tr[" + DumpChildren(*row) + "]";
  if (const auto* cell = dynamic_cast<const ZRichTextTableCell*>(&element))
    return "td{" + DumpChildren(*cell) + "}";
  if (const auto* image = dynamic_cast<const ZRichTextImage*>(&element))
    return "img" + std::to_string(image->kind) + ":" + std::to_string(image->number);
  if (dynamic_cast<const ZRichTextLine*>(&element) != nullptr) return "hline";
  if (dynamic_cast<const ZRichTextIndicator*>(&element) != nullptr) return "ind";
  if (dynamic_cast<const ZRichTextRectangle*>(&element) != nullptr) return "rect";
  return "?";
}

std::string Tree(const char* markup, bool singleLine = false) {
  ZRichText document(singleLine);
  document.SetText(ZString::FromCString(markup));
  return DumpChildren(document);
}

TEST(ZRichTextReader, MarkupGivesTheElementTree) {
  struct Case {
    const char* markup;
    const char* tree;
  };
  const Case cases[] = {
      {"<b>bold</b> plain", "p0(bold/f1| plain)"},
      {"<b></b>x", "p0(x)"},
      {"  Hello", "p0(Hello)"},
      {"a<b>  b</b>", "p0(a| b/f1|)"},
      {"Are you sure you want to delete the file?<p><p singleline=1><cred>a.wav</cred>",
       "p0(Are you sure you want to delete the file?) p0() p16(a.wav/c2|)"},
      {"<p>one<p>two", "p0(one) p0(two)"},
      {"<p><p>", "p0() p0()"},
      {"<center>a</center>b", "p1(a) p1(b)"},
      {"<justify singleline=1>a", "p19(a)"},
      {"x<header1>Title</header1>y", "p0(x) p0() p0(Title/f4|) p0() p0(y)"},
      {"<s><l3><normal>n</normal></l3></s>", "p0(n/f0|)"},
      {"<cd>t</cd><cgreen>g</cgreen><cblue>b</cblue>", "p0(t/c0|g/c3|b/c4|)"},
      {"<alpha value=128>dim</alpha><alpha>full</alpha>", "p0(dim/a128|full|)"},
      {"<alpha value=300>w", "p0(w/a44)"},
      // Text between cells is dropped; each cell holds its own paragraph.
      {"<tr><td>a</td>dropped<td>b</td></tr>after", "tr[td{p0(a)} td{p0(b)}] p0(after)"},
      {"<td>no row</td><tr>x</tr>", "p0(no row) tr[]"},
      {"<li>first</li><li size=1>second</li>",
       "tr[td{img1:90} td{p0(first)}] tr[td{img1:89} td{p0(second)}]"},
      {"<li size=7><li>nested</li></li>", "tr[td{img1:91} td{tr[td{img1:90} td{p0(nested)}]}]"},
      {"<hline>text", "hline p0(text)"},
      {"text<rectangle width=8 height=8>more", "p0(textmore) rect"},
      {"<indicator value=0.5>", "ind"},
      {"a<spacer/>b", "p0(a  b)"},
      {"<spacer/>b", "p0(b)"},
      {"x<img icon=BULLET1>y", "p0(x|[img1:89]|y)"},
      {"<img bitmap=question><img icon=nosuch>", "p0([img2:3]|[img1:0]|)"},
      {"<unknown a=1>kept</unknown>", "p0(kept)"},
      // Closings of stack tags never remove the base entry.
      {"</b></i></cred></alpha>x", "p0(x)"},
      {"a&#10;b &lt;c&gt;", "p0(a\nb <c>)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tree(c.markup), c.tree) << c.markup;
  EXPECT_EQ(Tree("a<p>b", true), "p16(a) p16(b)");
}

TEST(ZRichTextReader, ColourAndInvertClosingsUndoTheirOpenings) {
  // A written </c> takes back its colour; an extra </ci> cannot make a later <ci> ineffective.
  EXPECT_EQ(Tree("<c color=FF0000>red</c> back"), "p0(red/c0#FFFF0000| back)");
  EXPECT_EQ(Tree("<c color=FF0000 color=00FF00>two</c> back"), "p0(two/c0#FF00FF00| back)");
  EXPECT_EQ(Tree("<c color=FF0000/>x"), "p0(x)");
  EXPECT_EQ(Tree("<ci>x</ci></ci><ci>y</ci>"), "p0(x/i|y/i|)");
}

TEST(ZRichTextReader, TagSetsReplayInOrder) {
  ZString help = ZRichText::DefaultTagSets();
  help.Append(ZString("<name>Level</name> rest <shortcut>Ctrl+C</shortcut>"));
  ZRichText document;
  document.SetText(help);
  EXPECT_EQ(document.GetTagSets().size(), 10u);
  EXPECT_EQ(DumpChildren(document), "p0(Level/f4/c2| rest ) p0(Ctrl+C/c3|)");

  // A recorded closing replays when the set opens and is skipped when it closes; two sets of one
  // name both replay, in the order they were defined.
  EXPECT_EQ(Tree("<tagset name=t><b></b><i></tagset><t>x</t>y"), "p0(x/f2|y)");
  EXPECT_EQ(Tree("<tagset name=t><b></tagset><tagset name=T><cred></tagset><t>x</t>y"),
            "p0(x/f1/c2|y)");
  // Text inside a definition goes to the document; tags are only recorded.
  EXPECT_EQ(Tree("<tagset name=t>shown<b></tagset>"), "p0(shown)");
}

TEST(ZRichTextReader, RefusesMarkupBeyondItsBounds) {
  std::string deepRows;
  for (int32_t i = 0; i <= ZRichText::kMaxRowDepth; ++i) deepRows += "<tr><td>";
  std::string deepStyles;
  for (int32_t i = 0; i <= ZRichText::kMaxStyleDepth; ++i) deepStyles += "<b>";
  // Ten sets each replaying the previous one ten times: 10^10 tags.
  std::string fanOut = "<tagset name=s0><b></b></tagset>";
  for (int32_t i = 1; i < 10; ++i) {
    fanOut += "<tagset name=s" + std::to_string(i) + ">";
    for (int32_t k = 0; k < 10; ++k) fanOut += "<s" + std::to_string(i - 1) + ">";
    fanOut += "</tagset>";
  }
  fanOut += "<s9>";
  std::string manySets;
  for (int32_t i = 0; i <= ZRichText::kMaxTagSets; ++i) manySets += "<tagset name=n></tagset>";
  struct Case {
    std::string markup;
    const char* message;
  };
  const Case cases[] = {
      {"<tagset name=loop><b><loop></tagset><loop>x", "The tag set 'loop' replays itself."},
      {"<tagset name=x><y></tagset><tagset name=y><x></tagset><x>",
       "The tag set 'x' replays itself."},
      {"<p><img width=1000000000>", "Rich text size out of range. '1000000000'"},
      {"<hline vspace=40000>", "Rich text size out of range. '40000'"},
      {"<tr padding=-99999>", "Rich text size out of range. '-99999'"},
      {deepRows, "Rich text tables are nested too deeply."},
      {deepStyles, "Rich text styles are nested too deeply."},
      {fanOut, "Rich text tag sets replay too many tags."},
      {manySets, "Rich text defines too many tag sets."},
      {"<b a=\"x>", "Invalid file contents."},
  };
  for (const Case& c : cases) {
    ZRichText document;
    try {
      document.SetText(ZString::FromCString(c.markup.c_str()));
      ADD_FAILURE() << c.markup;
    } catch (const ZException& e) {
      EXPECT_NE(e.GetMessage().ToUtf8().find(c.message), std::string::npos)
          << e.GetMessage().ToUtf8();
    }
  }
}

TEST(ZRichTextModel, AttributeForms) {
  struct SizeCase {
    const char* text;
    int32_t mode, value, metric;
  };
  const SizeCase sizes[] = {{"MaxStdIconSizeX", 2, 0, 18},
                            {"40%", 1, 40, 0},
                            {"12px", 0, 12, 0},
                            {"%40", 2, 0, 0},
                            {"-5", 2, 0, 0},
                            {"", 0, 0, 0},
                            {"unitcolorizetracker", 2, 0, 49}};
  for (const SizeCase& c : sizes) {
    ZRichTextSize size;
    size.Parse(ZString::FromCString(c.text));
    EXPECT_EQ(size.mode, c.mode) << c.text;
    EXPECT_EQ(size.value, c.value) << c.text;
    EXPECT_EQ(size.metric, c.metric) << c.text;
  }

  struct FillCase {
    const char* markup;
    uint8_t fillAlpha;
    uint32_t fill;
  };
  const FillCase fills[] = {
      {"<p fillalpha=50>", 80, 0x00FFFFFF},   {"<p fillalpha=FF>", 255, 0x00FFFFFF},
      {"<p fillalpha=1FF>", 255, 0x00FFFFFF}, {"<p fill=00FF00>", 0, 0xFF00FF00},
      {"<p fill=00FF0080>", 0, 0x8000FF00},   {"<p fill=#00FF00>", 0, 0xFF000000}};
  for (const FillCase& c : fills) {
    auto document = std::make_unique<ZRichText>();
    document->SetText(ZString::FromCString(c.markup));
    const auto& p = static_cast<const ZRichTextParagraph&>(*document->children.at(0));
    EXPECT_EQ(p.fillAlpha, c.fillAlpha) << c.markup;
    EXPECT_EQ(p.fill, c.fill) << c.markup;
  }

  ZRichText document;
  document.SetText(
      ZString("<tr borderalpha=1FF><td width=MaxStdIconSizeX valign=bottom autosize=1>"
              "<img id=ab align=right valign=nosuch></td></tr><hline color=purple>"
              "<hline color=RED alpha=300>"));
  const auto& row = static_cast<const ZRichTextTableRow&>(*document.children.at(0));
  EXPECT_EQ(row.borderAlpha, 255);
  const ZRichTextTableCell& cell = row.Cell(0);
  EXPECT_EQ(cell.width.mode, ZRichTextSize::kMetric);
  EXPECT_EQ(cell.width.metric, 18);
  EXPECT_EQ(cell.valign, 2);
  EXPECT_EQ(cell.autosize, 1);
  const auto& p = static_cast<const ZRichTextParagraph&>(*cell.children.at(0));
  const auto& image = static_cast<const ZRichTextImage&>(*p.runs.at(0).inlineElement);
  EXPECT_EQ(image.kind, ZRichTextImage::kTableKey);
  EXPECT_EQ(image.number, 0x6261u);
  EXPECT_EQ(image.align, 2);
  EXPECT_EQ(image.valign, 1);
  EXPECT_EQ(static_cast<const ZRichTextLine&>(*document.children.at(1)).colorIndex, 1);
  const auto& red = static_cast<const ZRichTextLine&>(*document.children.at(2));
  EXPECT_EQ(red.colorIndex, 2);
  EXPECT_EQ(red.alpha, 44);
}

TEST(ZRichTextModel, ImageTableProbesFromTheKeysSlot) {
  EXPECT_EQ(ZRichText::ImageSlotOf(0x6261), (0x61 ^ 0x62) & 63);
  EXPECT_EQ(ZRichText::ImageSlotOf(0x01020304), (4 ^ 3 ^ 2 ^ 1) & 63);
  ZRichText document;
  ZBitmap bitmap;
  ZAlphaMask mask;
  EXPECT_EQ(document.FindImage(5), nullptr);
  // Keys 5 and 5 + 64 share a slot: the second goes to the next one, and is still found after
  // the first is re-registered.
  document.SetImage(5, &bitmap, nullptr);
  document.SetImage(5 + 64 * 256, nullptr, &mask);
  ASSERT_NE(document.FindImage(5 + 64 * 256), nullptr);
  EXPECT_EQ(document.FindImage(5 + 64 * 256)->mask, &mask);
  EXPECT_EQ(document.FindImage(5)->bitmap, &bitmap);
  for (int32_t key = 100; key < 162; ++key) document.SetImage(key, &bitmap, nullptr);
  EXPECT_THROW(document.SetImage(999, &bitmap, nullptr), ZException);
  EXPECT_EQ(document.FindImage(161)->bitmap, &bitmap);
}

TEST(ZRichTextModel, ClonesAreDeepAndSkipEmptyEntries) {
  ZRichText document;
  document.SetText(ZString("<tr><td><li>x<img icon=ok></li></td></tr><p fill=102030>y"));
  document.children.push_back(nullptr);
  const std::unique_ptr<ZRichTextElement> clone = document.Clone();
  auto& group = dynamic_cast<ZRichTextGroup&>(*clone);
  EXPECT_EQ(dynamic_cast<ZRichText*>(clone.get()), nullptr);
  ASSERT_EQ(group.children.size(), 2u);
  EXPECT_EQ(DumpChildren(group), "tr[td{tr[td{img1:90} td{p0(x|[img1:45]|)}]}] p0(y)");
  EXPECT_EQ(static_cast<const ZRichTextParagraph&>(*group.children[1]).fill, 0xFF102030u);
  // Changing the clone leaves the document alone.
  static_cast<ZRichTextParagraph&>(*group.children[1]).runs[0].text = ZString("z");
  document.children.pop_back();
  EXPECT_EQ(DumpChildren(document), "tr[td{tr[td{img1:90} td{p0(x|[img1:45]|)}]}] p0(y)");

  const std::unique_ptr<ZRichText> duplicate = document.Duplicate();
  EXPECT_EQ(DumpChildren(*duplicate), DumpChildren(document));
  document.ClearTagSets();
  document.ClearTagSets();
  EXPECT_TRUE(document.GetTagSets().empty());

  // Deleted through its handler interface, the whole document goes (the leak check sees it).
  auto reader = std::make_unique<ZRichText>();
  reader->SetText(ZString("<tagset name=t><b></tagset><li>x<tr><td>y</td></tr></li>"));
  std::unique_ptr<ZXMLHandler> handler = std::move(reader);
  handler.reset();
}

TEST(ZRichTextMenuMarkup, AMenuRowReadsAsTwoCellsWithTheEscapedCaptionAsText) {
  EXPECT_EQ(Tree("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                 "fillalpha=50 padding=3><center></center></td><td valign=center autosize=1>"
                 "<left><b>a&lt;b</b><p><alpha value=128>h</td></tr>"),
            "tr[td{p1()} td{p0(a<b/f1|) p0(h/a128)}]");
}

}  // namespace
