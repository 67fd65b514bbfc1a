#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZZlibStream.h"
#include "draw/ZDrawerToZBitmap.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZStyleElement.h"

namespace {

using StateField = std::function<int32_t(const ZStyleStateImages&)>;

ZStyleElement& LoadElement(ZStyleElement& element, ZTexturedStyle& style, const std::string& xml,
                           int32_t scaleMode = -1) {
  element.Load(*Item(xml), style, scaleMode);
  return element;
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes) {
  ZMemoryStream out;
  ZZlibStream zlib;
  zlib.Init(&out, true, 6);
  zlib.Write(bytes.data(), int64_t(bytes.size()));
  zlib.Finish();
  zlib.End();
  return {out.GetData(), out.GetData() + out.GetSize()};
}

ZBitmap Pixels(ZSize size, const std::vector<uint32_t>& pixels) {
  ZBitmap bitmap(size);
  std::copy(pixels.begin(), pixels.end(), bitmap.Pixels());
  return bitmap;
}

}  // namespace

TEST_F(ZTexturedStyleTest, EnumeratedAttributesFollowTheElementDefaultsAndFallBacks) {
  struct Case {
    const char* element;
    const char* state;
    StateField field;
    int32_t expected;
  };
  const StateField corner = [](const ZStyleStateImages& s) { return s.rectangle.cornerType; };
  const StateField op = [](const ZStyleStateImages& s) { return s.rectangle.op; };
  const StateField gradient = [](const ZStyleStateImages& s) { return s.rectangle.gradientType; };
  const StateField inversion = [](const ZStyleStateImages& s) { return s.rectangle.inversion; };
  const StateField hfill = [](const ZStyleStateImages& s) { return int32_t{s.layout.hfill}; };
  const Case cases[] = {
      {"", R"(cornertype="triangle")", corner, 9},
      {"", R"(cornertype="")", corner, 1},
      {"", "", corner, 1},
      {R"(cornertype="Round top &amp; bottom line")", "", corner, 8},
      {"", R"(op="Nonsense")", op, 1},
      {R"(op="Copy")", R"(op="")", op, 12},
      {"", R"(op="DARKENBYCONTRAST")", op, 26},
      {"", R"(gradienttype="")", gradient, 2},
      {"", R"(gradienttype="horizontal INVERTED")", gradient, 5},
      {"", R"(inversion="bogus")", inversion, 3},
      {R"(inversion="by the parent")", "", inversion, 2},
      {"", R"(hfill="pattern")", hfill, 3},
      {"", R"(hfill="sideways")", hfill, 0},
      {R"(hfill="VPattern")", R"(hfill="")", hfill, 2},
  };
  std::unique_ptr<ZTexturedStyle> style = ElementStyle();
  for (const Case& c : cases) {
    ZStyleElement element;
    LoadElement(element, *style,
                std::string("<e ") + c.element + "><normal " + c.state + "/></e>");
    EXPECT_EQ(c.field(element.states[0]), c.expected) << c.element << " | " << c.state;
  }
}

TEST_F(ZTexturedStyleTest, ColoursAreReadAsHexAndInvertedWithTheStyle) {
  ZStyleElement plain;
  LoadElement(plain, *ElementStyle(), R"(<e color="FF000080"><normal/><hl/></e>)");
  EXPECT_EQ(plain.states[0].rectangle.color, 0x80FF0000u);
  EXPECT_EQ(plain.states[2].rectangle.color, 0x80FF0000u);

  ZStyleElement inverted;
  LoadElement(inverted, *ElementStyle(R"(InvertColors="1")"),
              R"(<e color="204080" rectanglecolor="00000040"/>)");
  EXPECT_EQ(inverted.states[0].rectangle.color, 0xFF1F3F7Fu);
  EXPECT_EQ(inverted.states[0].rectangle.rectangleColor, 0x40FFFFFFu);
}

