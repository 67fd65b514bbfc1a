#include "values/ZCaption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/gui/ZCaptionFixture.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "values/ZRichText.h"

namespace {

// Records the texts the software drawer is asked to draw.
class ZTextRecordingDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  struct Text {
    ZRect rect;
    ZString text;
    uint32_t color;
  };
  int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text, uint32_t flags,
                         uint32_t color, ZBlendMode mode) override {
    texts.push_back({rect, text, color});
    return ZDrawerToZBitmap::AlignedTextOut(font, rect, text, flags, color, mode);
  }
  std::vector<Text> texts;
};

class ZCaptionPainting : public ZCaptionTest {
 protected:
  void SetUp() override {
    ZCaptionTest::SetUp();
    recorder = std::make_unique<ZTextRecordingDrawer>(target.get(), style.get());
  }
  void TearDown() override {
    recorder.reset();
    ZCaptionTest::TearDown();
  }
  std::unique_ptr<ZTextRecordingDrawer> recorder;
};

TEST(ZCaptionText, SpaceNumberSignSpaceBecomesOneBlank) {
  struct Case {
    const char* text;
    const char* prepared;
  };
  const Case cases[] = {{"a # b", "a b"},      {"a ## b", "a ## b"}, {"a # # b", "a # b"},
                        {" # # # ", " # "},   {"#", "#"},           {"a #b", "a #b"}};
  for (const Case& c : cases)
    EXPECT_EQ(ZCaption::PrepareText(ZString::FromCString(c.text)).ToUtf8(), c.prepared) << c.text;
}

TEST_F(ZCaptionTest, NaturalSizeOfTextsAndEmptyCaptions) {
  ZCaptionRef hashed = ZCaptionRef::FromText("Low # High", 24);
  int32_t w = 0, h = 0;
  ZCaption::MeasureSize(hashed, *drawer, w, h);
  EXPECT_EQ(w, TextWidth("Low High"));
  EXPECT_EQ(h, LineHeight());

  ZCaptionRef empty = ZCaptionRef::FromString(ZString(), 24);
  empty.Modify().SetBorders(4, 3);
  ZCaption::MeasureSize(empty, *drawer, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, LineHeight() + 6);

  // No text, no image: nothing but the vertical borders.
  ZCaptionRef nothing;
  style->metrics[2] = 5;
  style->metrics[3] = 2;
  ZCaption::MeasureSize(nothing, *drawer, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 4);
}

TEST_F(ZCaptionTest, MarkupMeasuresItsBlocks) {
  ZCaptionRef marked = ZCaptionRef::FromText("ignored", 24);
  marked.Modify().SetMarkup(ZString("one two<p>three"));
  int32_t w = 0, h = 0;
  ZCaption::MeasureSize(marked, *drawer, w, h);
  EXPECT_EQ(h, 2 * LineHeight());
  EXPECT_EQ(w, TextWidth("one two"));
  // The single-line setting of the text flags carries into the document: no block breaks.
  EXPECT_EQ(ZCaption::GetMinimalWidth(marked, *drawer), TextWidth("one two"));
  EXPECT_FALSE(ZCaption::IsWordWrapped(marked));
  EXPECT_EQ(ZCaption::MeasureWidth(marked, *drawer, 3 * LineHeight()), TextWidth("one two"));

  // A wrapped document given three lines' room lets "one two" break.
  ZCaptionRef wrapped;
  wrapped.Modify().SetMarkup(ZString("one two<p>three"));
  EXPECT_TRUE(ZCaption::IsWordWrapped(wrapped));
  const int32_t narrow = ZCaption::MeasureWidth(wrapped, *drawer, 3 * LineHeight());
  EXPECT_LT(narrow, TextWidth("one two"));
  EXPECT_GE(narrow, TextWidth("three"));
  EXPECT_EQ(ZCaption::MeasureHeight(wrapped, *drawer, narrow, nullptr), 3 * LineHeight());
}

