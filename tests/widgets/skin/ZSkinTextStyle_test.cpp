#include "widgets/skin/ZSkinTextStyle.h"

#include <gtest/gtest.h>

#include "io/ZXMLItem.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

ZString Text(const char* text) {
  ZString result;
  result.AssignCString(text);
  return result;
}

void Set(ZXMLItem& item, const char* key, const char* text) {
  item.SetAttribute(ZXMLKey(key), ZVariant(Text(text)));
}

void Set(ZXMLItem& item, const char* key, int32_t value) {
  item.SetAttribute(ZXMLKey(key), ZVariant(value));
}

struct TransformCase {
  const char* text;
  bool removeUnits;
  bool removeDecimals;
  bool spaceIsNewline;
  bool upperCase;
  const char* shown;
};

TEST(ZSkinTextStyle, TransformTextAppliesTheRulesInOrder) {
  const TransformCase cases[] = {
      {"12.5 dB", false, true, false, false, "12 dB"},
      {"12.5 dB", true, false, false, false, "12.5"},
      {"12.5 dB", true, true, false, false, "12"},
      {"-3.0", false, true, false, false, "-3"},
      {"Off", true, true, false, false, "Off"},
      {"Low^Cut", false, false, false, false, "Low\nCut"},
      {"Low Cut", false, false, true, false, "Low\nCut"},
      {"Amp # Clean", false, false, false, true, "AMP CLEAN"},
      // Lines made of spaces are no longer spaces for the units cut.
      {"1.5 kHz", true, false, true, false, "1.5\nkHz"},
  };
  for (const TransformCase& c : cases) {
    ZSkinTextStyle style;
    style.spaceChars = ZString(" ");
    style.removeUnits = c.removeUnits;
    style.removeDecimals = c.removeDecimals;
    style.spaceIsNewline = c.spaceIsNewline;
    style.upperCase = c.upperCase;
    EXPECT_EQ(style.TransformText(Text(c.text)).ToUtf8(), c.shown) << c.text;
  }
}

TEST(ZSkinTextStyle, LoadReadsTheNodeThenTheTemplateThenTheDefaults) {
  ZXMLItem parent("gui");
  Set(parent, "disabledalpha", 77);
  ZXMLItem* font2 = parent.AddSubItem(ZString("font2"));
  Set(*font2, "fontheight", "14.5");
  Set(*font2, "fontverticalshift", "-3x");
  Set(*font2, "color", "FF000080");
  Set(*font2, "fontshift", "4;-2");
  Set(*font2, "font", "Template Face");
  ZXMLItem* knob = parent.AddSubItem(ZString("knob"));
  Set(*knob, "fonttemplate", "2");
  Set(*knob, "font", "Own Face");
  Set(*knob, "fontlayout", "right");
  Set(*knob, "disabledalpha", 99);
  ZSkinTextStyle style;
  style.Load(*knob);
  EXPECT_EQ(style.faceName.ToUtf8(), "Own Face");
  EXPECT_DOUBLE_EQ(style.fontHeight, 14.5);
  EXPECT_EQ(style.verticalShift, -3);
  EXPECT_EQ(style.color, 0x80FF0000u);
  EXPECT_EQ(style.fontShift, (ZPoint{4, -2}));
  EXPECT_EQ(style.alignment, ZSkinTextStyle::kAlignRight);
  // With a template the template's alpha chain counts: the parent's, the template having none.
  EXPECT_EQ(style.disabledAlpha, 77);

  // A template that does not exist leaves the node's values and the defaults.
  Set(*knob, "fonttemplate", "9");
  Set(*knob, "fontlayout", "justify");
  style.Load(*knob);
  EXPECT_EQ(style.faceName.ToUtf8(), "Own Face");
  EXPECT_DOUBLE_EQ(style.fontHeight, 20.0);
  EXPECT_EQ(style.color, 0xFF000000u);
  EXPECT_EQ(style.alignment, ZSkinTextStyle::kAlignCenter);
  EXPECT_EQ(style.spaceChars.ToUtf8(), " ");
  EXPECT_EQ(style.disabledAlpha, 99);

  ZXMLItem* other = parent.AddSubItem(ZString("slider"));
  Set(*other, "fontlayout", "LEFT");
  style.Load(*other);
  EXPECT_EQ(style.alignment, ZSkinTextStyle::kAlignLeft);
  EXPECT_EQ(style.disabledAlpha, 77);
  EXPECT_EQ(ZSkinTextStyle::LoadDisabledAlpha(*parent.AddSubItem(ZString("image"))), 77);
}

TEST(ZSkinAttributes, ColoursAndPairs) {
  ZXMLItem node("knob");
  Set(node, "a", "FF000080");
  Set(node, "b", "FF0000");
  Set(node, "p", "120;20");
  Set(node, "q", "20,120");
  Set(node, "r", "7");
  Set(node, "s", "junk");
  EXPECT_EQ(ZSkinAttributes::ReadColor(node, "a", 1), 0x80FF0000u);
  EXPECT_EQ(ZSkinAttributes::ReadColor(node, "b", 1), 0xFFFF0000u);
  EXPECT_EQ(ZSkinAttributes::ReadColor(node, "none", 1), 1u);
  EXPECT_EQ(ZSkinAttributes::ReadPair(node, "p", {}), (ZPoint{120, 20}));
  EXPECT_EQ(ZSkinAttributes::ReadPair(node, "q", {}), (ZPoint{20, 120}));
  EXPECT_EQ(ZSkinAttributes::ReadPair(node, "r", {}), (ZPoint{7, 0}));
  EXPECT_EQ(ZSkinAttributes::ReadPair(node, "s", {}), (ZPoint{0, 0}));
  EXPECT_EQ(ZSkinAttributes::ReadPair(node, "none", {5, 6}), (ZPoint{5, 6}));
}

TEST(ZSkinTextStyle, ApplyScaleSelectsTheFontOnlyWhenTheScaleMoves) {
  ZFont::AddLibraryRef();
  {
    ZSkinTextStyle style;
    style.faceName = ZString("No Such Face At All");
    style.charSpacing = 1.5;
    style.verticalShift = 3;
    style.ApplyScale(1.0, 1.0);
    ASSERT_TRUE(style.Font().HasLoadedFace());
    // The face that cannot load falls back to the bundled one.
    EXPECT_EQ(style.Font().GetRequest().name.ToUtf8(), ZFont::kBundledFaceName);
    EXPECT_DOUBLE_EQ(style.Font().GetRequest().size, 20.0);
    EXPECT_EQ(style.Font().GetLetterSpacing(), 96);

    // A selection made behind the style's back shows whether the style selects again.
    style.Font().SetBundledFace(ZFontRequest{ZString(ZFont::kBundledFaceName), false, false, true, 7, 0});
    style.ApplyScale(1.0, 1.0 + 1e-11);
    EXPECT_DOUBLE_EQ(style.Font().GetRequest().size, 7.0);
    style.ApplyScale(2.0, 1.5);
    EXPECT_DOUBLE_EQ(style.Font().GetRequest().size, 30.0);
    EXPECT_EQ(style.Font().GetLetterSpacing(), 192);
    EXPECT_EQ(style.Font().GetVerticalShift(), 4);  // rint(4.5), ties to even
  }
  ZFont::ReleaseLibraryRef();
}

}  // namespace