TEST_F(ZTexturedStyleTest, AnElementColourFillsEveryStateItsItemsLeaveUncoloured) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle();
  ZStyleElement element;
  LoadElement(element, *style,
              R"(<e color="FF000080" gradient="0" cornertype="Normal"><normal/><hl/></e>)");
  ZBitmap reference = SolidBitmap({12, 8}, 0xFFFFFFFFu);
  {
    ZDrawerToZBitmap drawer(&reference);
    ZRect all{0, 0, 11, 7};
    drawer.FillRectangle(all, 0x80FF0000u, ZBlendModes::AlphaBlend);
  }
  for (const uint8_t paintState : {uint8_t{1}, uint8_t{1 | 4}}) {
    ZBitmap target = SolidBitmap({12, 8}, 0xFFFFFFFFu);
    ZDrawerToZBitmap drawer(&target);
    element.PaintState(nullptr, drawer, {0, 0, 11, 7}, paintState, true);
    EXPECT_EQ(PixelAt(target, 6, 4), PixelAt(reference, 6, 4)) << int(paintState);
    EXPECT_NE(PixelAt(target, 6, 4), 0xFFFFFFFFu);
  }
}

TEST_F(ZTexturedStyleTest, ImagePixelsAreAdjustedAtLoad) {
  struct Case {
    const char* root;
    const char* image;
    std::vector<uint32_t> expected;
  };
  const std::vector<uint32_t> input = {0xFF0020FFu, 0x80204080u, 0xFF000000u};
  const Case cases[] = {
      {"", "", input},
      {"", R"(changecontrast="1" changebrightness="0")", input},
      {"", R"(changecontrast="0")", {0xFF7F7F7Fu, 0x807F7F7Fu, 0xFF7F7F7Fu}},
      {"", R"(changecontrast="0.5" changebrightness="-0.2")", {0xFF0D1D8Bu, 0x801D2D4Cu, 0xFF0D0D0Du}},
      {R"(InvertColors="1")", "", {0xFF000000u, 0x801F3F7Fu, 0xFFFFFFFFu}},
      {"", R"(multiplysaturation="0")", {0xFFFFFFFFu, 0x80808080u, 0xFF000000u}},
  };
  const ZStyleResources resources = {{"img", PngBytes(Pixels({3, 1}, input))}};
  for (const Case& c : cases) {
    std::unique_ptr<ZTexturedStyle> style = ElementStyle(c.root, resources);
    ZStyleElement element;
    LoadElement(element, *style, std::string(R"(<e><normal><image id="img" )") + c.image + "/></normal></e>");
    const ZBitmap& bitmap = element.states[0].images.at(0)->bitmap;
    ASSERT_EQ(bitmap.Size(), (ZSize{3, 1}));
    for (int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(PixelAt(bitmap, x, 0), c.expected[size_t(x)]) << c.root << c.image << " x " << x;
  }
}

TEST_F(ZTexturedStyleTest, KnobCompressionDecodesFrameDeltas) {
  // Two frames of 2 x 2: the second stored as differences from the first.
  const ZBitmap stored = Pixels({2, 4}, {0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u,
                                         0x80010203u, 0x80010203u, 0x80010203u, 0x80010203u});
  const ZBitmap plain = SolidBitmap({2, 4}, 0xFF405060u);
  const std::vector<uint8_t> alpha = {200, 200, 200, 200, 130, 130, 130, 130};
  std::unique_ptr<ZTexturedStyle> style =
      ElementStyle("", {{"delta", PngBytes(stored)}, {"split", PngBytes(plain)},
                        {"splitalpha", Deflated(alpha)}, {"lone", PngBytes(plain)}});

  ZStyleElement delta;
  LoadElement(delta, *style, R"(<e><normal><image id="delta" knobcompression="1"/></normal></e>)");
  const ZBitmap& d = delta.states[0].images.at(0)->bitmap;
  EXPECT_EQ(PixelAt(d, 1, 1), 0xFF102030u);
  EXPECT_EQ(PixelAt(d, 0, 2), 0xFF91A2B3u);

  ZStyleElement split;
  LoadElement(split, *style, R"(<e><normal><image id="split" knobcompression="2"/></normal></e>)");
  const ZBitmap& s = split.states[0].images.at(0)->bitmap;
  EXPECT_EQ(PixelAt(s, 0, 0), 0xC8405060u);
  EXPECT_EQ(PixelAt(s, 1, 3), 0xCA405060u);  // 130 + 200 - 128

  ZStyleElement lone;
  try {
    LoadElement(lone, *style, R"(<e><normal><image id="lone" knobcompression="2"/></normal></e>)");
    FAIL() << "no alpha resource";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Cannot find requested resource (lonealpha).");
  }
  try {
    LoadElement(lone, *style, R"(<e><normal><image/></normal></e>)");
    FAIL() << "no id";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Could not find required attribute (id).");
  }
}

TEST_F(ZTexturedStyleTest, ImageSizesCornersAndOversampling) {
  struct Case {
    const char* element;
    const char* image;
    int32_t scaleMode;
    ZSize bitmap;
    int32_t minw, minh, borderX;
  };
  const Case cases[] = {
      {"", R"(hcorner="10" minw="15")", -1, {64, 64}, 21, 1, 2},
      {"", R"(hcorner="10" minw="21")", -1, {64, 64}, 21, 1, 2},
      {"", R"(vcorner="3" minh="30")", -1, {64, 64}, 1, 30, 2},
      {R"(borderx="4")", R"(Oversampling="2")", 0, {32, 32}, 1, 1, 2},
      {R"(borderx="4")", R"(Oversampling="2")", -1, {64, 64}, 1, 1, 4},
      {R"(borderx="4")", R"(Oversampling="1")", 0, {64, 64}, 1, 1, 4},
      // No factor below 1: nothing divides by zero or turns negative.
      {R"(borderx="4")", R"(Oversampling="0")", 0, {64, 64}, 1, 1, 4},
      {R"(borderx="4")", R"(Oversampling="-3")", 1, {64, 64}, 1, 1, 4},
  };
  std::unique_ptr<ZTexturedStyle> style = ElementStyle("", {{"img", PngBytes(PositionBitmap({64, 64}))}});
  for (const Case& c : cases) {
    ZStyleElement element;
    LoadElement(element, *style,
                std::string("<e ") + c.element + R"(><normal><image id="img" )" + c.image + "/></normal></e>",
                c.scaleMode);
    const ZStyleImage& image = *element.states[0].images.at(0);
    EXPECT_EQ(image.bitmap.Size(), c.bitmap) << c.element << c.image;
    EXPECT_EQ(image.layout.minw, c.minw) << c.image;
    EXPECT_EQ(image.layout.minh, c.minh) << c.image;
    EXPECT_EQ(element.frameBorder.x, c.borderX) << c.element << c.image;
    EXPECT_EQ(element.states[0].rectangle.width, c.bitmap.width);
  }
}

TEST_F(ZTexturedStyleTest, StateSizesComeFromTheImagesOrTheirCorners) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(
      "", {{"wide", PngBytes(SolidBitmap({40, 20}, 0xFF000000u))}});
  ZStyleElement sized;
  LoadElement(sized, *style, R"(<e width="60"><normal><image id="wide"/></normal></e>)");
  EXPECT_EQ(sized.states[0].rectangle.width, 60);
  EXPECT_EQ(sized.states[0].rectangle.height, 20);
  EXPECT_EQ(sized.states[0].firstImageSize, (ZSize{40, 20}));

  ZStyleElement corners;
  LoadElement(corners, *style,
              R"(<e width="90" minimalsizebycorners="1"><normal><image id="wide" hcorner="10"/>)"
              R"(<image id="wide" minw="9"/></normal></e>)");
  EXPECT_EQ(corners.states[0].rectangle.width, 21);
}