TEST_F(ZCaptionTest, AContentCaptionOwnsItsDocumentAndMeasuresIt) {
  std::unique_ptr<ZRichText> document = ZRichText::FromMarkup(ZString("one two<p>three"));
  ZRichText* shown = document.get();
  ZCaptionRef content = ZCaptionRef::FromControl(std::move(document));
  EXPECT_EQ(content.UseCount(), 1);
  EXPECT_EQ(content.Get().GetRichText(), shown);
  EXPECT_TRUE((content.Get().ContentFlags & ZCaption::kHasMarkup) != 0);
  int32_t w = 0, h = 0;
  ZCaption::MeasureSize(content, *drawer, w, h);
  EXPECT_EQ(h, 2 * LineHeight());
  EXPECT_EQ(w, TextWidth("one two"));
  // A change through a second handle works on a duplicate; the first keeps its document.
  ZCaptionRef changed = content;
  changed.Modify().SetBorders(3, 3);
  EXPECT_EQ(content.Get().GetRichText(), shown);
  ASSERT_NE(changed.Get().GetRichText(), nullptr);
  EXPECT_NE(changed.Get().GetRichText(), shown);
}

TEST_F(ZCaptionTest, AnImageThatResolvesToNothingMeasuresNothing) {
  ZCaptionRef unknown;
  unknown.Modify().SetStdIcon(99);
  ZCaptionRef null;
  null.Modify().SetBitmap(nullptr);
  for (const ZCaptionRef* caption : {&unknown, &null}) {
    int32_t w = -1, h = -1;
    ZCaption::MeasureSize(*caption, *drawer, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(ZCaption::GetMinimalWidth(*caption, *drawer), 0);
  }
}

TEST_F(ZCaptionTest, ImageAboveOrBesideTheText) {
  ZCaptionRef caption = ZCaptionRef::FromText("Go", 24);
  caption.Modify().SetStdIcon(4);  // 6 x 5
  caption.Modify().ImageSpacing = 2;
  style->metrics[1] = 3;  // the vertical spacing wins over 2
  const int32_t line = LineHeight();
  const int32_t text = TextWidth("Go");

  caption.Modify().Position = ZCaption::kImageAbove;
  int32_t w = 0, h = 0;
  ZCaption::MeasureSize(caption, *drawer, w, h);
  EXPECT_EQ(w, std::max(6, text));
  EXPECT_EQ(h, 5 + 3 + line);
  EXPECT_EQ(ZCaption::MeasureHeight(caption, *drawer, 100, nullptr), 5 + 3 + line);
  EXPECT_EQ(ZCaption::GetMinimalHeight(caption, *drawer), 5 + 3 + line);

  caption.Modify().Position = ZCaption::kImageLeft;
  ZCaption::MeasureSize(caption, *drawer, w, h);
  EXPECT_EQ(w, 6 + 2 + text);
  EXPECT_EQ(h, std::max(5, line));
}

TEST_F(ZCaptionTest, MinimalWidthOfWrappedAndSingleLineTexts) {
  ZCaptionRef single = ZCaptionRef::FromText("one two three", 24);
  ZCaptionRef wrapped = ZCaptionRef::FromText("one two three", 8);
  EXPECT_EQ(ZCaption::GetMinimalWidth(single, *drawer), TextWidth("one two three"));
  EXPECT_EQ(ZCaption::GetMinimalWidth(wrapped, *drawer), TextWidth("three"));
  EXPECT_FALSE(ZCaption::IsWordWrapped(single));
  EXPECT_TRUE(ZCaption::IsWordWrapped(wrapped));
  EXPECT_EQ(ZCaption::MeasureHeight(wrapped, *drawer, TextWidth("three") + 1, nullptr),
            3 * LineHeight());
}

TEST(ZCaptionRefs, ImageMakersShowTheirImageAloneWithItsAlignment) {
  ZBitmap bitmap(ZSize{2, 2});
  const ZCaptionRef own = ZCaptionRef::FromBitmap(&bitmap, ZCaption::kAlignRight);
  const ZCaptionRef standard = ZCaptionRef::FromStdBitmap(7, ZCaption::kAlignBottom);
  EXPECT_EQ(own.UseCount(), 1);
  EXPECT_EQ(own.Get().Kind, ZCaption::kBitmap);
  EXPECT_EQ(own.Get().Image, &bitmap);
  EXPECT_EQ(own.Get().ImageFlags, ZCaption::kAlignRight);
  EXPECT_EQ(standard.Get().Kind, ZCaption::kStdBitmap);
  EXPECT_EQ(standard.Get().ImageNumber, 7);
  EXPECT_EQ(standard.Get().ImageFlags, ZCaption::kAlignBottom);
  for (const ZCaptionRef* c : {&own, &standard}) {
    EXPECT_EQ(c->Get().ContentFlags, ZCaption::kHasImage);
  }
}

TEST(ZCaptionRefs, ChangingOneShareLeavesTheOther) {
  ZBitmap bitmap(ZSize{2, 2});
  ZCaptionRef first = ZCaptionRef::FromText("Old", 24);
  first.Modify().SetBitmap(&bitmap);
  ZCaptionRef second = first;
  EXPECT_TRUE(second.SameAs(first));
  EXPECT_EQ(first.UseCount(), 2);

  ZCaptionRef& alias = second;
  second = alias;  // assigning a handle to itself keeps the share
  EXPECT_EQ(first.UseCount(), 2);
  second.SetText(ZString("New"));
  EXPECT_FALSE(second.SameAs(first));
  EXPECT_EQ(first.GetText().ToUtf8(), "Old");
  EXPECT_EQ(second.GetText().ToUtf8(), "New");
  EXPECT_EQ(first.Get().Image, &bitmap);
  EXPECT_EQ(first.UseCount(), 1);

  // A markup document is duplicated with the caption, not shared.
  ZCaptionRef marked;
  marked.Modify().SetMarkup(ZString("a<p>b"));
  ZCaptionRef copy = marked;
  copy.Modify().SetText(ZString("plain"));
  ASSERT_NE(marked.Get().GetRichText(), nullptr);
  ASSERT_NE(copy.Get().GetRichText(), nullptr);
  EXPECT_NE(marked.Get().GetRichText(), copy.Get().GetRichText());
  EXPECT_EQ(marked.Get().GetRichText()->children.size(), 2u);
  EXPECT_EQ(marked.Get().ContentFlags, ZCaption::kHasMarkup);
}

TEST(ZCaptionDescription, AttributesAndTheirPrecedence) {
  struct Case {
    const char* node;
    uint16_t flags;  // content flags
    int32_t kind, number, font, alignment, borderX, borderY;
  };
  const Case cases[] = {
      {R"(<c text="t" stml="m" icon="eye"/>)", ZCaption::kHasMarkup, 0, 0, -1, 5, 0, 0},
      {R"(<c icon="EYE" bitmap="no"/>)", ZCaption::kHasImage, 2, 17, -1, 5, 0, 0},
      {R"(<c bitmap="Question" font="large2"/>)", ZCaption::kHasImage, 3, 3, 5, 5, 0, 0},
      {R"(<c icon="nosuch" font="" alignment="Right,Bottom"/>)", ZCaption::kHasImage, 2, 0, 0,
       10, 0, 0},
      {R"(<c text="x" borderx="-2" bordery="3x"/>)",
       ZCaption::kHasText | ZCaption::kBorderXSet | ZCaption::kBorderYSet, 0, 0, -1, 5, -2, 3},
      {R"(<c alignment="center,center" icon="StepSequencer"/>)", ZCaption::kHasImage, 2, 137, -1,
       0, 0, 0},
  };
  for (const Case& c : cases) {
    ZCaptionRef caption;
    caption.LoadFromDescription(*ParseDescription(c.node));
    const ZCaption& k = caption.Get();
    EXPECT_EQ(k.ContentFlags, c.flags) << c.node;
    EXPECT_EQ(k.Kind, c.kind) << c.node;
    EXPECT_EQ(k.ImageNumber, c.number) << c.node;
    EXPECT_EQ(k.FontIndex, c.font) << c.node;
    EXPECT_EQ(k.Alignment, c.alignment) << c.node;
    EXPECT_EQ(k.BorderX, c.borderX) << c.node;
    EXPECT_EQ(k.BorderY, c.borderY) << c.node;
  }
  ZCaptionRef spaced;
  spaced.LoadFromDescription(*ParseDescription(R"(<c spacebetweentextandbitmap="7"/>)"));
  EXPECT_EQ(spaced.Get().ImageSpacing, 7);
}

TEST_F(ZCaptionPainting, ShadowOnlyForElevenPixelsAndOpaqueColours) {
  recorder->SetTextShadowAlpha(255);
  ZDrawer& d = *recorder;
  struct Case {
    int32_t font;
    uint32_t color;
    size_t texts;
  };
  const Case cases[] = {{0, 0xFF102030, 1}, {1, 0xFF102030, 2}, {1, 0x00102030, 0}};
  for (const Case& c : cases) {
    recorder->texts.clear();
    ZRect rect{10, 5, 100, 30};
    d.AlignedTextOut(&style->fonts[c.font], rect, ZString("Shade"), 0, c.color, 1);
    ASSERT_EQ(recorder->texts.size(), c.texts) << c.font;
    if (c.texts == 2) {
      EXPECT_EQ(recorder->texts[0].color, 0xFFEFDFCFu);
      EXPECT_EQ(recorder->texts[0].rect, (ZRect{11, 6, 101, 31}));
      EXPECT_EQ(recorder->texts[1].rect, (ZRect{10, 5, 100, 30}));
    }
  }
  // Half the shadow opacity under a half-transparent text: (0x80 + 1) * 128 >> 8 = 64.
  recorder->SetTextShadowAlpha(128);
  recorder->SetOrigin(ZPoint{3, 4});
  recorder->texts.clear();
  ZRect rect{0, 0, 50, 20};
  d.AlignedTextOut(&style->fonts[1], rect, ZString("x"), 0, 0x80FFFFFF, 1);
  ASSERT_EQ(recorder->texts.size(), 2u);
  EXPECT_EQ(recorder->texts[0].color, 0x40000000u);
  EXPECT_EQ(rect, (ZRect{3, 4, 53, 24}));
  EXPECT_EQ(d.AlignedTextOut(nullptr, rect, ZString("x"), 0, 0xFFFFFFFF, 1), 0);
}

TEST_F(ZCaptionPainting, ContentBoxByAlignment) {
  ZCaptionRef caption = ZCaptionRef::FromText("Hi", 24);
  const ZRect rect{10, 10, 109, 49};
  const int32_t width = TextWidth("Hi");
  const int32_t line = LineHeight();
  struct Case {
    uint8_t alignment;
    ZRect box;
  };
  const Case cases[] = {
      {5, rect},
      {6, ZRect{110 - width, 10, 109, 49}},
      {9, ZRect{10, 50 - line, 109, 49}},
      {0, ZRect{10 + (100 - width) / 2, 10 + (40 - line) / 2, 10 + (100 - width) / 2 + width - 1,
                10 + (40 - line) / 2 + line - 1}},
  };
  for (const Case& c : cases) {
    recorder->texts.clear();
    ZCaption::Paint(caption, *recorder, rect, &c.alignment, 255);
    ASSERT_EQ(recorder->texts.size(), 1u) << int(c.alignment);
    EXPECT_EQ(recorder->texts[0].rect, c.box) << int(c.alignment);
  }
}

TEST_F(ZCaptionPainting, ImageAboveTextPaintsTheMeasuredStack) {
  ZCaptionRef caption = ZCaptionRef::FromText("A # B", 24);
  caption.Modify().SetStdIcon(4);
  caption.Modify().Position = ZCaption::kImageAbove;
  caption.Modify().ImageSpacing = 4;
  caption.Modify().SetBorders(1, 2);
  std::fill(target->Pixels(), target->Pixels() + 200 * 60, 0xFFFFFFFFu);
  const ZRect rect{0, 0, 99, 39};
  ZCaption::Paint(caption, *recorder, rect, nullptr, 255);
  ASSERT_EQ(recorder->texts.size(), 1u);
  EXPECT_EQ(recorder->texts[0].text.ToUtf8(), "A B");
  EXPECT_EQ(recorder->texts[0].rect, (ZRect{1, 2 + 5 + 4, 98, 37}));
  // The icon, centred at its own size in the band above the text: x 47..52, y 2..6.
  int32_t inked = 0;
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const bool ink = target->Pixels()[y * 200 + x] != 0xFFFFFFFFu;
      inked += ink ? 1 : 0;
      if (ink) {
        EXPECT_TRUE(x >= 47 && x <= 52 && y >= 2 && y <= 6) << x << "," << y;
      }
    }
  EXPECT_EQ(inked, 30);
}

}  // namespace
