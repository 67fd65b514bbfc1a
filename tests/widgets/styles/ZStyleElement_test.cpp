#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZStyleElement.h"

namespace {

constexpr const char* kAlphas =
    R"(normalalpha="10" Focusedalpha="11" HLalpha="12" FocusedHLalpha="13" Clickedalpha="14" )"
    R"(ClickedHLalpha="15" Disabledalpha="16")";

}  // namespace

TEST_F(ZTexturedStyleTest, APaintStateSelectsItsSetWithFallBacks) {
  struct Case {
    const char* items;
    uint8_t paintState;
    int32_t set;
    uint8_t alpha;
  };
  constexpr uint8_t E = 1, F = 2, H = 4, P = 8;
  const Case cases[] = {
      {"", 0, 0, 16},
      {"<disabled/>", F | H, 6, 16},
      {"", E, 0, 10},
      {"", E | F | H, 0, 13},
      {"<hl/>", E | F, 0, 11},
      {"<focusedhl/>", E | F | H, 3, 13},
      {"<hl/>", E | F | H, 2, 13},
      {"<hl/>", E | H | P, 2, 15},  // no clicked sets: the highlighted set at the pressed alpha
      {"<focused/><hl/>", E | F | H | P, 1, 15},
      {"<clicked/>", E | H | P, 4, 15},
      {"<clicked/>", E | P, 4, 14},
      {"<clicked/><clickedhl/>", E | H | P, 5, 15},
      {"<clickedhl/>", E | P, 0, 14},
  };
  std::unique_ptr<ZTexturedStyle> style = ElementStyle();
  for (const Case& c : cases) {
    ZStyleElement element;
    element.Load(*Item(std::string("<e ") + kAlphas + ">" + c.items + "</e>"), *style, -1);
    const ZStyleElement::Selection s = element.SelectState(c.paintState);
    EXPECT_EQ(s.state, &element.states[size_t(c.set)]) << c.items << " " << int(c.paintState);
    EXPECT_EQ(s.alpha, c.alpha) << c.items << " " << int(c.paintState);
  }
}

TEST_F(ZTexturedStyleTest, ElementLengthsAreReadAndZoomed) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(R"(Resize="2")");
  ZStyleElement element;
  element.Load(*Item(R"(<e borderx="3" contentoffsety="5" deflayoutborderx="4" invertclicked="1" )"
                     R"(width="10" rectangleborderx="1" linewidth="2"/>)"),
               *style, -1);
  EXPECT_EQ(element.frameBorder, (ZPoint{3, 2}));  // no oversampling: as read
  EXPECT_EQ(element.contentOffset, (ZPoint{0, 5}));
  EXPECT_EQ(element.defaultLayoutBorder, (ZPoint{8, 0}));
  EXPECT_EQ(element.invertWhenPressed, 1);
  // Scale mode -1 keeps images but zooms lengths.
  const ZStyleRectangle& r = element.states[0].rectangle;
  EXPECT_EQ(r.width, 20);
  EXPECT_EQ(r.rectangleBorderX, 2);
  EXPECT_EQ(r.lineWidth, 4);
  // Absent states are not loaded.
  for (int32_t i = 1; i < ZStyleElement::kStateCount; ++i) EXPECT_EQ(element.states[size_t(i)].loaded, 0);
}

TEST_F(ZTexturedStyleTest, TransposeTurnsImagesAndSwapsPairs) {
  const ZBitmap source = PositionBitmap({3, 2});
  std::unique_ptr<ZTexturedStyle> style = ElementStyle("", {{"img", PngBytes(source)}});
  ZStyleElement element;
  element.Load(*Item(R"(<e borderx="2" bordery="5" contentoffsetx="1" hfill="Pattern" )"
                     R"(rectangleofsx="3" width="7"><normal><image id="img"/></normal></e>)"),
               *style, -1);
  element.Transpose();
  const ZStyleStateImages& state = element.states[0];
  const ZBitmap& turned = state.images.at(0)->bitmap;
  ASSERT_EQ(turned.Size(), (ZSize{2, 3}));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(turned, 2 - 1 - y, x), PixelAt(source, x, y));
  EXPECT_EQ(state.layout.vfill, 3);
  EXPECT_EQ(state.layout.hfill, 0);
  EXPECT_EQ(state.rectangle.height, 7);
  EXPECT_EQ(state.rectangle.rectangleOfsY, 3);
  EXPECT_EQ(element.frameBorder, (ZPoint{5, 2}));
  EXPECT_EQ(element.contentOffset, (ZPoint{0, 1}));
}

TEST_F(ZTexturedStyleTest, CopiesAreDeepAndOversamplingReduces) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle("", {{"img", PngBytes(PositionBitmap({64, 64}))}});
  ZStyleElement element;
  element.Load(*Item(R"(<e HLalpha="7"><normal><image id="img" Oversampling="2" hcorner="8" minw="40"/>)"
                     R"(</normal><hl/></e>)"),
               *style, -1);
  ZStyleElement copy;
  copy.CopyFrom(element);
  element.states[0].images[0]->bitmap.Fill(0);
  EXPECT_EQ(PixelAt(copy.states[0].images.at(0)->bitmap, 5, 6), PixelAt(PositionBitmap({64, 64}), 5, 6));
  EXPECT_EQ(copy.stateAlphas[2], 7);
  EXPECT_EQ(copy.states[2].loaded, 1);

  copy.ReduceOversampling();
  const ZStyleImage& reduced = *copy.states[0].images[0];
  EXPECT_EQ(reduced.bitmap.Size(), (ZSize{32, 32}));
  EXPECT_EQ(reduced.layout.hcorner, 4);
  EXPECT_EQ(reduced.layout.minw, 20);
  EXPECT_EQ(reduced.layout.oversampling, 1);
  EXPECT_EQ(copy.states[0].firstImageSize, (ZSize{32, 32}));
}

TEST_F(ZTexturedStyleTest, InversionModesSetTheControlsInversionBit) {
  struct Case {
    const char* root;
    const char* element;
    uint32_t colorize;
    bool parentInverted;
    bool inverted;
  };
  const Case cases[] = {
      {"", R"(inversion="Not inverted")", 0, true, false},
      {"", R"(inversion="Inverted")", 0, false, true},
      {"", R"(inversion="By the parent")", 0, true, true},
      {"", R"(inversion="By the parent")", 0, false, false},
      {"", "", 0, false, true},  // automatic: white is bright
      // Pure blue: bright by its largest channel, dark by its luminance.
      {R"(AutoColorInvertLimit="200" AutoColorInvertPhysical="0")", R"(changecolorbycolorize="255")",
       0xFF0000FFu, false, true},
      {R"(AutoColorInvertLimit="200")", R"(changecolorbycolorize="255")", 0xFF0000FFu, false, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZTexturedStyle> style = ElementStyle(c.root);
    ZStyleElement element;
    element.Load(*Item(std::string("<e><normal ") + c.element + "/></e>"), *style, -1);
    ZColorizedControl parent;
    parent.styleBits = c.parentInverted ? ZControl::kStyleInverted : 0;
    ZColorizedControl control(c.colorize);
    control.parent = &parent;
    control.styleBits = c.inverted ? 0 : ZControl::kStyleInverted;
    element.states[0].ApplyInversion(control, *style);
    EXPECT_EQ((control.styleBits & ZControl::kStyleInverted) != 0, c.inverted) << c.root << c.element;
    control.parent = nullptr;
  }
}