TEST_F(ZTexturedStyleTest, TheSmoothScalingHintMarksPlainStretchedImagesAtLargerZooms) {
  struct Case {
    const char* resize;
    const char* image;
    bool smooth;
  };
  const Case cases[] = {{"1.25", "", true},   {"1.1", "", false},   {"0.8", "", true},
                        {"1", "", false},     {"1.25", R"(hcorner="4")", false},
                        {"1.25", R"(fill="Pattern")", false}};
  for (const Case& c : cases) {
    std::unique_ptr<ZTexturedStyle> style = ElementStyle(
        std::string("Resize=\"") + c.resize + "\"", {{"img", PngBytes(PositionBitmap({8, 8}))}});
    ZStyleElement element;
    LoadElement(element, *style, std::string(R"(<e><normal><image id="img" )") + c.image + "/></normal></e>");
    EXPECT_EQ(element.states[0].images.at(0)->bitmap.IsSmoothScaling(), c.smooth)
        << c.resize << " " << c.image;
  }
}

TEST_F(ZTexturedStyleTest, AFilmStripPaintsTheFrameOfTheValue) {
  struct Case {
    double value;
    int32_t firstRow;
  };
  // rint(9 v): an exact half takes the even neighbour.
  const Case cases[] = {{0.0, 0}, {0.5, 80}, {0.25, 40}, {1.0, 180}, {0.62, 120}};
  std::unique_ptr<ZTexturedStyle> style = ElementStyle("", {{"film", PngBytes(PositionBitmap({20, 200}))},
                                                            {"flat", PngBytes(PositionBitmap({20, 10}))}});
  ZStyleElement element;
  LoadElement(element, *style, R"(<e><normal><image id="film"/></normal></e>)");
  ZStyleStateImages& state = element.states[0];
  for (const Case& c : cases) {
    state.value = &c.value;
    ZBitmap target = SolidBitmap({20, 20}, 0xFF000000u);
    ZDrawerToZBitmap drawer(&target);
    element.PaintState(nullptr, drawer, {0, 0, 19, 19}, 1, true);
    for (int32_t y = 0; y < 20; y += 19)
      for (int32_t x = 0; x < 20; x += 7)
        EXPECT_EQ(PixelAt(target, x, y), 0xFF000007u | uint32_t(x) << 16 | uint32_t(c.firstRow + y) << 8)
            << c.value << " at " << x << "," << y;
  }

  // A strip lower than its width holds no frame: nothing is painted.
  ZStyleElement flat;
  LoadElement(flat, *style, R"(<e><normal><image id="flat"/></normal></e>)");
  const double half = 0.5;
  flat.states[0].value = &half;
  ZBitmap target = SolidBitmap({20, 20}, 0);
  ZDrawerToZBitmap drawer(&target);
  flat.PaintState(nullptr, drawer, {0, 0, 19, 19}, 1, true);
  EXPECT_EQ(PixelAt(target, 5, 5), 0u);
}

TEST_F(ZTexturedStyleTest, TintedCopiesAreCachedPerColourMostRecentFirst) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle("", {{"img", PngBytes(SolidBitmap({4, 4}, 0xFF808080u))}});
  ZStyleElement element;
  LoadElement(element, *style, R"(<e><normal changecolorbycolorize="255"><image id="img"/></normal></e>)");
  ZStyleImage& image = *element.states[0].images.at(0);
  ZBitmap target = SolidBitmap({4, 4}, 0xFF000000u);
  ZDrawerToZBitmap drawer(&target);
  const auto paint = [&](uint32_t color) {
    ZColorizedControl control(color);
    element.PaintState(&control, drawer, {0, 0, 3, 3}, 1, true);
  };

  paint(0xFFFF0000u);
  const ZBitmap* first = &image.tintedCopies.at(0)->bitmap;
  EXPECT_NE(PixelAt(target, 1, 1), 0xFF808080u);  // the tinted copy was drawn
  paint(0xFFFF0000u);
  ASSERT_EQ(image.tintedCopies.size(), 1u);
  EXPECT_EQ(&image.tintedCopies[0]->bitmap, first);  // tinted once
  EXPECT_EQ(PixelAt(image.bitmap, 1, 1), 0xFF808080u);

  for (uint32_t i = 1; i <= 32; ++i) paint(0xFF000000u | i);
  ASSERT_EQ(image.tintedCopies.size(), ZStyleImage::kMaxTintedCopies);
  EXPECT_EQ(image.tintedCopies.front()->key, 0xFF000020u);
  for (const auto& copy : image.tintedCopies) EXPECT_NE(copy->key, 0xFFFF0000u);

  // A transparent colorize colour paints the image itself.
  paint(0x00FF00FFu);
  EXPECT_EQ(image.tintedCopies.front()->key, 0xFF000020u);
  EXPECT_EQ(PixelAt(target, 1, 1), 0xFF808080u);
}

TEST_F(ZTexturedStyleTest, ColourisationWeightsAndFlags) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle(R"(MainColor2="00FF00" MainColor1="0000FF")");
  const auto load = [](const std::string& attributes) {
    ZStyleColorization c;
    c.Load(*Item("<e " + attributes + "/>"), ZString(), ZStyleColorization());
    return c;
  };
  const uint32_t grey = 0xFF806040u;
  EXPECT_EQ(load("").ApplyMainColors(grey, 0, *style), grey);
  EXPECT_EQ(load("").ApplyMainColors(grey, 1, *style), grey);

  const uint32_t full = load(R"(changecolortomain2="255")").ApplyMainColors(grey, 0, *style);
  EXPECT_NE(full, grey);
  const uint32_t half = load(R"(changecolortomain2="128")").ApplyMainColors(grey, 0, *style);
  for (int32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t g = (grey >> shift) & 0xFF, f = (full >> shift) & 0xFF;
    EXPECT_EQ((half >> shift) & 0xFF, (g * 127 + f * 128) >> 8) << shift;
  }
  EXPECT_EQ(load(R"(changerectcolortomain2="255")").ApplyMainColors(grey, 0, *style), grey);
  EXPECT_EQ(load(R"(changerectcolortomain2="255")").ApplyMainColors(grey, 1, *style), full);

  EXPECT_EQ(load(R"(changecolortomain4="90")").colorizeWeight, 0);
  EXPECT_EQ(load(R"(changecolortomain1="40")").colorizeWeight, 40);
  EXPECT_EQ(load(R"(changecolortomain1="40" changecolorbycolorize="-1")").colorizeWeight, 40);
  EXPECT_EQ(load(R"(changecolortomain1="40" changecolorbycolorize="0")").colorizeWeight, 0);
  EXPECT_EQ(load(R"(changerectcolortomain3="7")").rectColorizeWeight, 7);

  const ZStyleColorization twisted = load(R"(saturation="1" colorizewithsaturation2="1")");
  EXPECT_EQ(twisted.saturation, 1);
  EXPECT_EQ(twisted.colorizeSaturation, 0);
  EXPECT_EQ(load(R"(colorizationalgorithm="LINEAR BRIGHTNESS")").algorithm, 1);
  EXPECT_EQ(load(R"(colorizationalgorithm="brightness only saturated")").algorithm, 2);
  EXPECT_EQ(load(R"(colorizationalgorithm="")").algorithm, 0);
  EXPECT_EQ(load(R"(colorizationalgorithm="bogus")").algorithm, 0);

  // Prefixed names, and defaults for what the item lacks.
  ZStyleColorization defaults;
  defaults.algorithm = 2;
  defaults.mainWeights[3] = 9;
  ZStyleColorization label;
  label.Load(*Item(R"(<e labelchangecolortomain0="5" changecolortomain0="77"/>)"), ZString("label"), defaults);
  EXPECT_EQ(label.mainWeights[0], 5);
  EXPECT_EQ(label.mainWeights[3], 9);
  EXPECT_EQ(label.algorithm, 2);
}

TEST_F(ZTexturedStyleTest, StateColoursFollowTheControlColourOnlyWhenItHasAlpha) {
  std::unique_ptr<ZTexturedStyle> style = ElementStyle();
  ZStyleElement element;
  LoadElement(element, *style,
              R"(<e color="808080" rectanglecolor="404040"><normal changecolorbycolorize="255"/></e>)");
  const ZStyleStateImages& state = element.states[0];
  uint32_t fill = 0, outline = 0;
  ZColorizedControl off(0x000000FFu);
  state.GetRectangleColors(&off, fill, outline);
  EXPECT_EQ(fill, 0xFF808080u);
  EXPECT_EQ(outline, 0xFF404040u);
  ZColorizedControl blue(0xFF0000FFu);
  state.GetRectangleColors(&blue, fill, outline);
  EXPECT_NE(fill, 0xFF808080u);
  EXPECT_EQ(fill & 0xFFFF0000u, 0xFF000000u);  // blue hue, no red
  EXPECT_EQ(outline, 0xFF404040u);             // no rectangle weight
}

TEST_F(ZTexturedStyleTest, AnImageDeclaringTooManyPixelsIsRefusedBeforeDecoding) {
  // An uncompressed true-colour TGA header of 8192 x 8192 and no pixels.
  std::vector<uint8_t> tga(18, 0);
  tga[2] = 2;
  tga[12] = tga[14] = 0x00;
  tga[13] = tga[15] = 0x20;
  tga[16] = 32;
  std::unique_ptr<ZTexturedStyle> style = ElementStyle("", {{"big", tga}});
  ZStyleElement element;
  try {
    LoadElement(element, *style, R"(<e><normal><image id="big"/></normal></e>)");
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Style image \"big\" is too large.");
  }
}
